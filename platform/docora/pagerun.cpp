#include "pagerun.h"

#include "mucontext.h"

#include <mupdf/pdf.h>

#include <algorithm>

namespace docora {

fz_matrix partTransform(fz_matrix pageCtm, fz_rect window)
{
    // The corners are transformed one by one: MuPDF's own rectangle transform takes a box
    // reaching past its "infinite" bounds for one and leaves it as it is.
    fz_matrix m = pageCtm;
    m.e = 0;
    m.f = 0;
    const fz_point corners[] = {fz_transform_point(fz_make_point(window.x0, window.y0), m),
                                fz_transform_point(fz_make_point(window.x1, window.y0), m),
                                fz_transform_point(fz_make_point(window.x0, window.y1), m),
                                fz_transform_point(fz_make_point(window.x1, window.y1), m)};
    float left = corners[0].x, top = corners[0].y;
    for (const fz_point& c : corners) {
        left = std::min(left, c.x);
        top = std::min(top, c.y);
    }
    return fz_concat(m, fz_translate(-left, -top));
}

namespace {

using Op = void (*)(fz_context*, pdf_processor*);
using OpBMC = void (*)(fz_context*, pdf_processor*, const char*);
using OpBDC = void (*)(fz_context*, pdf_processor*, const char*, pdf_obj*, pdf_obj*);

// MuPDF's own run processor with its level operators wrapped: the wrappers find the processor's
// state here (one bounded run at a time on a thread; glyphs and annotations run on processors
// of their own).
struct Bound {
    pdf_processor* proc;
    Op q, Q, EMC;
    OpBMC BMC;
    OpBDC BDC;
    int states, droppedStates;
    int sequences, droppedSequences;
};

thread_local Bound* t_bound = nullptr;

Bound* boundOf(pdf_processor* proc)
{
    return t_bound && t_bound->proc == proc ? t_bound : nullptr;
}

void boundQ(fz_context* ctx, pdf_processor* proc)
{
    Bound* b = boundOf(proc);
    if (b->states >= kMaxContentNesting) {
        ++b->droppedStates;
        return;
    }
    ++b->states;
    b->q(ctx, proc);
}

void boundRestore(fz_context* ctx, pdf_processor* proc)
{
    Bound* b = boundOf(proc);
    if (b->droppedStates > 0) {
        --b->droppedStates;
        return;
    }
    if (b->states > 0)
        --b->states;
    b->Q(ctx, proc);
}

bool openSequence(Bound* b)
{
    if (b->sequences >= kMaxContentNesting) {
        ++b->droppedSequences;
        return false;
    }
    ++b->sequences;
    return true;
}

void boundBMC(fz_context* ctx, pdf_processor* proc, const char* tag)
{
    Bound* b = boundOf(proc);
    if (openSequence(b) && b->BMC)
        b->BMC(ctx, proc, tag);
}

void boundBDC(fz_context* ctx, pdf_processor* proc, const char* tag, pdf_obj* raw, pdf_obj* cooked)
{
    Bound* b = boundOf(proc);
    if (openSequence(b) && b->BDC)
        b->BDC(ctx, proc, tag, raw, cooked);
}

void boundEMC(fz_context* ctx, pdf_processor* proc)
{
    Bound* b = boundOf(proc);
    if (b->droppedSequences > 0) {
        --b->droppedSequences;
        return;
    }
    if (b->sequences > 0)
        --b->sequences;
    if (b->EMC)
        b->EMC(ctx, proc);
}

// The page transform for the part window (PDF units) of the page, or MuPDF's own for the whole
// page when window is null.
fz_matrix pageTransform(fz_context* ctx, pdf_page* page, const fz_rect* window, fz_rect* box)
{
    fz_matrix pageCtm;
    pdf_page_transform(ctx, page, box, &pageCtm);
    if (window) {
        pageCtm = partTransform(pageCtm, *window);
        *box = *window;
    }
    return pageCtm;
}

// The page's content as MuPDF runs it (default colour spaces, the page's transparency group),
// through a run processor whose level operators are bounded; of the part window when given.
void runBoundedContents(fz_context* ctx, pdf_page* page, fz_device* dev, fz_matrix ctm,
                        const fz_rect* window)
{
    pdf_processor* proc = nullptr;
    fz_default_colorspaces* defaults = nullptr;
    fz_colorspace* blend = nullptr;
    Bound bound{};
    Bound* outer = t_bound;
    int grouped = 0;
    fz_var(proc);
    fz_var(defaults);
    fz_var(blend);
    fz_var(grouped);
    fz_try(ctx)
    {
        defaults = pdf_load_default_colorspaces(ctx, page->doc, page);
        if (defaults)
            fz_set_default_colorspaces(ctx, dev, defaults);
        fz_rect mediabox;
        const fz_matrix pageCtm = pageTransform(ctx, page, window, &mediabox);
        ctm = fz_concat(pageCtm, ctm);
        mediabox = fz_transform_rect(mediabox, ctm);
        if (page->transparency) {
            pdf_obj* group = pdf_page_group(ctx, page);
            pdf_obj* cs = group ? pdf_dict_get(ctx, group, PDF_NAME(CS)) : nullptr;
            if (cs) {
                fz_try(ctx)
                    blend = pdf_load_colorspace(ctx, cs);
                fz_catch(ctx)
                    blend = nullptr;
                if (blend && !fz_is_valid_blend_colorspace(ctx, blend)) {
                    fz_drop_colorspace(ctx, blend);
                    blend = nullptr;
                }
            } else if (!group) {
                blend = fz_keep_colorspace(ctx, fz_default_output_intent(ctx, defaults));
            }
            fz_begin_group(ctx, dev, mediabox, blend, 1, 0, 0, 1);
            grouped = 1;
        }
        proc = pdf_new_run_processor(ctx, dev, ctm, "View", nullptr, defaults, nullptr);
        bound.proc = proc;
        bound.q = proc->op_q;
        bound.Q = proc->op_Q;
        bound.BMC = proc->op_BMC;
        bound.BDC = proc->op_BDC;
        bound.EMC = proc->op_EMC;
        proc->op_q = boundQ;
        proc->op_Q = boundRestore;
        proc->op_BMC = boundBMC;
        proc->op_BDC = boundBDC;
        proc->op_EMC = boundEMC;
        t_bound = &bound;
        pdf_process_contents(ctx, proc, page->doc, pdf_page_resources(ctx, page),
                             pdf_page_contents(ctx, page), nullptr);
        pdf_close_processor(ctx, proc);
        if (grouped)
            fz_end_group(ctx, dev);
    }
    fz_always(ctx)
    {
        t_bound = outer;
        fz_drop_colorspace(ctx, blend);
        pdf_drop_processor(ctx, proc);
        fz_drop_default_colorspaces(ctx, defaults);
    }
    fz_catch(ctx)
        fz_rethrow(ctx);
}

} // namespace

fz_rect pdfPageBox(fz_page* page)
{
    return muCall([&](fz_context* c) {
        pdf_page* pdf = pdf_page_from_fz_page(c, page);
        if (!pdf)
            return fz_empty_rect;
        fz_rect box;
        fz_matrix pageCtm;
        pdf_page_transform(c, pdf, &box, &pageCtm);
        return box;
    });
}

fz_matrix pdfPartTransform(fz_page* page, fz_rect window)
{
    return muCall([&](fz_context* c) {
        fz_rect box;
        return pageTransform(c, pdf_page_from_fz_page(c, page), &window, &box);
    });
}

void runPageBounded(fz_page* page, fz_device* dev, fz_matrix ctm, const fz_rect* pdfWindow)
{
    muCall([&](fz_context* c) {
        pdf_page* pdf = pdf_page_from_fz_page(c, page);
        if (!pdf) {
            fz_run_page(c, page, dev, ctm, nullptr);
            return;
        }
        // As fz_run_page runs a PDF page's content: the document's cache marked around it when
        // the device asks for no caching, and a device whose run failed is not closed.
        pdf_document* doc = pdf->doc;
        const bool nocache = (dev->hints & FZ_NO_CACHE) != 0;
        if (nocache)
            pdf_mark_xref(c, doc);
        fz_try(c)
            runBoundedContents(c, pdf, dev, ctm, pdfWindow);
        fz_always(c)
        {
            if (nocache)
                pdf_clear_xref_to_mark(c, doc);
        }
        fz_catch(c)
        {
            dev->close_device = nullptr;
            if (fz_caught(c) != FZ_ERROR_ABORT)
                fz_rethrow(c);
        }
        // Annotations place themselves by MuPDF's transform of the whole page; for a part, their
        // run undoes that one and applies the part's.
        fz_matrix annotCtm = ctm;
        if (pdfWindow) {
            fz_rect box;
            const fz_matrix whole = pageTransform(c, pdf, nullptr, &box);
            annotCtm = fz_concat(
                fz_concat(fz_invert_matrix(whole), partTransform(whole, *pdfWindow)), ctm);
        }
        fz_run_page_annots(c, page, dev, annotCtm, nullptr);
        fz_run_page_widgets(c, page, dev, annotCtm, nullptr);
    });
}

} // namespace docora
