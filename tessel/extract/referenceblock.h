// Finding the reference list in the layout XML and cutting it into its numbered entries, and
// collecting the small bracketed citation marks of the body text.
//
// A list starts at a short heading line that reduces to 参考文献, References or REFERENCES; its
// entries open with '[' or '［' and run over the following lines until the next one opens. The
// body before the heading is read word by word: words in a smaller font than the entries that
// form [3], [2-5] or [3,5] become citation marks. Missing rect or fontInfo children print their
// note and read as zero, so malformed input never loses the walk's place. None of this throws
// except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"

#include <cstdint>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

// Position of the reference heading ((0, 0) when there is none) and the font size of the first
// word of the first bracketed line after it (0 when there is none). 0, or -1 without Pages.
int32_t findReferencesPosition(CMarkup& layout, TextPosition& heading, float& fontSize);

// Takes one text item after the heading; the document is positioned on that text element.
// state is 0 while no entry is open and 1 while `open` holds one; closed entries go to `entries`.
void collectReferenceLine(CMarkup& layout, std::vector<TextItem>& entries, TextItem& open,
                          TextPosition line, int32_t& state);

// Takes the words of one text item at or before the heading; the document is positioned inside
// that item's words element.
void collectCitationMarks(CMarkup& layout, std::vector<TextItem>& marks, float referenceFontSize,
                          TextPosition line);

} // namespace EXTRACT_NS
