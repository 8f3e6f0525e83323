// Document classification: the language of a layout (text-line) XML document and the kind of
// academic paper it is. The extractor works only on recognised papers; the two tests joined
// also answer whether a document suits extraction at all.
//
// The tests read the loaded document only (Pages > Page with pageNum > text with id, text and a
// rect child, and line items), start from the top and leave the document at its top level.
// Malformed numbers read as 0. Nothing here throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"

#include <cstdint>
#include <string>

class CMarkup;

namespace EXTRACT_NS {

// 1 Chinese (at least 10 text items of the pages numbered up to 10 begin with an ideograph),
// 2 English, -1 when the document has no Pages element.
int32_t DocumentOfLanguage(CMarkup& layout);

// 0 not a recognised paper, 1 periodical article, 2 dissertation (degree thesis, a long
// document, or one with a table of contents), -1 without Pages. English documents are told apart
// by length only.
int32_t DocumentOfType(CMarkup& layout, int32_t language);

// A journal volume or issue line: 第12卷, 2019年第3期, ... Vol. 5, 40(3).
bool isVolumeIssueText(std::u16string text);

// 0 when the layout XML file at path (UTF-8) is a Chinese paper of a recognised kind; -1
// otherwise, also when the file does not load.
int32_t isCanBeExtract(std::string path);
// The same test on a loaded document.
int32_t isCanBeExtractDoc(CMarkup& layout);

} // namespace EXTRACT_NS
