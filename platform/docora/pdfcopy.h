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

// The document at a UTF-8 path as a PDF (see above). Throws OpenFailure when it does not open.
PdfDocumentPtr openAsPdf(const std::string& utf8Path);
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

// One first-level outline entry of dest: title (UTF-8) pointing at the top of page (1-based).
struct OutlineEntry {
    std::string title;
    int page;
};
// Replaces dest's outline by the entries, in order.
void setFlatOutline(pdf_document* dest, const std::vector<OutlineEntry>& entries);

// Writes dest to utf8Path through a fresh file beside it that replaces the target only once it
// is complete, so a failure leaves an earlier file of that name untouched and no partial file.
// A FIFO or character device at the path is written into instead, and a folder, socket or the
// like is refused (see savetarget.h). Throws on failure.
void savePdfAtomically(pdf_document* dest, const std::string& utf8Path);

// The file name of a path without its folder and its last suffix ("/a/论文.v2.pdf" -> "论文.v2").
std::string baseNameOf(const std::string& utf8Path);

} // namespace docora
