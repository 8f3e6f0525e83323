/*
 * Builds MuPDF devices that hand their calls to the device behind them. forwardTo fills a device's
 * slots and works out, once, where its text, path and image calls go next; the pass functions then
 * follow those stored hops through passOn. Clips, masks, groups, tiles and layers go to the direct
 * target instead. Because the hops are fixed when forwardTo runs, a chain is built from its far
 * end forward, and a device gets its own replacements before another is put in front of it.
 */
#include "forwarddevice.h"

namespace docora {

namespace {

// Its own slot tells a device forwardTo made: no device of ours replaces it.
void endLayer(fz_context* ctx, fz_device* self) { fz_end_layer(ctx, targetOf(self)); }
// Only a device this returns true for may be cast to ForwardDevice; another one has no hops or
// target to read.
bool isOurs(const fz_device* dev) { return dev->end_layer == endLayer; }

// A group's call on its way on from dev: through MuPDF's call (wrapper) to a device not of
// ours, straight into the slot of one of ours.
template <ForwardHop ForwardDevice::*group, auto slot, auto wrapper, class... Args>
void passOn(fz_context* ctx, fz_device* dev, Args... args)
{
    // The cast holds because super is the first member of ForwardDevice, so both pointers have the
    // same address.
    const ForwardHop& hop = reinterpret_cast<ForwardDevice*>(dev)->*group;
    if (!hop.ours)
        wrapper(ctx, hop.to, args...);
    else if (hop.to->*slot)
        (hop.to->*slot)(ctx, hop.to, args...);
}

void passFillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                       fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    // The three template arguments must name the same call. A wrong group would still compile, and
    // would send the call past a device that replaces it.
    passOn<&ForwardDevice::images, &fz_device::fill_image_mask, fz_fill_image_mask>(
        ctx, dev, image, ctm, cs, color, alpha, cp);
}

// True only while all three slots are the plain forwarders. A device that replaces just one of
// them stays a stop for the whole group, and its remaining slots forward from there.
bool passesTextOn(const fz_device* d)
{
    return d->fill_text == passFillText && d->stroke_text == passStrokeText &&
           d->ignore_text == passIgnoreText;
}
bool passesPathsOn(const fz_device* d)
{
    return d->fill_path == passFillPath && d->stroke_path == passStrokePath;
}
// Image masks count with the pictures: replacing either call makes the device a stop for both.
bool passesImagesOn(const fz_device* d)
{
    return d->fill_image == passFillImage && d->fill_image_mask == passFillImageMask;
}

// Where a group's calls go on to from a device in front of target: past target when it is one
// of ours that only passes them on.
ForwardHop hopPast(fz_device* target, ForwardHop ForwardDevice::*group,
                   bool (*passesOn)(const fz_device*))
{
    // Target's hop was itself worked out past its own target, so one copy skips a whole run of
    // plain forwarders. With A in front of B in front of a draw device, B's hop is the draw device
    // and A takes it over, leaving B out.
    if (isOurs(target) && passesOn(target))
        return reinterpret_cast<ForwardDevice*>(target)->*group;
    // The target is the stop: a foreign device, or one of ours that replaces a call of this group.
    return ForwardHop{target, isOurs(target)};
}

} // namespace

void passFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                  fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    passOn<&ForwardDevice::text, &fz_device::fill_text, fz_fill_text>(ctx, dev, text, ctm, cs,
                                                                       color, alpha, cp);
}

void passStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                    const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                    const float* color, float alpha, fz_color_params cp)
{
    passOn<&ForwardDevice::text, &fz_device::stroke_text, fz_stroke_text>(
        ctx, dev, text, stroke, ctm, cs, color, alpha, cp);
}

void passIgnoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    passOn<&ForwardDevice::text, &fz_device::ignore_text, fz_ignore_text>(ctx, dev, text, ctm);
}

void passFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                  fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    passOn<&ForwardDevice::paths, &fz_device::fill_path, fz_fill_path>(ctx, dev, path, evenOdd,
                                                                       ctm, cs, color, alpha, cp);
}

void passStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                    const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                    const float* color, float alpha, fz_color_params cp)
{
    passOn<&ForwardDevice::paths, &fz_device::stroke_path, fz_stroke_path>(
        ctx, dev, path, stroke, ctm, cs, color, alpha, cp);
}

void passFillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                   fz_color_params cp)
{
    passOn<&ForwardDevice::images, &fz_device::fill_image, fz_fill_image>(ctx, dev, image, ctm,
                                                                          alpha, cp);
}

void forwardTo(ForwardDevice* dev, fz_device* target)
{
    dev->target = target;
    // Each group is judged by the slots target has at this moment. A slot replaced in target later
    // goes unnoticed here, and its calls could be passed by. The three may differ: a target that
    // replaces only path calls is skipped for text and images.
    dev->text = hopPast(target, &ForwardDevice::text, passesTextOn);
    dev->paths = hopPast(target, &ForwardDevice::paths, passesPathsOn);
    dev->images = hopPast(target, &ForwardDevice::images, passesImagesOn);
    fz_device& d = dev->super;
    // Copied once, so a later change to target's hints or flags does not show in dev.
    d.hints = target->hints;
    d.flags = target->flags;

    d.fill_path = passFillPath;
    d.stroke_path = passStrokePath;
    // Clips go to the direct target, not along a hop, so each device in the chain sees a clip and
    // the pop_clip that matches it.
    d.clip_path = [](fz_context* c, fz_device* self, const fz_path* p, int eo, fz_matrix m, fz_rect s) {
        fz_clip_path(c, targetOf(self), p, eo, m, s);
    };
    d.clip_stroke_path = [](fz_context* c, fz_device* self, const fz_path* p, const fz_stroke_state* st,
                            fz_matrix m, fz_rect s) { fz_clip_stroke_path(c, targetOf(self), p, st, m, s); };

    d.fill_text = passFillText;
    d.stroke_text = passStrokeText;
    d.clip_text = [](fz_context* c, fz_device* self, const fz_text* t, fz_matrix m, fz_rect s) {
        fz_clip_text(c, targetOf(self), t, m, s);
    };
    d.clip_stroke_text = [](fz_context* c, fz_device* self, const fz_text* t, const fz_stroke_state* st,
                            fz_matrix m, fz_rect s) { fz_clip_stroke_text(c, targetOf(self), t, st, m, s); };
    d.ignore_text = passIgnoreText;

    d.fill_shade = [](fz_context* c, fz_device* self, fz_shade* sh, fz_matrix m, float a, fz_color_params cp) {
        fz_fill_shade(c, targetOf(self), sh, m, a, cp);
    };
    d.fill_image = passFillImage;
    d.fill_image_mask = passFillImageMask;
    d.clip_image_mask = [](fz_context* c, fz_device* self, fz_image* img, fz_matrix m, fz_rect s) {
        fz_clip_image_mask(c, targetOf(self), img, m, s);
    };

    d.pop_clip = [](fz_context* c, fz_device* self) { fz_pop_clip(c, targetOf(self)); };
    d.begin_mask = [](fz_context* c, fz_device* self, fz_rect r, int lum, fz_colorspace* cs, const float* bc,
                      fz_color_params cp) { fz_begin_mask(c, targetOf(self), r, lum, cs, bc, cp); };
    d.end_mask = [](fz_context* c, fz_device* self) { fz_end_mask(c, targetOf(self)); };
    d.begin_group = [](fz_context* c, fz_device* self, fz_rect r, fz_colorspace* cs, int iso, int ko, int blend,
                       float a) { fz_begin_group(c, targetOf(self), r, cs, iso, ko, blend, a); };
    d.end_group = [](fz_context* c, fz_device* self) { fz_end_group(c, targetOf(self)); };
    // The target's answer must be returned: a nonzero one tells the interpreter that the tile is
    // already cached and its content need not be run again.
    d.begin_tile = [](fz_context* c, fz_device* self, fz_rect r, fz_rect v, float xs, float ys, fz_matrix m,
                      int id) { return fz_begin_tile_id(c, targetOf(self), r, v, xs, ys, m, id); };
    d.end_tile = [](fz_context* c, fz_device* self) { fz_end_tile(c, targetOf(self)); };
    d.render_flags = [](fz_context* c, fz_device* self, int set, int clear) {
        fz_render_flags(c, targetOf(self), set, clear);
    };
    d.set_default_colorspaces = [](fz_context* c, fz_device* self, fz_default_colorspaces* cs) {
        fz_set_default_colorspaces(c, targetOf(self), cs);
    };
    d.begin_layer = [](fz_context* c, fz_device* self, const char* name) {
        fz_begin_layer(c, targetOf(self), name);
    };
    // This slot is also the mark isOurs looks for. A derived device that replaced it would be
    // taken for a foreign one: still called, but through MuPDF's wrappers and never skipped.
    d.end_layer = endLayer;
}

fz_device* newTextDropDevice(fz_context* ctx, fz_device* target)
{
    auto* dev = fz_new_derived_device(ctx, ForwardDevice);
    // Must come before the replacements below, since it writes the text slots too.
    forwardTo(dev, target);
    // With its text slots replaced, this device fails passesTextOn, so text from a device put in
    // front of it stops here. Its path and image slots stay plain, and those calls may skip it.
    dev->super.fill_text = [](fz_context*, fz_device*, const fz_text*, fz_matrix, fz_colorspace*,
                              const float*, float, fz_color_params) {};
    dev->super.stroke_text = [](fz_context*, fz_device*, const fz_text*, const fz_stroke_state*,
                                fz_matrix, fz_colorspace*, const float*, float, fz_color_params) {};
    dev->super.ignore_text = [](fz_context*, fz_device*, const fz_text*, fz_matrix) {};
    // The caller owns the returned device. It holds target as a bare pointer and takes no
    // reference, so target must outlive it.
    return &dev->super;
}

} // namespace docora
