// The section writers: every reading unit of a page (a paragraph of text lines, an image group,
// a ruling-line group, a table, a formula) as one piece, after the layout pass and the marks of
// paragraphs that run on from the previous page.
//
// Both writers destroy the pages they are given before they return, whatever the outcome.
// Nothing here throws except std::bad_alloc.
#pragma once

#include <vector>

class CPDFPage;

// Section XML: "Pages" > "Page" (pageNum, OriWidth, OriHeight) > one "block" per section (id,
// count, con, type and the members of its type), written to a new file at path (UTF-8).
// 0, or -1 when the file cannot be written (no file is left then).
int WriteSectionXml(std::vector<CPDFPage*>& pages, const char* path);

// Plain text: for every page, the text of every section followed by CR LF, converted to GBK,
// replacing any file at path. 0, or -1 when the file cannot be created or fully written.
int WritePlainText(std::vector<CPDFPage*>& pages, const char* path);

// The same two files from a caller's document (startPage..endPage as ZGetRawPagesWithHandle
// takes them), each page laid out and written as soon as it is loaded, so memory stays flat in
// the page count; the run-on mark needs only the last section of the page before. 0, -1 when
// the file cannot be written, -2 when the pages are scanned; on -1 and -2 no file is left.
// With formula recognition on (it looks at all pages at once) the whole-document pass runs.
int StreamSectionXml(void* doc, int startPage, int endPage, const char* path);
int StreamPlainText(void* doc, int startPage, int endPage, const char* path);
