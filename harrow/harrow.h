// harrow's exported C interface. Documents passed by pointer stay the caller's: the library
// neither loads, saves nor frees them. Nothing here throws: running out of memory in an export
// gives its failure value (-1, false, or null for the feed), its output possibly changed.
//
// Narrow paths are in the platform's encoding (UTF-8 on Linux). Result codes: 0 done; -1 the
// input does not load, holds no pages, or the result file cannot be written (callers take 0 to
// mean "file written"); -2 not a paper the extractor works on.
#pragma once

#include <string>

class CMarkup;
class MarkupSink;

#define HARROW_EXPORT extern "C" __attribute__((visibility("default")))

// Full-text paragraphs of a loaded text-line document, appended to `output`: inside its first
// top-level `Extract` (added when missing), after that element's existing children, as
// `FullTextParagraphs` > `Paragraphs`... With `normalise` 1 full-width ASCII forms and
// ideographic spaces become plain ASCII. 0, or -1 when memory runs out.
HARROW_EXPORT int ExtractPDFTextByCMarkup(CMarkup* textLines, CMarkup* output, int normalise);
// The same for a text-line XML file, written straight to resultPath: `document` (the result so
// far) with the paragraphs appended as ExtractPDFTextByCMarkup appends them, the file read and
// the result written a page at a time so that neither is held whole. The file at resultPath is
// replaced only when all went well; -1 (document possibly changed) when the text-line file
// cannot be read or is malformed or the result cannot be written, else 0.
HARROW_EXPORT int WriteFullTextParagraphsFromTextLineFile(const char* textLinesPath,
                                                          CMarkup* document,
                                                          const char* resultPath, int normalise);

// Full-text paragraph XML of a whole PDF: tessel's text-line XML goes through a temporary file
// in the current folder, which is removed afterwards; full-width forms are normalised. The
// elapsed processor time goes to tessel's log as a debug line. 0, or -1 (no output file then;
// also for a null path, which makes no temporary file).
HARROW_EXPORT int ZPDF2XML_FullTextParagraph(const char* pdfPath, const char* outXmlPath);
// The same for startPage..endPage (tessel's range rules: 0/0 is the whole document) with the
// normalise flag of ExtractPDFTextByCMarkup. When tessel fails, the temporary file is left
// behind and -1 returned.
HARROW_EXPORT int ExtractPDFText(const char* pdfPath, const char* outXmlPath, int startPage,
                                 int endPage, int normalise);

// --- bibliographic extraction (field bits: 1 title, 2 authors, 4 abstract, 8 keywords,
// 16 references, 32 catalogs, 64 links) ---

// Extracts the requested fields of a loaded text-line document into `result`, replacing an
// `Extract` element of an earlier run. Always writes `Extract`: the empty-section form with -1
// (no Pages) or -2 (not a paper, or an English dissertation), else the sections of the
// requested bits and 0, also when nothing was found. -1 for a null document.
HARROW_EXPORT int HarrowAuxReadingInfos2(CMarkup* textLines, CMarkup* result, int fieldBits);
// As HarrowAuxReadingInfos2 on textLinesPath loaded (a file that does not load is an empty
// document), the file read a page at a time: a document that is not extracted is never held
// whole, nor is a dissertation unless its references or links are asked for. -1 for a null
// argument.
HARROW_EXPORT int HarrowAuxReadingInfosFromFile(const char* textLinesPath, CMarkup* result,
                                                int fieldBits);
// HarrowAuxReadingInfosFromFile fed the text-line pages as the layout step writes them (the
// sink takes each `Page` element at the top level, as ZPDF2TextLineLocalWithPages plays them),
// so that nobody reads and parses the file again. Create gives the sink; once the layout step
// has returned, Result says true with result written as HarrowAuxReadingInfosFromFile on the
// file would write it, or false, result untouched, for a periodical article or when no page
// came: HarrowAuxReadingInfosFromFile then. Destroy frees the sink (null is ignored).
// ExpectPages, before the first page, tells the document's page count: an English document
// longer than an article is then not held while its pages are counted.
HARROW_EXPORT MarkupSink* HarrowAuxReadingFeedCreate(int fieldBits);
HARROW_EXPORT void HarrowAuxReadingFeedExpectPages(MarkupSink* feed, int pages);
HARROW_EXPORT bool HarrowAuxReadingFeedResult(MarkupSink* feed, CMarkup* result);
// HarrowAuxReadingInfosFromFile's code and result on textLinesPath, the file of the pages the
// feed was given, taking what the feed found: a periodical article is extracted from the pages
// it held (its file is read, without being classified again, only when its references or links
// are asked for, or for an English one whose pages were not held). -1 for a null argument.
HARROW_EXPORT int HarrowAuxReadingFeedResultFromFile(MarkupSink* feed, const char* textLinesPath,
                                                     CMarkup* result);
HARROW_EXPORT void HarrowAuxReadingFeedDestroy(MarkupSink* feed);
// The path form: loads textLinesPath, extracts as above and saves the result document to
// resultPath whatever was found. -1 and no file when the input does not load; -1 when the
// save fails.
HARROW_EXPORT int HarrowAuxReadingInfos(std::string textLinesPath, std::string resultPath,
                                        int fieldBits);

// True when the text-line document is a Chinese periodical article or dissertation, the papers
// the extractor works on; false otherwise, also for a file that does not load or a null input.
HARROW_EXPORT bool IsExtractAuxReadingAllowed(const char* textLinesPath);
HARROW_EXPORT bool IsExtractAuxReadingAllowed2(CMarkup* textLines);

// --- note package ---

// The extractor's result element `Extract` as an annotation package: a highlight item per
// keyword occurrence, a link item per reference (harrow's build of the writer, which never
// logs). The document form builds into `package` at its current position; -1 when `result` has
// no top-level `Extract` or a pointer is null. The path form saves the package: -1 and no file
// when the input does not load or has no `Extract`; -1 when the save fails.
HARROW_EXPORT int ZCreateAutoIndexXML2(CMarkup* result, CMarkup* package);
HARROW_EXPORT int ZCreateAutoIndexXML(std::string resultPath, std::string packagePath);
