/*
 * Keeps results of MuPDF's picture scaler and hands them out again when the same scaling comes
 * back. A Scope makes one set of pictures current on its thread, atCall then names the image call
 * under way, and the wrapped scaler at the end reads both from the thread-local record. It looks
 * the scaling up first and runs the real scaler only on a miss, offering the result for keeping.
 */
#include "scaledpictures.h"

#include "mucontext.h"

#include <cstring>
#include <new>

// MuPDF's scaler, from its own archive (not in its installed headers), and its stand-in that the
// link puts in front of it.
struct fz_scale_cache;
extern "C" {
fz_pixmap* __real_fz_scale_pixmap_cached(fz_context* ctx, const fz_pixmap* src, float x, float y, float w,
                                         float h, const fz_irect* clip, fz_scale_cache* cacheX,
                                         fz_scale_cache* cacheY);
fz_pixmap* __wrap_fz_scale_pixmap_cached(fz_context* ctx, const fz_pixmap* src, float x, float y, float w,
                                         float h, const fz_irect* clip, fz_scale_cache* cacheX,
                                         fz_scale_cache* cacheY);
}

namespace docora {

namespace {

struct Current {
    ScaledPictures* pictures = nullptr;
    size_t budget = 0;
    int call = -1;
};
thread_local Current t_current;

// Scalings are compared by bits, not as numbers: 0 and -0 make different keys, while a NaN matches
// itself.
uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

bool ScaledPictures::Key::operator==(const Key& o) const
{
    return call == o.call && x == o.x && y == o.y && w == o.w && h == o.h && n == o.n && s == o.s &&
           alpha == o.alpha && space == o.space && std::memcmp(to, o.to, sizeof to) == 0 &&
           clipped == o.clipped &&
           (!clipped || (clip.x0 == o.clip.x0 && clip.y0 == o.clip.y0 && clip.x1 == o.clip.x1 &&
                         clip.y1 == o.clip.y1));
}

ScaledPictures::~ScaledPictures() { clear(); }

void ScaledPictures::clear()
{
    // An empty set leaves before asking for the thread's context.
    if (m_kept.empty())
        return;
    fz_context* ctx = mu();
    for (Kept& k : m_kept) {
        fz_drop_pixmap(ctx, k.picture);
        fz_drop_colorspace(ctx, k.key.space);
    }
    m_kept.clear();
    m_bytes = 0;
}

fz_pixmap* ScaledPictures::find(const Key& key) const
{
    for (const Kept& k : m_kept)
        if (k.key == key)
            return k.picture;
    return nullptr;
}

void ScaledPictures::keep(fz_context* ctx, const Key& key, fz_pixmap* picture, size_t budget)
{
    const size_t size = size_t(picture->h) * size_t(picture->stride < 0 ? -picture->stride : picture->stride);
    // The first test keeps budget - size from wrapping below zero. With a budget of 100 and 70
    // bytes held, a picture of 40 is refused (70 > 60) and one of 30 is taken.
    if (size > budget || m_bytes > budget - size)
        return;
    // The entry goes in before any reference is taken, so a failed allocation leaves nothing to
    // release.
    try {
        m_kept.push_back(Kept{key, picture});
    } catch (const std::bad_alloc&) {
        return;
    }
    fz_keep_pixmap(ctx, picture);
    // The colour space is held too, so that no other one takes its address while kept.
    fz_keep_colorspace(ctx, key.space);
    m_bytes += size;
}

ScaledPictures::Scope::Scope(ScaledPictures& pictures, size_t budget)
    : m_outer(t_current.pictures), m_outerBudget(t_current.budget), m_outerCall(t_current.call)
{
    // Starts at -1, so scalings pass through until atCall names a call. The destructor puts the
    // outer values back, so nested scopes must end in reverse order.
    t_current = Current{&pictures, budget, -1};
}

ScaledPictures::Scope::~Scope() { t_current = Current{m_outer, m_outerBudget, m_outerCall}; }

void ScaledPictures::atCall(int index) { t_current.call = index; }

} // namespace docora

// No C++ object with a destructor lives here across the scaler: its failure is a longjmp.
fz_pixmap* __wrap_fz_scale_pixmap_cached(fz_context* ctx, const fz_pixmap* src, float x, float y, float w,
                                         float h, const fz_irect* clip, fz_scale_cache* cacheX,
                                         fz_scale_cache* cacheY)
{
    docora::Current& current = docora::t_current;
    if (!current.pictures || current.call < 0 || !src)
        return __real_fz_scale_pixmap_cached(ctx, src, x, y, w, h, clip, cacheX, cacheY);
    docora::ScaledPictures::Key key{current.call, src->x, src->y, src->w, src->h, src->n, src->s,
                                    src->alpha, src->colorspace,
                                    {docora::bitsOf(x), docora::bitsOf(y), docora::bitsOf(w), docora::bitsOf(h)},
                                    clip != nullptr, clip ? *clip : fz_empty_irect};
    // The caller drops what it gets as it would a fresh result, so a hit needs a reference of its
    // own.
    if (fz_pixmap* kept = current.pictures->find(key))
        return fz_keep_pixmap(ctx, kept);
    fz_pixmap* scaled = __real_fz_scale_pixmap_cached(ctx, src, x, y, w, h, clip, cacheX, cacheY);
    // With a budget of 0, kept pictures are still found but none are added.
    if (scaled && current.budget > 0)
        current.pictures->keep(ctx, key, scaled, current.budget);
    return scaled;
}
