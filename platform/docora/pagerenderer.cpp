#include "pagerenderer.h"

#include "engine.h"

#include <cmath>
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

void fillPaper(unsigned char* data, int w, int h, int stride, const unsigned char rgb[3])
{
    if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) {
        std::memset(data, rgb[0], size_t(stride) * h);
        return;
    }
    for (int y = 0; y < h; ++y) {
        unsigned char* p = data + size_t(y) * stride;
        for (int x = 0; x < w; ++x, p += 3) {
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
        }
    }
}

// "ForceBackground": paper-coloured pixels (every channel at or above the minimum) take the
// reading background, so white page fills do not hide it.
void forcePaper(unsigned char* data, int w, int h, int stride, const unsigned char rgb[3], int min)
{
    for (int y = 0; y < h; ++y) {
        unsigned char* p = data + size_t(y) * stride;
        for (int x = 0; x < w; ++x, p += 3)
            if (p[0] >= min && p[1] >= min && p[2] >= min) {
                p[0] = rgb[0];
                p[1] = rgb[1];
                p[2] = rgb[2];
            }
    }
}

struct MallocBuffer {
    unsigned char* p = nullptr;
    ~MallocBuffer() { std::free(p); }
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
                   const fz_irect* region)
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
    pic.stride = (pic.width * 3 + 3) & ~3;
    MallocBuffer buf;
    buf.p = static_cast<unsigned char*>(std::malloc(size_t(pic.stride) * pic.height));
    if (!buf.p)
        throw std::bad_alloc();

    unsigned char rgb[3] = {255, 255, 255};
    if (paper == Paper::Reading)
        Engine::background(rgb);
    fillPaper(buf.p, pic.width, pic.height, pic.stride, rgb);

    PixmapPtr pix(muCall([&](fz_context* c) {
        return fz_new_pixmap_with_data(c, fz_device_rgb(c), pic.width, pic.height, nullptr, 0,
                                       pic.stride, buf.p);
    }));
    pix->x = box.x0;
    pix->y = box.y0;
    DevicePtr dev(muCall([&](fz_context* c) { return fz_new_draw_device(c, fz_identity, pix.get()); }));
    doc.runPage(page, dev.get(), ctm);
    bool white = rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
    if (paper == Paper::Reading && !white && Engine::forceBackground())
        forcePaper(buf.p, pic.width, pic.height, pic.stride, rgb, Engine::forceBackgroundMin());
    pic.data = buf.release();
    return pic;
}

} // namespace docora
