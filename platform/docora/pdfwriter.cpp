/*
 * Builds a PDF page by page from JPEG images and invisible text, and writes it to a stream at the
 * end. Callers hold opaque handles: createPdfWriter registers a writer, addPdfPage opens a page,
 * the drawing calls append operators to that page's content string, and finishPdfWriter writes the
 * document and ends the writer. A writer has at most one open page, and opening another closes it
 * first. The font is shared by the pages, so its character widths are gathered while drawing and
 * written only at the finish.
 */
#include "pdfwriter.h"

#include "muptr.h"

#include <mupdf/pdf.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace docora {
namespace {

// The page being drawn. Font size and matrix start from these defaults on each new page; nothing
// carries over from the one before.
struct PageState {
    void* handle = nullptr;
    fz_rect box{};
    std::string content;
    pdf_obj* resources = nullptr; // owned (dropped when the page ends)
    int images = 0;
    double fontSize = 12;
    double matrix[6] = {1, 0, 0, 1, 0, 0};
};

// font, cjk and cmap stay null until the first text run asks fontOf for them, so a document of
// images alone has no font.
struct WriterState {
    std::ostream* out = nullptr;
    pdf_document* doc = nullptr;
    pdf_obj* font = nullptr; // indirect reference from pdf_add_cjk_font, owned
    fz_font* cjk = nullptr;   // the built-in CJK font readers substitute for it
    pdf_cmap* cmap = nullptr; // UniGB-UTF16-H: UTF-16 code to CID
    std::map<int, int> widths; // CID -> advance in thousandths of the font size
    double pendingW = 595, pendingH = 842;
    std::unique_ptr<PageState> page;

    ~WriterState()
    {
        fz_context* ctx = mu();
        if (page)
            pdf_drop_obj(ctx, page->resources);
        pdf_drop_obj(ctx, font);
        fz_drop_font(ctx, cjk);
        pdf_drop_cmap(ctx, cmap);
        pdf_drop_document(ctx, doc);
    }
};

// Guards the registry and not the state of a writer, so calls on the same writer must come one at
// a time.
std::mutex g_lock;
// Never destroyed, like the document registry: a writer still open when the program ends would
// otherwise be dropped by a static destructor, after the exiting thread's MuPDF context.
auto& g_writers = *new std::map<void*, std::shared_ptr<WriterState>>;
std::atomic<uintptr_t> g_nextHandle{0x5700000};

// Handles are counter values and are not memory addresses. Writers and pages draw from the same
// counter in steps of 16, so a stale handle matches nothing newer.
void* newHandle() { return reinterpret_cast<void*>(g_nextHandle.fetch_add(16)); }

// The shared pointer keeps the state alive for the caller's whole call, even if the writer leaves
// the registry meanwhile.
std::shared_ptr<WriterState> findWriter(void* handle)
{
    if (!handle)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_writers.find(handle);
    return it == g_writers.end() ? nullptr : it->second;
}

// Null unless page is the handle of the page now open, so calls with the handle of an ended page
// do nothing.
PageState* openPage(WriterState& w, void* page)
{
    return w.page && page && w.page->handle == page ? w.page.get() : nullptr;
}

std::string num(double v)
{
    char buf[48];
    // A NaN or infinity would print as a word that is no PDF number, so it becomes 0.0000.
    std::snprintf(buf, sizeof buf, "%.4f", std::isfinite(v) ? v : 0.0);
    return buf;
}

void endPage(WriterState& w)
{
    if (!w.page)
        return;
    // Taken out of the writer first, so after a failure the writer has no open page and a later
    // call does not try this one again.
    std::unique_ptr<PageState> page = std::move(w.page);
    fz_context* ctx = mu();
    pdf_obj* resources = page->resources;
    // The reference now belongs to the local pointer, which the always block drops once on success
    // and on failure.
    page->resources = nullptr;
    fz_buffer* contents = nullptr;
    pdf_obj* pageObj = nullptr;
    // Both are set inside the try and read after a possible longjmp; without fz_var their values
    // could be lost.
    fz_var(contents);
    fz_var(pageObj);
    fz_try(ctx)
    {
        contents = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(page->content.data()), page->content.size());
        pageObj = pdf_add_page(ctx, w.doc, page->box, 0, resources, contents);
        pdf_insert_page(ctx, w.doc, -1, pageObj);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, pageObj);
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
    }
    fz_catch(ctx) detail::rethrowCaught(ctx);
}

// Makes the three font parts on first use. Each has its own check, so what was made before a
// failure is kept and reused. The returned reference stays the writer's; callers do not drop it.
pdf_obj* fontOf(WriterState& w)
{
    if (!w.cjk)
        w.cjk = muCall([](fz_context* ctx) { return fz_new_cjk_font(ctx, FZ_ADOBE_GB); });
    if (!w.cmap)
        w.cmap = muCall([](fz_context* ctx) { return pdf_load_system_cmap(ctx, "UniGB-UTF16-H"); });
    if (!w.font)
        w.font = muCall([&](fz_context* ctx) {
            return pdf_add_cjk_font(ctx, w.doc, w.cjk, FZ_ADOBE_GB, 0, 1);
        });
    return w.font;
}

// Records the advance of every character of a run: without widths every CID would be one em
// wide, and text extraction would read the gaps after narrow Latin letters as blanks.
void noteWidths(WriterState& w, const char16_t* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const unsigned unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue; // outside the plane the font covers
        const int cid = pdf_lookup_cmap(w.cmap, unit);
        // Units the CMap does not map are left out, and a CID already measured is not measured
        // again. CID 0 is therefore never recorded, which drawPdfTextRun relies on.
        if (cid <= 0 || w.widths.count(cid))
            continue;
        const float advance = muCall([&](fz_context* c) {
            return fz_advance_glyph(c, w.cjk, fz_encode_character(c, w.cjk, int(unit)), 0);
        });
        // MuPDF gives the advance as a fraction of the em: 0.5 is recorded as 500.
        w.widths[cid] = int(std::lround(advance * 1000));
    }
}

// Writes the recorded widths into the descendant font as its W array.
void writeWidths(WriterState& w)
{
    if (!w.font || w.widths.empty())
        return;
    muCall([&](fz_context* ctx) {
        pdf_obj* descendant = pdf_array_get(ctx, pdf_dict_get(ctx, w.font, PDF_NAME(DescendantFonts)), 0);
        if (!descendant)
            return;
        // Two elements for each CID: the CID and an array with its width. CIDs 5 and 9 with widths
        // 500 and 700 give 5 [500] 9 [700].
        pdf_obj* list = pdf_dict_put_array(ctx, descendant, PDF_NAME(W), int(w.widths.size()) * 2);
        for (const auto& [cid, width] : w.widths) {
            pdf_array_push_int(ctx, list, cid);
            pdf_obj* one = pdf_array_push_array(ctx, list, 1);
            pdf_array_push_int(ctx, one, width);
        }
    });
}

// The named sub-dictionary of the page's resources, made when missing.
pdf_obj* resourceDict(PageState& page, pdf_obj* name)
{
    // The dictionary belongs to the page's resources; the returned pointer is valid only as long
    // as they are.
    return muCall([&](fz_context* ctx) {
        pdf_obj* dict = pdf_dict_get(ctx, page.resources, name);
        if (!dict)
            dict = pdf_dict_put_dict(ctx, page.resources, name, 2);
        return dict;
    });
}

} // namespace

void* createPdfWriter(std::ostream* out)
{
    if (!out)
        return nullptr;
    auto w = std::make_shared<WriterState>();
    w->out = out;
    // Made before the registry is locked, so a failure here leaves no entry behind.
    w->doc = muCall([](fz_context* ctx) { return pdf_create_document(ctx); });
    void* handle = newHandle();
    std::lock_guard<std::mutex> lock(g_lock);
    g_writers[handle] = std::move(w);
    return handle;
}

bool finishPdfWriter(void* writer)
{
    std::shared_ptr<WriterState> w;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_writers.find(writer);
        if (!writer || it == g_writers.end())
            return false;
        // The writer leaves the registry before anything is written, so its handle is dead even
        // when a later step fails, and a second finish returns false.
        w = std::move(it->second);
        g_writers.erase(it);
    }
    endPage(*w);
    // Must follow the last drawing call and come before pdf_write_document, or the file would lack
    // widths.
    writeWidths(*w);
    // The whole file is built in memory first, so an error from MuPDF leaves the caller's stream
    // without a partial PDF.
    BufferPtr bytes(muCall([](fz_context* ctx) { return fz_new_buffer(ctx, 8192); }));
    muCall([&](fz_context* ctx) {
        fz_output* out = fz_new_output_with_buffer(ctx, bytes.get());
        fz_try(ctx)
        {
            pdf_write_options opts = pdf_default_write_options;
            opts.do_compress = 1;
            opts.do_compress_images = 1;
            opts.do_compress_fonts = 1;
            opts.do_garbage = 1;
            pdf_write_document(ctx, w->doc, out, &opts);
            fz_close_output(ctx, out);
        }
        fz_always(ctx) fz_drop_output(ctx, out);
        fz_catch(ctx) fz_rethrow(ctx);
    });
    unsigned char* data = nullptr;
    const size_t length = fz_buffer_storage(mu(), bytes.get(), &data);
    w->out->write(reinterpret_cast<const char*>(data), std::streamsize(length));
    w->out->flush();
    return bool(*w->out);
}

void setPdfPendingSize(void* writer, double width, double height)
{
    std::shared_ptr<WriterState> w = findWriter(writer);
    // Written as !(width > 0) so that NaN is refused too. A refused size keeps the earlier one.
    if (!w || !(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    w->pendingW = width;
    w->pendingH = height;
}

void* addPdfPage(void* writer)
{
    std::shared_ptr<WriterState> w = findWriter(writer);
    if (!w)
        return nullptr;
    endPage(*w);
    auto page = std::make_unique<PageState>();
    // The size is read only here, so setPdfPendingSize affects later pages and never the open one.
    page->box = fz_make_rect(0, 0, float(w->pendingW), float(w->pendingH));
    page->resources = muCall([&](fz_context* ctx) { return pdf_new_dict(ctx, w->doc, 2); });
    page->handle = newHandle();
    w->page = std::move(page);
    return w->page->handle;
}

void endPdfPage(void* writer, void* page)
{
    std::shared_ptr<WriterState> w = findWriter(writer);
    if (w && openPage(*w, page))
        endPage(*w);
}

void setPdfTextMatrix(void* writer, void* page, const double m[6])
{
    std::shared_ptr<WriterState> w = findWriter(writer);
    PageState* p = w ? openPage(*w, page) : nullptr;
    if (p && m)
        for (int i = 0; i < 6; ++i)
            p->matrix[i] = m[i];
}

void setPdfFontSize(void* writer, void* page, double size)
{
    std::shared_ptr<WriterState> w = findWriter(writer);
    PageState* p = w ? openPage(*w, page) : nullptr;
    // Must stay above zero, because drawPdfTextRun divides spacing by it.
    if (p && size > 0 && std::isfinite(size))
        p->fontSize = size;
}

void drawPdfTextRun(void* writer, void* page, double x, double y, const char16_t* text,
                    int length, const double* spacing, double width)
{
    std::shared_ptr<WriterState> w = findWriter(writer);
    PageState* p = w ? openPage(*w, page) : nullptr;
    if (!p || !text || length <= 0)
        return;
    pdf_obj* fonts = resourceDict(*p, PDF_NAME(Font));
    // Must come before noteWidths, which uses the CMap and the CJK font without checking them.
    pdf_obj* font = fontOf(*w);
    muCall([&](fz_context* ctx) { pdf_dict_puts(ctx, fonts, "F1", font); });
    noteWidths(*w, text, length);

    // UniGB-UTF16-H takes the UTF-16 code units big-endian; extra spacing goes between units
    // as TJ adjustments (thousandths of the font size, negative moves right).
    std::string run = "[<";
    char hex[8];
    for (int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%04X", unsigned(text[i]));
        run += hex;
        // Spacing after the last unit is ignored. At size 12 a spacing of 1.2 between "A" and "B"
        // gives [<0041> -100.0000 <0042>] TJ.
        if (spacing && i + 1 < length && spacing[i] != 0 && std::isfinite(spacing[i]))
            run += "> " + num(-spacing[i] * 1000.0 / p->fontSize) + " <";
    }
    run += ">] TJ";
    // The run's width as the font sets it (a unit without a recorded width is one em, the
    // font's default); a narrower run is stretched to its box.
    double natural = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned unit = text[i];
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            continue; // the second half of a pair
        // A pair counts once, at its first half. CID 0 has no recorded width, so the pair is taken
        // as one em.
        const int cid = unit >= 0xD800 && unit <= 0xDBFF ? 0 : pdf_lookup_cmap(w->cmap, unit);
        const auto known = w->widths.find(cid);
        natural += (known != w->widths.end() ? known->second : 1000) / 1000.0 * p->fontSize;
        if (spacing && i + 1 < length && std::isfinite(spacing[i]))
            natural += spacing[i];
    }
    std::string stretch;
    // Two units of width 500 at size 12 make 12; for a box of 15 the scaling is 125.0000 Tz. A run
    // already as wide as its box, or wider, is left alone.
    if (width > 0 && std::isfinite(width) && natural > 0 && natural < width)
        stretch = num(width / natural * 100) + " Tz ";
    // Render mode 3 draws no glyphs but leaves the text selectable and searchable. The run's x and
    // y are added to the matrix's own offset.
    const double* m = p->matrix;
    // The horizontal scaling outlives ET: a stretched run sets it back.
    p->content += "BT 3 Tr /F1 " + num(p->fontSize) + " Tf " + stretch + num(m[0]) + " " +
                  num(m[1]) + " " + num(m[2]) + " " + num(m[3]) + " " + num(x + m[4]) + " " +
                  num(y + m[5]) + " Tm " + run + " ET" + (stretch.empty() ? "" : " 100 Tz") +
                  "\n";
}

void drawPdfJpeg(void* writer, void* page, const unsigned char* jpeg, size_t length,
                 const double dest[4])
{
    std::shared_ptr<WriterState> w = findWriter(writer);
    PageState* p = w ? openPage(*w, page) : nullptr;
    if (!p || !jpeg || length == 0 || !dest)
        return;
    pdf_obj* xobjects = resourceDict(*p, PDF_NAME(XObject));
    // Numbered from 1 within each page, which is enough because each page has its own resources.
    const std::string name = "Im" + std::to_string(++p->images);
    muCall([&](fz_context* ctx) {
        fz_buffer* buf = fz_new_buffer_from_copied_data(ctx, jpeg, length);
        fz_image* image = nullptr;
        pdf_obj* ref = nullptr;
        fz_var(image);
        fz_var(ref);
        fz_try(ctx)
        {
            image = fz_new_image_from_buffer(ctx, buf);
            ref = pdf_add_image(ctx, w->doc, image);
            pdf_dict_puts(ctx, xobjects, name.c_str(), ref);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, ref);
            fz_drop_image(ctx, image);
            fz_drop_buffer(ctx, buf);
        }
        fz_catch(ctx) fz_rethrow(ctx);
    });
    // An image fills the unit square, so cm scales it to dest's width and height (elements 2 and
    // 3) and moves it to elements 0 and 1. q and Q keep that scaling off what is drawn next.
    // Appended last, so a failed image leaves no operator naming it.
    p->content += "q " + num(dest[2]) + " 0 0 " + num(dest[3]) + " " + num(dest[0]) + " " +
                  num(dest[1]) + " cm /" + name + " Do Q\n";
}

} // namespace docora
