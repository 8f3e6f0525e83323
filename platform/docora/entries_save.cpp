// Entry 278: saving a page range, a PDF copy, or a PDF copy with notes of a document as a new
// file.
#include "docora.h"

#include "guard.h"
#include "notestore.h"
#include "notestream.h"
#include "pdfcopy.h"
#include "trace.h"
#include "utf.h"

using namespace docora;

namespace {

enum SaveOperation { CopyRange = 2, ConvertToPdf = 6, PdfWithNotes = 0x26 };
constexpr uint32_t kNotesAsAnnotations = 0x2000000;

// The whole document as a PDF with the stream's note XML stored in it and, with
// kNotesAsAnnotations, also drawn as PDF annotations.
int saveWithNotes(const DocoraSaveRec& rec)
{
    std::string xml;
    if (!rec.source || !rec.target || !*rec.target || !noteStreamBytes(rec.noteStream, xml) ||
        xml.empty())
        return 0;
    PdfDocumentPtr doc = openAsPdf(utf16ToUtf8(rec.source));
    if (rec.operation & kNotesAsAnnotations)
        addNoteAnnotations(doc.get(), xml);
    embedNoteXml(doc.get(), xml);
    savePdfAtomically(doc.get(), utf16ToUtf8(rec.target));
    return 1;
}

int saveCopy(const DocoraSaveRec& rec)
{
    const int operation = int(rec.operation & 0xff);
    if (operation == PdfWithNotes)
        return saveWithNotes(rec);
    if (operation != CopyRange && operation != ConvertToPdf)
        return 0;
    if (!rec.source || !rec.target || !*rec.target)
        return 0;
    std::vector<OutlineEntry> outline;
    PdfDocumentPtr source = openAsPdf(utf16ToUtf8(rec.source), &outline);
    const int pageCount = muCall([&](fz_context* c) { return pdf_count_pages(c, source.get()); });
    const std::vector<int> pages =
        parsePageList(operation == CopyRange ? rec.range : nullptr, pageCount);
    PdfDocumentPtr target(muCall([](fz_context* c) { return pdf_create_document(c); }));
    const int total = int(pages.size());
    appendPages(target.get(), source.get(), pages, [&](int done) {
        return !rec.progress || rec.progress(total, done) != 0;
    });
    // A part of a book keeps the outline entries of its own pages.
    setOutline(target.get(), carriedOutline(outline, pages));
    savePdfAtomically(target.get(), utf16ToUtf8(rec.target));
    return 1;
}

} // namespace

DOCORA_API int docora_278(DocoraSaveRec* rec)
{
    Trace t(278);
    t.bytes(rec, sizeof(DocoraSaveRec));
    if (rec)
        t.str(rec->range).str16(rec->source).str16(rec->sourceSuffix).str16(rec->target);
    return t.result(guarded(278, 0, [&] { return rec ? saveCopy(*rec) : 0; }));
}
