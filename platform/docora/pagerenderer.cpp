#include "pagerenderer.h"

#include "engine.h"
#include "pixelpool.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>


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
    if (paper.size == 4 || (b[0] == b[1] && b[1] == b[2])) {
        // 32-bit words fill their rows without padding; grey RGB bytes are all one value, the
        // padding of the rows taking it too.
        const unsigned char pattern[4] = {b[0], b[1], b[2], paper.size == 4 ? b[3] : b[0]};
        fillPattern(data, size_t(stride) * h, pattern);
        return;
    }
    for (int y = 0; y < h; ++y) {
        unsigned char* p = data + size_t(y) * stride;
        for (int x = 0; x < w; ++x, p += paper.size)
            std::memcpy(p, b, size_t(paper.size));
    }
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
    fillPaper(buf.p, pic.width, pic.height, pic.stride, paperPx);

    // 32-bit words are a BGR pixmap with an alpha byte; on the opaque paper it stays 255.
    PixmapPtr pix(muCall([&](fz_context* c) {
        return fz_new_pixmap_with_data(c, words ? fz_device_bgr(c) : fz_device_rgb(c), pic.width,
                                       pic.height, nullptr, words ? 1 : 0, pic.stride, buf.p);
    }));
    pix->x = box.x0;
    pix->y = box.y0;
    DevicePtr dev(muCall([&](fz_context* c) { return fz_new_draw_device(c, fz_identity, pix.get()); }));
    doc.runPage(page, dev.get(), ctm);
    bool white = rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
    if (paper == Paper::Reading && !white && Engine::forceBackground())
        forcePaper(buf.p, pic.width, pic.height, pic.stride, paperPx, Engine::forceBackgroundMin());
    pic.data = buf.release();
    return pic;
}

} // namespace docora
