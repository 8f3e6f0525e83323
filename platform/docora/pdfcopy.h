// Copying pages into new PDF documents: the work behind saving a page range (278) and merging
// (281-284). Every source is read as a PDF: PDF content (also under a maker-format name) as it
// is, any other openable format first written page by page into a PDF in memory. The output is
// always PDF bytes, whatever name the caller gives it.
//
// All functions run under the entry guard: failures throw (MuError, OpenFailure or
// std::runtime_error), and the holders below free everything on every path.
#pragma once

#include "muptr.h"

#include <mupdf/pdf.h>

#include <functional>
#include <string>
#include <vector>

namespace docora {

using PdfDocumentPtr = MuPtr<pdf_document, pdf_drop_document>;
using GraftMapPtr = MuPtr<pdf_graft_map, pdf_drop_graft_map>;

// One outline entry: title (UTF-8), the 1-based page it points at (0: none, as an entry that
// names a web address) and the point on that page in page units from its top left; the entries
// below it.
struct OutlineEntry {
    std::string title;
    int page = 0;
    float x = 0;
    float y = 0;
    std::vector<OutlineEntry> children;
};

// The document at a UTF-8 path as a PDF (see above). Throws OpenFailure when it does not open.
// With outline, also the document's own outline, its pages those of the source (empty when the
// document has none or it does not read).
PdfDocumentPtr openAsPdf(const std::string& utf8Path, std::vector<OutlineEntry>* outline = nullptr);
// The same without conversion: throws std::runtime_error when the content is not PDF.
PdfDocumentPtr openPdfContent(const std::string& utf8Path);

// The 1-based pages a range text names, in the order written: comma-separated items, each "N"
// or "A-B" with A <= B. NULL or empty names every page. Throws std::invalid_argument for any
// other text and std::out_of_range for a page outside 1..pageCount.
std::vector<int> parsePageList(const char* text, int pageCount);

// Appends the pages of src to the end of dest, in order. After each page, progress (when set)
// gets the number of pages copied so far; a false answer stops the copy with
// std::runtime_error("stopped").
void appendPages(pdf_document* dest, pdf_document* src, const std::vector<int>& pages,
                 const std::function<bool(int done)>& progress = {});

// The part of a source's outline that a copy of the source's pages (in the order copied, placed
// after offset pages of the copy) still reaches, re-targeted to the copy's page numbers: an entry
// whose page was not copied goes, and the kept entries below it take its place; a page copied
// twice is reached at its first place. Nothing throws.
std::vector<OutlineEntry> carriedOutline(const std::vector<OutlineEntry>& outline,
                                         const std::vector<int>& pages, int offset = 0);

// Replaces dest's outline by the entries, in order, nested as given; an entry without a page
// gets no destination. Every level shows open.
void setOutline(pdf_document* dest, const std::vector<OutlineEntry>& entries);

// Writes dest to utf8Path through an unnamed file in its folder that replaces the target only
// once it is complete, so a failure or a kill leaves an earlier file of that name untouched and
// no partial file.
// A FIFO or character device at the path is written into instead, and a folder, socket or the
// like is refused (see savetarget.h). Throws on failure.
void savePdfAtomically(pdf_document* dest, const std::string& utf8Path);

// The file name of a path without its folder and its last suffix ("/a/论文.v2.pdf" -> "论文.v2").
std::string baseNameOf(const std::string& utf8Path);

} // namespace docora
