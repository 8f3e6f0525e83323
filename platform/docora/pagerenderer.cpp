#include "pagerenderer.h"

#include "engine.h"
#include "pixelpool.h"

#include <mupdf/pdf.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif


namespace docora {
namespace {

fz_matrix pageMatrix(const fz_rect& bounds, double zoomPercent, int dpi)
{
    float s = float(zoomPercent / 100.0 * dpi / 72.0);
    return fz_concat(fz_translate(-bounds.x0, -bounds.y0), fz_scale(s, s));
}

// Pixel bytes in buffer order: R, G, B for RGB888; B, G, R, 255 for 32-bit words.
struct PaperPixel {
    unsigned char bytes[4];
    int size;
};

PaperPixel paperPixel(const unsigned char rgb[3], Pixels pixels)
{
    if (pixels == Pixels::Xrgb32)
        return {{rgb[2], rgb[1], rgb[0], 255}, 4};
    return {{rgb[0], rgb[1], rgb[2], 0}, 3};
}

// Fills bytes of data with the 4-byte pattern repeated from data on. Through the caches: the
// render reads and writes the picture's lines right after, and streaming stores (which bypass
// the caches) left them all to be fetched again, costing a scrolling view more than they saved.
void fillPattern(unsigned char* data, size_t bytes, const unsigned char pattern[4])
{
    if (pattern[0] == pattern[1] && pattern[1] == pattern[2] && pattern[2] == pattern[3]) {
        std::memset(data, pattern[0], bytes);
        return;
    }
    size_t done = 0;
    for (; done + 4 <= bytes; done += 4)
        std::memcpy(data + done, pattern, 4);
    for (; done < bytes; ++done)
        data[done] = pattern[done % 4];
}

// pixelsOnly: only each row's w pixels, for rows widened afterwards (which writes the rest).
void fillPaper(unsigned char* data, int w, int h, int stride, const PaperPixel& paper,
               bool pixelsOnly = false)
{
    const unsigned char* b = paper.bytes;
    const bool grey = paper.size == 3 && b[0] == b[1] && b[1] == b[2];
    if (!pixelsOnly && (paper.size == 4 || grey)) {
        // 32-bit words fill their rows without padding; grey RGB bytes are all one value, the
        // padding of the rows taking it too.
        const unsigned char pattern[4] = {b[0], b[1], b[2], paper.size == 4 ? b[3] : b[0]};
        fillPattern(data, size_t(stride) * h, pattern);
        return;
    }
    const size_t rowBytes = size_t(w) * paper.size;
    if (grey) {
        for (int y = 0; y < h; ++y)
            std::memset(data + size_t(y) * stride, b[0], rowBytes);
        return;
    }
    // The first row pixel by pixel, the others copied from it.
    for (int x = 0; x < w; ++x)
        std::memcpy(data + size_t(x) * paper.size, b, size_t(paper.size));
    for (int y = 1; y < h; ++y)
        std::memcpy(data + size_t(y) * stride, data, rowBytes);
}

// "ForceBackground": paper-coloured pixels (every colour channel at or above the minimum) take
// the reading background, so white page fills do not hide it.
void forcePaper(unsigned char* data, int w, int h, int stride, const PaperPixel& paper, int min)
{
    for (int y = 0; y < h; ++y) {
        unsigned char* p = data + size_t(y) * stride;
        for (int x = 0; x < w; ++x, p += paper.size)
            if (p[0] >= min && p[1] >= min && p[2] >= min)
                std::memcpy(p, paper.bytes, size_t(paper.size));
    }
}

#if defined(__x86_64__)
// Widens a row's first w R, G, B pixels, in place, to the row's w words B, G, R, 255. From the
// row's end back: a pixel's word lies at or after its three bytes, so nothing is overwritten
// before it is read. Eight pixels a step, each half of the register shuffled from 16 bytes read
// at its first pixel; the last step reads 4 bytes past the w pixels, within the row's 4 w.
__attribute__((target("avx2"))) void widenRow(unsigned char* row, int w)
{
    const int blocks = w / 8;
    for (int x = w - 1; x >= blocks * 8; --x) {
        const unsigned char* s = row + size_t(x) * 3;
        const unsigned char word[4] = {s[2], s[1], s[0], 255};
        std::memcpy(row + size_t(x) * 4, word, 4);
    }
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,
                                           2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    for (int b = blocks - 1; b >= 0; --b) {
        const unsigned char* s = row + size_t(b) * 24;
        const __m256i rgb = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 12)), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + size_t(b) * 32),
                            _mm256_or_si256(_mm256_shuffle_epi8(rgb, order), opaque));
    }
}

bool canWiden()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#else
void widenRow(unsigned char*, int) {}
bool canWiden() { return false; }
#endif

// Whether the resources of a PDF page, or of the forms they name, name a picture (an image
// XObject; forms are looked into two levels deep, and at most kLookedAt entries in all). A
// picture drawn inline or through a pattern is not found, and a page that fails to tell is
// taken for one without: such pages are only drawn the other way.
constexpr int kLookedAt = 256;

bool resourcesNamePictures(fz_context* c, pdf_obj* resources, int depth, int& budget)
{
    pdf_obj* xobjects = pdf_dict_get(c, resources, PDF_NAME(XObject));
    const int n = pdf_dict_len(c, xobjects);
    for (int i = 0; i < n && budget > 0; ++i, --budget) {
        pdf_obj* x = pdf_dict_get_val(c, xobjects, i);
        pdf_obj* subtype = pdf_dict_get(c, x, PDF_NAME(Subtype));
        if (pdf_name_eq(c, subtype, PDF_NAME(Image)))
            return true;
        if (depth > 0 && pdf_name_eq(c, subtype, PDF_NAME(Form)) &&
            resourcesNamePictures(c, pdf_dict_get(c, x, PDF_NAME(Resources)), depth - 1, budget))
            return true;
    }
    return false;
}

bool namesPictures(fz_page* page)
{
    fz_context* c = mu();
    pdf_page* pdf = pdf_page_from_fz_page(c, page);
    if (!pdf)
        return false;
    bool found = false;
    int budget = kLookedAt;
    fz_try(c) { found = resourcesNamePictures(c, pdf_page_resources(c, pdf), 2, budget); }
    fz_catch(c) { found = false; }
    return found;
}

struct MallocBuffer {
    unsigned char* p = nullptr;
    ~MallocBuffer() { givePixels(p); }
    unsigned char* release() { return std::exchange(p, nullptr); }
};

} // namespace

// pixels = page units x zoom x dpi / 720000, to the nearest pixel.
fz_irect pagePixelBox(Document& doc, int page, double zoomPercent, int dpi)
{
    fz_rect b = doc.bounds(page);
    double s = zoomPercent / 100.0 * dpi / 72.0;
    return fz_make_irect(0, 0, int(std::lround((b.x1 - b.x0) * s)), int(std::lround((b.y1 - b.y0) * s)));
}

Picture renderPage(Document& doc, int page, double zoomPercent, int dpi, Paper paper,
                   const fz_irect* region, Pixels pixels)
{
    if (zoomPercent <= 0 || dpi <= 0)
        throw std::invalid_argument("zoom and dpi must be positive");
    fz_matrix ctm = pageMatrix(doc.bounds(page), zoomPercent, dpi);
    fz_irect box = pagePixelBox(doc, page, zoomPercent, dpi);
    if (region)
        box = fz_intersect_irect(box, *region);
    Picture pic;
    pic.width = box.x1 - box.x0;
    pic.height = box.y1 - box.y0;
    if (pic.width <= 0 || pic.height <= 0 || (long long)pic.width * pic.height > kMaxPixels)
        throw std::length_error("picture size out of range");
    const bool words = pixels == Pixels::Xrgb32;
    if (words && pic.width > (1 << 28))
        throw std::length_error("picture size out of range");
    pic.stride = words ? pic.width * 4 : (pic.width * 3 + 3) & ~3;
    MallocBuffer buf;
    buf.p = takePixels(size_t(pic.stride) * pic.height);
    if (!buf.p)
        throw std::bad_alloc();

    unsigned char rgb[3] = {255, 255, 255};
    if (paper == Paper::Reading)
        Engine::background(rgb);
    const PaperPixel paperPx = paperPixel(rgb, pixels);

    // 32-bit words of a page with pictures are drawn as RGB bytes in the first three quarters
    // of each row and widened after, turned round on the way: drawn as words (a BGR pixmap with
    // an alpha byte) MuPDF converts every picture to BGR and paints it at half again the cost,
    // on every render, which costs more than the widening. Other pages, where the widening
    // would cost more than it saves, are drawn as words. Both give the same pixels.
    bool widen = false;
    {
        Document::Access access(doc);
        PagePtr loaded = doc.loadPage(access, page);
        widen = words && pic.width >= 8 && canWiden() && namesPictures(loaded.get());
        const bool drawnWords = words && !widen;
        fillPaper(buf.p, pic.width, pic.height, pic.stride,
                  drawnWords ? paperPx : paperPixel(rgb, Pixels::Rgb24), widen);
        PixmapPtr pix(muCall([&](fz_context* c) {
            return fz_new_pixmap_with_data(c, drawnWords ? fz_device_bgr(c) : fz_device_rgb(c),
                                           pic.width, pic.height, nullptr, drawnWords ? 1 : 0,
                                           pic.stride, buf.p);
        }));
        pix->x = box.x0;
        pix->y = box.y0;
        DevicePtr dev(muCall([&](fz_context* c) { return fz_new_draw_device(c, fz_identity, pix.get()); }));
        doc.runLoadedPage(access, page, loaded.get(), dev.get(), ctm);
        muCall([&](fz_context* c) { fz_close_device(c, dev.get()); });
    }
    for (int y = 0; widen && y < pic.height; ++y)
        widenRow(buf.p + size_t(y) * pic.stride, pic.width);
    bool white = rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
    if (paper == Paper::Reading && !white && Engine::forceBackground())
        forcePaper(buf.p, pic.width, pic.height, pic.stride, paperPx, Engine::forceBackgroundMin());
    pic.data = buf.release();
    return pic;
}

} // namespace docora
