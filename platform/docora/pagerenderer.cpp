#include "pagerenderer.h"

#include "engine.h"
#include "pagerecording.h"
#include "pixelpool.h"

#include <mupdf/pdf.h>

#include <algorithm>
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

void fillPaper(unsigned char* data, int w, int h, int stride, const PaperPixel& paper)
{
    const unsigned char* b = paper.bytes;
    const bool grey = paper.size == 3 && b[0] == b[1] && b[1] == b[2];
    if (paper.size == 4 || grey) {
        // 32-bit words fill their rows without padding; grey RGB bytes are all one value, the
        // padding of the rows taking it too.
        const unsigned char pattern[4] = {b[0], b[1], b[2], paper.size == 4 ? b[3] : b[0]};
        fillPattern(data, size_t(stride) * h, pattern);
        return;
    }
    // The first row pixel by pixel, the others copied from it.
    const size_t rowBytes = size_t(w) * paper.size;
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
// Eight R, G, B pixels from the 12 bytes at s and the 12 after, as words B, G, R, 255 (each half
// of the register shuffled from the 16 bytes read at its first pixel: 4 read past the eighth).
__attribute__((target("avx2"))) inline __m256i widenEight(const unsigned char* s)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,
                                           2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m256i rgb = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 12)), 1);
    return _mm256_or_si256(_mm256_shuffle_epi8(rgb, order), _mm256_set1_epi32(int(0xFF000000u)));
}

// Widens count R, G, B pixels packed from data + count on into count words B, G, R, 255 from
// data on, front to back in one pass. Word i ends where pixel i + 1's bytes start at the
// latest (4 (i + 1) <= count + 3 (i + 1)), and a step reads all its pixels before it writes, so
// nothing is overwritten before it is read; reads stay within the 4 count bytes.
__attribute__((target("avx2"))) void widenPixels(unsigned char* data, size_t count)
{
    const unsigned char* rgb = data + count;
    size_t i = 0;
    // 64 pixels a step while the last read, 28 bytes from pixel i + 56, ends within the buffer.
    constexpr size_t kStep = 64;
    for (const size_t last = count >= kStep + 2 ? count - kStep - 2 : 0; i < last; i += kStep) {
        __m256i words[kStep / 8];
        for (size_t k = 0; k < kStep / 8; ++k)
            words[k] = widenEight(rgb + 3 * (i + 8 * k));
        for (size_t k = 0; k < kStep / 8; ++k)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(data + 4 * (i + 8 * k)), words[k]);
    }
    for (; i + 11 <= count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(data + 4 * i), widenEight(rgb + 3 * i));
    for (; i < count; ++i) {
        const unsigned char* s = rgb + 3 * i;
        const unsigned char word[4] = {s[2], s[1], s[0], 255};
        std::memcpy(data + 4 * i, word, 4);
    }
}

bool canWiden()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#else
void widenPixels(unsigned char*, size_t) {}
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
    const fz_irect whole = pagePixelBox(doc, page, zoomPercent, dpi);
    const fz_irect box = region ? fz_intersect_irect(whole, *region) : whole;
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

    // 32-bit words of a page with pictures are drawn as RGB bytes, packed in the last three
    // quarters of the buffer, and widened after, turned round on the way: drawn as words (a BGR
    // pixmap with an alpha byte) MuPDF converts every picture to BGR and paints it at half again
    // the cost, on every render, which costs more than the widening. Other pages, where the
    // widening would cost more than it saves, are drawn as words. Both give the same pixels.
    bool widen = false;
    const size_t count = size_t(pic.width) * size_t(pic.height);
    {
        Document::Access access(doc);
        // A page drawn before with this transform is drawn again from its kept run, neither
        // loaded nor interpreted again; the run's calls are the same, so are the pixels.
        Document::KeptRun kept = doc.keptRun(access, page, ctm);
        PagePtr loaded;
        if (!kept.run) {
            loaded = doc.loadPage(access, page);
            kept.namesPictures = namesPictures(loaded.get());
        }
        widen = words && canWiden() && kept.namesPictures;
        const bool drawnWords = words && !widen;
        unsigned char* drawn = widen ? buf.p + count : buf.p;
        const int drawnStride = widen ? pic.width * 3 : pic.stride;
        fillPaper(drawn, pic.width, pic.height, drawnStride,
                  drawnWords ? paperPx : paperPixel(rgb, Pixels::Rgb24));
        PixmapPtr pix(muCall([&](fz_context* c) {
            return fz_new_pixmap_with_data(c, drawnWords ? fz_device_bgr(c) : fz_device_rgb(c),
                                           pic.width, pic.height, nullptr, drawnWords ? 1 : 0,
                                           drawnStride, drawn);
        }));
        pix->x = box.x0;
        pix->y = box.y0;
        DevicePtr dev(muCall([&](fz_context* c) { return fz_new_draw_device(c, fz_identity, pix.get()); }));
        if (kept.run) {
            kept.run->play(dev.get());
        } else {
            auto run = std::make_shared<PageRecording>();
            DevicePtr recorder(muCall([&](fz_context* c) { return newRecordingDevice(c, dev.get(), *run); }));
            // The pictures scaled for the page are kept with its run, up to what a picture of the
            // whole page in words takes (and no more than the document keeps for all its runs).
            const size_t budget = std::min(size_t(whole.x1) * size_t(whole.y1) * 4, Document::kScaledPictureBytes);
            ScaledPictures::Scope scaled(run->scaledPictures(), budget);
            doc.runLoadedPage(access, page, loaded.get(), recorder.get(), ctm);
            kept.run = std::move(run);
            doc.keepRun(access, page, ctm, std::move(kept));
        }
        muCall([&](fz_context* c) { fz_close_device(c, dev.get()); });
    }
    if (widen)
        widenPixels(buf.p, count);
    bool white = rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
    if (paper == Paper::Reading && !white && Engine::forceBackground())
        forcePaper(buf.p, pic.width, pic.height, pic.stride, paperPx, Engine::forceBackgroundMin());
    pic.data = buf.release();
    return pic;
}

} // namespace docora
