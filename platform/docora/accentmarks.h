// Accents drawn as glyphs of their own. TeX sets \'e as a spacing acute placed over an e (drawn
// before it, or after it, raised over a capital), and the engine reads "´e"; the mark is joined
// with the letter it sits on into one character: the composed one where Unicode has it ("é"),
// else the letter followed by the combining mark ("x̄"). The result keeps the letter's box,
// font and place in the line, so search hits, selections and the raw page's words read and
// cover the letter. A mark over no letter stays as it is.
#pragma once

#include "textmodel.h"

namespace docora {

// Joins the marks of model's horizontal lines with their letters, in place; a space the engine
// put between a mark and the letter before or after it goes with the mark, and a line left
// without characters is dropped. A page without such marks is left untouched. Throws only
// std::bad_alloc.
void composeAccentMarks(TextModel& model);

// The combining mark a spacing accent stands for (U+00B4 gives U+0301, U+00B8 U+0327); 0 for
// any other character.
char32_t combiningMarkOf(char32_t c);

} // namespace docora
