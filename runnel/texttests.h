// The two small tests runnel runs on tessel's text-line XML (Pages > Page pageNum > text with a
// `text` attribute). Both start from the top of the document and never fail on odd input: a
// pageNum that is not a number reads as 0.
#pragma once

#include <string>

class CMarkup;

namespace runnel {

// 1 when the first pages hold more than half as many CJK ideographs (U+4E00-U+9FFF) as ASCII
// letters, else 0; -1 without Pages. Pages numbered above 10 are not read, nor the last page of
// a document of more than one page.
int isChineseText(CMarkup& textLines, int pageCount);
// The same for a text-line file, of which only those first pages are read.
int isChineseTextFile(const std::string& textLinesPath, int pageCount);
// Whether a text-line file reads as well-formed XML, read a page at a time.
bool isWellFormedPagesFile(const std::string& textLinesPath);

// 1 when a text line of page 1 contains the online-first stamp "网络首发", else 0; -1 without
// Pages.
int hasOnlineFirstMark(CMarkup& textLines);
// The same for a text-line file read a page at a time; -1 also when it cannot be read or is
// malformed anywhere (as a file that does not load).
int hasOnlineFirstMarkFile(const std::string& textLinesPath);

} // namespace runnel
