// The text-line XML writers: "Pages" > "Page" (pageNum, OriWidth, OriHeight) > the page's final
// elements in reading order ("text" with its "words", "image", "line", "table", formula
// "block"). This is the input of every later analysis (the extractor, harrow, runnel).
//
// Both writers run the layout pass over the pages they are given and destroy them before they
// return, whatever the outcome. Nothing here throws except std::bad_alloc.
#pragma once

#include <functional>
#include <vector>

class CMarkup;
class CPDFPage;
class MarkupSink;

// Adds "Pages" after the current element of xml (at the end of the current level when there is
// none) and leaves it as the current element. Always 0.
int WriteTextLineXml(std::vector<CPDFPage*>& pages, CMarkup& xml);

// Writes the pages to a new file at path (UTF-8). 0, or -1 when the file cannot be written (no
// file is left then).
int SaveTextLineXml(std::vector<CPDFPage*>& pages, const char* path);

// The same file from an open document, one page at a time: each page is loaded, laid out,
// written and destroyed as soon as the cross-page steps allow, so memory stays flat in the
// number of pages. startPage..endPage are normalised as ZGetRawPagesWithHandle does. While
// formula recognition is switched on (it looks at all pages at once) the whole-document pass
// is used instead. 0, or -1 when the file cannot be written (no file is left then). `loaded`,
// when set, sees every page as loaded from the engine, before the layout pass. `pages`, when set,
// gets every page's elements as they are written, the page at its top level (not on the
// whole-document pass).
int StreamTextLineXml(void* doc, int startPage, int endPage, const char* path,
                      const std::function<void(const CPDFPage*)>& loaded = {},
                      MarkupSink* pages = nullptr);

// The in-memory layout step of the extraction exports: loads startPage..endPage of pdfPath and
// adds its text-line XML to xml. 0; -1 when the document does not open; -2 for a scanned
// document, tested only when formulaFlag is exactly 1 (any non-zero flag turns formula
// recognition on). Neither starts nor stops the engine.
int ZPDF2TextLine(const char* pdfPath, CMarkup& xml, int startPage, int endPage, int formulaFlag);
