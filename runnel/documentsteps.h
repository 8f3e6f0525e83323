// The document steps of a run: page count and class through the engine and tessel, and the
// layout step that has tessel write the text-line XML.
// The engine must be started (entry 204) before any of them.
#pragma once

#include <string>

class MarkupSink;

namespace runnel {

// Above this page count mode 1 analyses the first pages only and mode 3 nothing.
constexpr int kMaxAnalysedPages = 1000;
constexpr int kFirstPagesAboveLimit = 20;
// The page limit of the translation test.
constexpr int kTranslationMaxPages = 2000;

// The document class for a scanned or text-less document.
constexpr int kClassScanned = 1;
constexpr int kClassTranslatable = 0;
constexpr int kClassChinese = 6;

// Entries 4, 9 and 7: the page count, 0 when the document does not open.
int getPageCounts(const std::string& documentPath);

// tessel's translation test over the whole document; its "no text" (7) reads as scanned (1).
int readDocumentClass(const std::string& documentPath);

// Has tessel write the text-line XML to tempXmlPath: the whole document in modes 1 and 3, page
// 1 in mode 2; above the page limit pages 1-20 in mode 1 and no call at all in mode 3. False
// without pages or when tessel fails. With documentClass set, tessel takes the translation test
// from the same reading of the pages and the class (as readDocumentClass gives it) goes there;
// it is left alone when there is no layout step. pages (with documentClass only) gets the
// elements of every page as it is written.
bool getLayoutAnalysisXmlFile(int mode, int pageCount, const std::string& documentPath,
                              const std::string& tempXmlPath, const std::u16string& toUnicodeDir,
                              int* documentClass = nullptr, MarkupSink* pages = nullptr);

} // namespace runnel
