// tessel's exported C interface: page-result drivers, the translation test, the catalog exports
// and the selection joiner. Every function has an unmangled name and default visibility.
//
// Paths are narrow strings in the platform's encoding (UTF-8 on Linux); UTF-16 text is
// char16_t. A document path goes to the engine's entry 4. Exports that take a path open and
// close the document themselves; those named ...WithHandle / ...WithFileHandle take a document
// the caller opened through the engine and never close it.
//
// Page-result codes: 0 written; -1 the document does not open, memory ran out, or the result
// file cannot be written (no file is left then); -2 the document is scanned (more than half of
// the loaded pages carry an image over 0.8 of the page) and nothing was written.
//
// Page ranges are 1-based and inclusive; a start outside 1..n becomes 1 and an end outside 1..n
// becomes n, so 0/0 and -1/-1 mean the whole document.
//
// formulaFlag: a non-zero value switches display-formula recognition on for this call and every
// later call in the process (it is never switched off again).
//
// Failures. No export lets an exception out: running out of memory anywhere in an export (its
// own allocations, or the engine's reading of a page) gives its failure value: -1 for the
// page-result codes, 3 for the translation test, null for the pointers, -1 for the catalog XML.
//
// Engine start: exports that start the engine (entry 204) stop it again (entry 125) on every
// path; the engine counts references, so a host's own start stays in force.
//
// Threads: one call at a time per document; the exports take no lock of their own. Standard
// output is the caller's: their diagnostic lines go only through the levelled logger
// (api/logger.h).
#pragma once

#include "docora.h"

class CMarkup; // a C++ header: CMarkup is shared with the caller (platform/markup)
class MarkupSink; // platform/markup as well

#define TESSEL_API extern "C" __attribute__((visibility("default")))

// --- text-line XML ---

// Writes the text-line XML of startPage..endPage to outXmlPath. When toUnicodeDir is not null it
// is set on the document (repaired character maps) before any page is read. Starts and stops the
// engine. Scanned documents are written too. 0, or -1.
TESSEL_API int ZPDF2TextLineLocal(const char* pdfPath, const char* outXmlPath, int startPage,
                                  int endPage, const char16_t* toUnicodeDir, int formulaFlag);
// ZPDF2TextLineLocal that also takes the translation test (IsTranslationAllowed with maxPages)
// over the same pages as they are read for the layout pass, so the document is read once for
// both. *translationCode (when not null) is set to the test's code, 3 when the document does not
// open; it describes the pages the export read, all of them when it returns 0.
TESSEL_API int ZPDF2TextLineLocalWithTranslationTest(const char* pdfPath, const char* outXmlPath,
                                                     int startPage, int endPage,
                                                     const char16_t* toUnicodeDir,
                                                     int formulaFlag, int maxPages,
                                                     int* translationCode);
// ZPDF2TextLineLocalWithTranslationTest that also plays every page, as it is written, to pages
// (when not null): the elements of each `Page` at the sink's top level, with the values the
// file holds, so that the caller takes the pages without reading the file back. Pages laid out
// in one pass over the document (formula recognition on) are not played.
TESSEL_API int ZPDF2TextLineLocalWithPages(const char* pdfPath, const char* outXmlPath,
                                           int startPage, int endPage,
                                           const char16_t* toUnicodeDir, int formulaFlag,
                                           int maxPages, int* translationCode,
                                           MarkupSink* pages);
// Adds the text-line XML (one "Pages" element) after the current element of the caller's
// document. 0, -1 for a null document object, or -2 (scanned).
TESSEL_API int ZPDF2TextLineWithFileHandle(void* doc, CMarkup* xml, int startPage, int endPage,
                                           int formulaFlag);
// As ZPDF2TextLineLocal, on the caller's document: 0, -1 or -2.
TESSEL_API int ZPDF2TextLineWithFileHandle2(void* doc, const char* outXmlPath, int startPage,
                                            int endPage, int formulaFlag);

// --- section XML and plain text ---

// Section XML of the caller's document: 0, -1 or -2.
TESSEL_API int ZPDF2ParagraphWithHandle(void* doc, const char* outXmlPath, int startPage,
                                        int endPage, int formulaFlag);
// Section XML. Also points the levelled logger at "zpdf.log" in TesselPrivateTempDir() for the
// rest of the process, leaving its level as it was. 0, -1 or -2.
TESSEL_API int ZPDF2Section(const char* pdfPath, const char* outXmlPath, int startPage, int endPage,
                            int formulaFlag);
// Plain text (GBK, CR LF after every section). 0, -1 or -2.
TESSEL_API int ZPDF2TEXT(const char* pdfPath, const char* outTextPath, int startPage, int endPage,
                         int formulaFlag);

// --- translation test ---

// 0 allowed; 1 scanned; 2 more pages than maxPages; 3 does not open; 6 mainly Chinese text;
// 7 no text. The text, scan and language checks look at startPage..endPage, the page limit at
// the whole document. Starts and stops the engine.
TESSEL_API int IsTranslationAllowed(const char* pdfPath, int maxPages, int startPage, int endPage);
// The same checks over the whole of the caller's document; 3 for a null handle.
TESSEL_API int IsTranslationAllowedWithHandle(void* doc, int maxPages);

// --- catalog ---

// The table of contents the extractor finds, as one level of outline nodes linked through next
// (kind 0, no child, no destination text). The caller frees every node with free(). Null when
// the document does not open, is scanned or has no catalog. Switches formula recognition on.
TESSEL_API DocoraCatalogNode* ZPDF2Catalog1(const char* pdfPath);
// Writes the catalog XML ("catalog" with "item-count", "items", "item") to outXmlPath; with
// saveLayout also the text-line XML as "pdf_resutl.xml" in the current folder. 0; -1 or -2 from
// the layout step (-1 also when the file cannot be written); the extractor's non-zero code.
TESSEL_API int ZPDF2Catalogs(const char* pdfPath, const char* outXmlPath, int startPage,
                             int endPage, int saveLayout, int formulaFlag);

// --- selection joiner (api/selectparagraph.h) ---

// A new string the caller releases with makeSelectParagrahRelease; null when memory runs out.
TESSEL_API char16_t* makeSelectParagrah(const char16_t* text, const int* lineRects, int lineCount);
TESSEL_API void makeSelectParagrahRelease(char16_t* text);
