// The floor the engine layer's render benchmarks are held to: MuPDF loading one page and
// drawing it into a white RGB pixmap, as `mutool draw` does, then releasing both.
#pragma once

#include <benchmark/benchmark.h>
#include <mupdf/fitz.h>

namespace bench {

// Draws page index (0-based) of doc at scale (1 = 72 dpi).
inline void drawWithMuPdf(fz_context* ctx, fz_document* doc, int index, float scale)
{
    fz_page* page = fz_load_page(ctx, doc, index);
    fz_matrix ctm = fz_scale(scale, scale);
    fz_irect box = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, page), ctm));
    fz_pixmap* pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 0);
    fz_clear_pixmap_with_value(ctx, pix, 255);
    fz_device* dev = fz_new_draw_device(ctx, fz_identity, pix);
    fz_run_page(ctx, page, dev, ctm, nullptr);
    fz_close_device(ctx, dev);
    fz_drop_device(ctx, dev);
    benchmark::DoNotOptimize(pix->samples[0]);
    fz_drop_pixmap(ctx, pix);
    fz_drop_page(ctx, page);
}

} // namespace bench
