/*
 * Opens documents as PDFs, copies chosen pages between them, carries outlines along and saves the
 * result. Sources pass through Document: PDF content is shared by reference, and other formats are
 * run page by page through MuPDF's PDF writer into a buffer. Page numbers are 1-based here and
 * turn 0-based only at the MuPDF calls. An outline travels as OutlineEntry trees, read from the
 * source, renumbered by carriedOutline for the copy and written by setOutline, which needs the
 * copied pages in place to resolve destinations.
 */
#include "pdfcopy.h"

#include "docora.h"
#include "document.h"
#include "savetarget.h"
#include "utf.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace docora {
namespace {

using WriterPtr = MuPtr<fz_document_writer, fz_drop_document_writer>;

// Writes every page of a non-PDF document into a PDF in memory and opens that.
PdfDocumentPtr convertToPdf(Document& doc)
{
    BufferPtr buffer(muCall([](fz_context* c) { return fz_new_buffer(c, 64 * 1024); }));
    {
        // The block ends the access and drops the writer before the buffer is read back as a PDF.
        Document::Access access(doc);
        // The writer owns the output from here on, also when its creation fails.
        fz_output* out = muCall([&](fz_context* c) { return fz_new_output_with_buffer(c, buffer.get()); });
        WriterPtr writer(muCall([&](fz_context* c) { return fz_new_pdf_writer_with_output(c, out, ""); }));
        for (int page = 1; page <= doc.pageCount(); ++page) {
            PagePtr p = doc.loadPage(access, page);
            muCall([&](fz_context* c) {
                fz_device* dev = fz_begin_page(c, writer.get(), fz_bound_page(c, p.get()));
                fz_run_page(c, p.get(), dev, fz_identity, nullptr);
                fz_end_page(c, writer.get());
            });
        }
        // Closing writes the end of the PDF, its cross-reference table included; without it the
        // buffer holds no complete file.
        muCall([&](fz_context* c) { fz_close_document_writer(c, writer.get()); });
    }
    // The stream holds its own reference to the buffer and the document one to the stream, so the
    // bytes outlive these local holders.
    StreamPtr stream(muCall([&](fz_context* c) { return fz_open_buffer(c, buffer.get()); }));
    return PdfDocumentPtr(muCall([&](fz_context* c) { return pdf_open_document_with_stream(c, stream.get()); }));
}

int parseNumber(const std::string& text)
{
    // Nine digits at most, so the largest value, 999999999, fits an int and stoi cannot overflow.
    // Signs and inner blanks are refused as well.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("bad page range");
    return std::stoi(text);
}

std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The document's own PDF, or null when its content is another format.
PdfDocumentPtr pdfOf(Document& doc)
{
    Document::Access access(doc);
    pdf_document* pdf = muCall([&](fz_context* c) { return pdf_specifics(c, access.fz()); });
    // pdf_specifics lends its pointer; the reference taken here lets the PDF outlive doc.
    return pdf ? PdfDocumentPtr(muCall([&](fz_context* c) { return pdf_keep_document(c, pdf); })) : nullptr;
}

// Outlines nested deeper than this are cut there: a real outline has a handful of levels.
constexpr int kMaxOutlineDepth = 64;

std::vector<OutlineEntry> outlineLevel(const DocoraCatalogNode* node, int depth)
{
    std::vector<OutlineEntry> level;
    for (; node && depth < kMaxOutlineDepth; node = node->next) {
        OutlineEntry entry;
        entry.title = utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(node->title),
                                                 size_t(std::max(node->titleLength, 0))));
        // Kind 2 keeps page 0, the mark for an entry without a page. For other kinds the node's
        // hundredths become page units: 7250 gives 72.5.
        if (node->kind != 2) {
            entry.page = std::max(node->page, 0);
            entry.x = node->x / 100.0f;
            entry.y = node->y / 100.0f;
        }
        entry.children = outlineLevel(node->child, depth + 1);
        level.push_back(std::move(entry));
    }
    return level;
}

// Copies the entries whose page has a place and lifts the children of the others into the same
// list, in order. If A (page 1) holds B (page 2) and only page 2 was copied, B takes A's position.
// Page 0 has no place when the copied pages are 1-based, so such an entry goes too.
void carryLevel(const std::vector<OutlineEntry>& from, const std::unordered_map<int, int>& placeOf,
                std::vector<OutlineEntry>& into)
{
    for (const OutlineEntry& entry : from) {
        const auto place = placeOf.find(entry.page);
        if (place == placeOf.end()) {
            carryLevel(entry.children, placeOf, into);
            continue;
        }
        OutlineEntry kept = entry;
        kept.page = place->second;
        // The children came along with the copy under their source page numbers; they are cleared
        // and rebuilt with the new ones.
        kept.children.clear();
        carryLevel(entry.children, placeOf, kept.children);
        into.push_back(std::move(kept));
    }
}

// The destination of an entry: the page's object and the entry's point turned back from page
// units (top left, the page's rotation applied) into the page's own space.
void putDestination(fz_context* c, pdf_document* dest, pdf_obj* item, const OutlineEntry& entry)
{
    pdf_obj* page = pdf_lookup_page_obj(c, dest, entry.page - 1);
    fz_rect box;
    fz_matrix ctm;
    pdf_page_obj_transform(c, page, &box, &ctm);
    // ctm leads from the page's own space to page units, so its inverse is needed. On an unrotated
    // page 842 high with its corner at the origin, (72, 100) becomes (72, 742).
    const fz_point p = fz_transform_point(fz_make_point(entry.x, entry.y), fz_invert_matrix(ctm));
    pdf_obj* target = pdf_dict_put_array(c, item, PDF_NAME(Dest), 5);
    pdf_array_push(c, target, page);
    pdf_array_push(c, target, PDF_NAME(XYZ));
    pdf_array_push_real(c, target, p.x);
    pdf_array_push_real(c, target, p.y);
    // A zoom of 0 in an XYZ destination leaves the reader's current zoom as it is.
    pdf_array_push_int(c, target, 0);
}

// Writes the entries as the children of parent; the number of items written, all levels.
int writeOutlineLevel(fz_context* c, pdf_document* dest, pdf_obj* parent,
                      const std::vector<OutlineEntry>& entries)
{
    int written = 0;
    pdf_obj* previous = nullptr;
    for (const OutlineEntry& entry : entries) {
        pdf_obj* item = pdf_add_new_dict(c, dest, 6);
        pdf_dict_put_text_string(c, item, PDF_NAME(Title), entry.title.c_str());
        pdf_dict_put(c, item, PDF_NAME(Parent), parent);
        // Page 0 or a page beyond the end of dest leaves the item with its title and no
        // destination.
        if (entry.page >= 1 && entry.page <= pdf_count_pages(c, dest))
            putDestination(c, dest, item, entry);
        if (previous) {
            pdf_dict_put(c, previous, PDF_NAME(Next), item);
            pdf_dict_put(c, item, PDF_NAME(Prev), previous);
        } else {
            pdf_dict_put(c, parent, PDF_NAME(First), item);
        }
        // Overwritten by each sibling in turn, so the last one written stays. For A and B, First
        // is A, Last is B, and Next and Prev link the two.
        pdf_dict_put(c, parent, PDF_NAME(Last), item);
        const int below = writeOutlineLevel(c, dest, item, entry.children);
        // A positive Count marks the item open and gives its visible descendants: one child that
        // has a child of its own makes 2. Items without children get no Count.
        if (below > 0)
            pdf_dict_put_int(c, item, PDF_NAME(Count), below);
        written += 1 + below;
        previous = item;
        pdf_drop_obj(c, item); // the document's object table keeps it
    }
    return written;
}

} // namespace

PdfDocumentPtr openAsPdf(const std::string& utf8Path, std::vector<OutlineEntry>* outline)
{
    std::shared_ptr<Document> doc = Document::open(utf8Path);
    // Read from the source before any conversion, since convertToPdf carries over page content and
    // no outline.
    if (outline) {
        // An outline that does not read costs the copy its outline, never its pages.
        try {
            *outline = outlineLevel(doc->outline(), 0);
        } catch (const std::exception&) {
            // The assignment did not happen, so entries the caller's vector held before the call
            // would otherwise remain.
            outline->clear();
        }
    }
    if (PdfDocumentPtr pdf = pdfOf(*doc))
        return pdf;
    return convertToPdf(*doc);
}

std::vector<OutlineEntry> carriedOutline(const std::vector<OutlineEntry>& outline,
                                         const std::vector<int>& pages, int offset)
{
    std::unordered_map<int, int> placeOf;
    // With pages 5, 2, 5 and offset 10, page 5 maps to 11 and page 2 to 12; emplace ignores the
    // second 5.
    for (size_t i = 0; i < pages.size(); ++i)
        placeOf.emplace(pages[i], offset + int(i) + 1); // the first place of a page copied twice
    std::vector<OutlineEntry> carried;
    carryLevel(outline, placeOf, carried);
    return carried;
}

PdfDocumentPtr openPdfContent(const std::string& utf8Path)
{
    PdfDocumentPtr pdf = pdfOf(*Document::open(utf8Path));
    if (!pdf)
        throw std::runtime_error("not a PDF: " + utf8Path);
    return pdf;
}

std::vector<int> parsePageList(const char* text, int pageCount)
{
    std::vector<int> pages;
    const std::string all = text ? trimmed(text) : std::string();
    if (all.empty()) {
        for (int p = 1; p <= pageCount; ++p)
            pages.push_back(p);
        return pages;
    }
    size_t start = 0;
    // The bound includes the end of the text, so a trailing comma yields one more, empty item,
    // which parseNumber refuses.
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        const std::string item = trimmed(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        size_t dash = item.find('-');
        // Without a dash the whole item is the number. "-3" fails on its empty first part, and
        // "2-3-4" on the dash left in its second.
        int first = parseNumber(trimmed(item.substr(0, dash)));
        int last = dash == std::string::npos ? first : parseNumber(trimmed(item.substr(dash + 1)));
        if (last < first)
            throw std::invalid_argument("page range runs backwards");
        // first <= last holds by now, so checking the outer ends covers the pages between them.
        if (first < 1 || last > pageCount)
            throw std::out_of_range("page out of range");
        for (int p = first; p <= last; ++p)
            pages.push_back(p);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return pages;
}

void appendPages(pdf_document* dest, pdf_document* src, const std::vector<int>& pages,
                 const std::function<bool(int done)>& progress)
{
    // One map for the whole call, so fonts and images shared by several pages are copied into dest
    // once.
    GraftMapPtr map(muCall([&](fz_context* c) { return pdf_new_graft_map(c, dest); }));
    int done = 0;
    for (int page : pages) {
        muCall([&](fz_context* c) { pdf_graft_mapped_page(c, map.get(), -1, src, page - 1); });
        ++done;
        // The page just copied is already in dest; stopping does not take it out again.
        if (progress && !progress(done))
            throw std::runtime_error("stopped");
    }
}

void setOutline(pdf_document* dest, const std::vector<OutlineEntry>& entries)
{
    if (entries.empty())
        return;
    muCall([&](fz_context* c) {
        pdf_obj* root = pdf_dict_get(c, pdf_trailer(c, dest), PDF_NAME(Root));
        pdf_obj* outlines = pdf_add_new_dict(c, dest, 4);
        pdf_dict_put(c, outlines, PDF_NAME(Type), PDF_NAME(Outlines));
        // The catalog takes over the reference, and outlines stays usable through it for the next
        // call.
        pdf_dict_put_drop(c, root, PDF_NAME(Outlines), outlines);
        pdf_dict_put_int(c, outlines, PDF_NAME(Count), writeOutlineLevel(c, dest, outlines, entries));
    });
}

namespace {

// The engine's output into a save: written as it comes, its position counted for the
// cross-reference table (nothing the engine writes here seeks back).
struct SaveSink {
    savetarget::Save* save;
    int64_t written;
};

void sinkWrite(fz_context* ctx, void* state, const void* data, size_t size)
{
    auto* sink = static_cast<SaveSink*>(state);
    // Raised as a MuPDF error, since this runs inside pdf_write_document; the caller's fz_always
    // still drops the output.
    if (!sink->save->write(data, size))
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot write: %s", std::strerror(errno));
    sink->written += int64_t(size);
}

int64_t sinkTell(fz_context*, void* state)
{
    return static_cast<SaveSink*>(state)->written;
}

} // namespace

void savePdfAtomically(pdf_document* dest, const std::string& path)
{
    savetarget::Save save;
    if (!save.open(path))
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    SaveSink sink{&save, 0};
    muCall([&](fz_context* c) {
        fz_output* out = fz_new_output(c, 64 * 1024, &sink, sinkWrite, nullptr, nullptr);
        // An output made from callbacks has no tell of its own, and the PDF writer asks for
        // positions to record object offsets.
        out->tell = sinkTell;
        fz_try(c)
        {
            pdf_write_options options = pdf_default_write_options;
            options.do_garbage = 1;
            options.do_compress = 1;
            pdf_write_document(c, dest, out, &options);
            // Flushes the buffered rest, so a write failure there is raised before commit can run.
            fz_close_output(c, out);
        }
        fz_always(c) fz_drop_output(c, out);
        fz_catch(c) fz_rethrow(c);
    });
    // Reached only when the whole document was written; an error above leaves the save
    // uncommitted.
    if (!save.commit())
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

std::string baseNameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // A dot in first place starts a hidden file's name, so ".notes" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace docora
