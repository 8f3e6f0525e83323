#include "forwarddevice.h"

namespace docora {

void forwardTo(ForwardDevice* dev, fz_device* target)
{
    dev->target = target;
    fz_device& d = dev->super;
    d.hints = target->hints;
    d.flags = target->flags;

    d.fill_path = [](fz_context* c, fz_device* self, const fz_path* p, int eo, fz_matrix m, fz_colorspace* cs,
                     const float* col, float a, fz_color_params cp) {
        fz_fill_path(c, targetOf(self), p, eo, m, cs, col, a, cp);
    };
    d.stroke_path = [](fz_context* c, fz_device* self, const fz_path* p, const fz_stroke_state* st, fz_matrix m,
                       fz_colorspace* cs, const float* col, float a, fz_color_params cp) {
        fz_stroke_path(c, targetOf(self), p, st, m, cs, col, a, cp);
    };
    d.clip_path = [](fz_context* c, fz_device* self, const fz_path* p, int eo, fz_matrix m, fz_rect s) {
        fz_clip_path(c, targetOf(self), p, eo, m, s);
    };
    d.clip_stroke_path = [](fz_context* c, fz_device* self, const fz_path* p, const fz_stroke_state* st,
                            fz_matrix m, fz_rect s) { fz_clip_stroke_path(c, targetOf(self), p, st, m, s); };

    d.fill_text = [](fz_context* c, fz_device* self, const fz_text* t, fz_matrix m, fz_colorspace* cs,
                     const float* col, float a, fz_color_params cp) {
        fz_fill_text(c, targetOf(self), t, m, cs, col, a, cp);
    };
    d.stroke_text = [](fz_context* c, fz_device* self, const fz_text* t, const fz_stroke_state* st, fz_matrix m,
                       fz_colorspace* cs, const float* col, float a, fz_color_params cp) {
        fz_stroke_text(c, targetOf(self), t, st, m, cs, col, a, cp);
    };
    d.clip_text = [](fz_context* c, fz_device* self, const fz_text* t, fz_matrix m, fz_rect s) {
        fz_clip_text(c, targetOf(self), t, m, s);
    };
    d.clip_stroke_text = [](fz_context* c, fz_device* self, const fz_text* t, const fz_stroke_state* st,
                            fz_matrix m, fz_rect s) { fz_clip_stroke_text(c, targetOf(self), t, st, m, s); };
    d.ignore_text = [](fz_context* c, fz_device* self, const fz_text* t, fz_matrix m) {
        fz_ignore_text(c, targetOf(self), t, m);
    };

    d.fill_shade = [](fz_context* c, fz_device* self, fz_shade* sh, fz_matrix m, float a, fz_color_params cp) {
        fz_fill_shade(c, targetOf(self), sh, m, a, cp);
    };
    d.fill_image = [](fz_context* c, fz_device* self, fz_image* img, fz_matrix m, float a, fz_color_params cp) {
        fz_fill_image(c, targetOf(self), img, m, a, cp);
    };
    d.fill_image_mask = [](fz_context* c, fz_device* self, fz_image* img, fz_matrix m, fz_colorspace* cs,
                           const float* col, float a, fz_color_params cp) {
        fz_fill_image_mask(c, targetOf(self), img, m, cs, col, a, cp);
    };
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
    d.end_layer = [](fz_context* c, fz_device* self) { fz_end_layer(c, targetOf(self)); };
}

fz_device* newTextDropDevice(fz_context* ctx, fz_device* target)
{
    auto* dev = fz_new_derived_device(ctx, ForwardDevice);
    forwardTo(dev, target);
    dev->super.fill_text = [](fz_context*, fz_device*, const fz_text*, fz_matrix, fz_colorspace*,
                              const float*, float, fz_color_params) {};
    dev->super.stroke_text = [](fz_context*, fz_device*, const fz_text*, const fz_stroke_state*,
                                fz_matrix, fz_colorspace*, const float*, float, fz_color_params) {};
    dev->super.ignore_text = [](fz_context*, fz_device*, const fz_text*, fz_matrix) {};
    return &dev->super;
}

} // namespace docora
