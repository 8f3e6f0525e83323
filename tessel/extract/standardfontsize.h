// The font sizes of a document: the largest, and the body size that carries the most text.
// Headings of an article are judged against these two. Nothing here throws except
// std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"

#include <vector>

class CMarkup;

namespace EXTRACT_NS {

struct LayoutPage;

// Counts the text of every word by its font size, page by page, until one size has carried more
// than 5000 characters (the body size is certain by then). maxSize becomes the largest size
// when that is larger than the value passed in; bodySize the size with the most text (the
// smaller on a tie). Without words, or without Pages, both stay as passed in.
void findStandardFontSize(CMarkup& layout, float& maxSize, float& bodySize);
// The same over the document's pages read already (readLayoutPages).
void findStandardFontSize(const std::vector<LayoutPage>& pages, float& maxSize, float& bodySize);

} // namespace EXTRACT_NS
