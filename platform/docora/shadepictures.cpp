#include "shadepictures.h"

#include "forwarddevice.h"
#include "imagewriter.h"
#include "mucontext.h"

#include <algorithm>
#include <cmath>

namespace docora {
namespace {

struct ShadeImage {
    fz_image super;
    fz_shade* shade;
    fz_matrix ctm;
    fz_irect bbox;
    fz_color_params params;
};

// The shading painted as the structured text painted it: RGB over the shading's background, or
// over transparency where it has none. The pixmap stands at its place on the page, as the
// structured text's own picture of it did; a smaller size asked for is made from it by the
// caller, as of any picture held as pixels.
fz_pixmap* paintShade(fz_context* ctx, fz_image* image, fz_irect*, int, int, int*)
{
    const ShadeImage* s = reinterpret_cast<const ShadeImage*>(image);
    fz_shade* shade = s->shade;
    fz_pixmap* pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), s->bbox, nullptr,
                                             !shade->use_background);
    fz_try(ctx)
    {
        if (shade->use_background)
            fz_fill_pixmap_with_color(ctx, pix, shade->colorspace, shade->background, s->params);
        else
            fz_clear_pixmap(ctx, pix);
        fz_paint_shade(ctx, shade, nullptr, s->ctm, pix, s->params, s->bbox, nullptr, nullptr);
    }
    fz_catch(ctx)
    {
        fz_drop_pixmap(ctx, pix);
        fz_rethrow(ctx);
    }
    return pix;
}

size_t shadeImageSize(fz_context*, fz_image*) { return sizeof(ShadeImage); }

void dropShadeImage(fz_context* ctx, fz_image* image)
{
    fz_drop_shade(ctx, reinterpret_cast<ShadeImage*>(image)->shade);
}

// A device distance to the nearest pixel; far past any picture's size is all one.
int wholePixel(float v)
{
    return v == v ? int(std::lround(std::clamp(v, -1e9f, 1e9f))) : 0;
}

int packed(fz_color_params p) { return p.ri | p.bp << 8 | p.op << 16 | p.opm << 24; }

struct ShadePictureDevice {
    ForwardDevice forward;
    ShadePictures* pictures;
};

// Shadings go on as pictures; the structured text keeps the picture's reference.
void fillShadeAsPicture(fz_context* ctx, fz_device* self, fz_shade* shade, fz_matrix ctm,
                        float alpha, fz_color_params params)
{
    fz_device* target = targetOf(self);
    ShadePictures* pictures = reinterpret_cast<ShadePictureDevice*>(self)->pictures;
    fz_matrix place;
    fz_image* image = pictures->pictureOf(ctx, shade, ctm, fz_device_current_scissor(ctx, target),
                                          params, &place);
    if (!image)
        return;
    fz_try(ctx)
        passFillImage(ctx, self, image, place, alpha, params);
    fz_always(ctx)
        fz_drop_image(ctx, image);
    fz_catch(ctx)
        fz_rethrow(ctx);
}

} // namespace

ShadePictures::~ShadePictures() { clear(); }

void ShadePictures::clear()
{
    for (const auto& kept : m_kept)
        fz_drop_image(mu(), kept.second);
    m_kept.clear();
}

fz_image* ShadePictures::pictureOf(fz_context* ctx, fz_shade* shade, fz_matrix ctm,
                                   fz_rect scissor, fz_color_params params, fz_matrix* place)
{
    const fz_rect bounds = fz_intersect_rect(fz_bound_shade(ctx, shade, ctm), scissor);
    const fz_irect bbox = fz_irect_from_rect(bounds);
    // A shading clipped away is still a picture of no pixels, as the structured text listed it.
    const int64_t wide = int64_t(bbox.x1) - bbox.x0, high = int64_t(bbox.y1) - bbox.y0;
    if (wide < 0 || high < 0 || uint64_t(wide) * uint64_t(high) > kMaxDecodedPixels)
        return nullptr;
    const int w = int(wide), h = int(high);
    *place = fz_make_matrix(float(w), 0, 0, float(h), float(bbox.x0), float(bbox.y0));
    // What shows of the shading, against its origin to the nearest pixel: placements of one
    // shading a fraction of a pixel apart, whose pixel boxes may differ by a pixel, are one
    // picture (the first one's pixels; each placement keeps its own box on the page).
    const Key key{shade,
                  ctm.a,
                  ctm.b,
                  ctm.c,
                  ctm.d,
                  wholePixel(bounds.x0 - ctm.e),
                  wholePixel(bounds.y0 - ctm.f),
                  wholePixel(bounds.x1 - ctm.e),
                  wholePixel(bounds.y1 - ctm.f),
                  packed(params)};
    const auto found = m_kept.find(key);
    if (found != m_kept.end())
        return fz_keep_image(ctx, found->second);
    if (m_kept.size() >= kMaxKept)
        clear();
    ShadeImage* image = reinterpret_cast<ShadeImage*>(
        fz_new_image_of_size(ctx, w, h, 8, fz_device_rgb(ctx), 96, 96, 0, 0, nullptr, nullptr,
                             nullptr, sizeof(ShadeImage), paintShade, shadeImageSize,
                             dropShadeImage));
    image->shade = fz_keep_shade(ctx, shade);
    image->ctm = ctm;
    image->bbox = bbox;
    image->params = params;
    bool kept = false;
    try {
        m_kept.emplace(key, &image->super);
        kept = true;
    } catch (...) { // MuPDF's caller takes no C++ exception: its own is thrown below
    }
    if (!kept) {
        fz_drop_image(ctx, &image->super);
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory keeping a shading's picture");
    }
    return fz_keep_image(ctx, &image->super);
}

const void* shadePictureIdentity(const fz_image* image)
{
    // A picture of no pixels is never saved: the shading's other pictures are not held to it.
    if (image && image->get_pixmap == paintShade && image->w > 0 && image->h > 0)
        return reinterpret_cast<const ShadeImage*>(image)->shade;
    return image;
}

fz_device* newShadePictureDevice(fz_context* ctx, fz_device* target, ShadePictures* pictures)
{
    auto* dev = fz_new_derived_device(ctx, ShadePictureDevice);
    forwardTo(&dev->forward, target);
    dev->pictures = pictures;
    dev->forward.super.fill_shade = fillShadeAsPicture;
    return &dev->forward.super;
}

} // namespace docora
