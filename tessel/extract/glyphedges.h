// A layout file held in a smaller form while a whole document is loaded for extraction: each
// word's `chars` element takes its glyphs' left edges as one attribute (`lefts`, the values
// space-separated as they were written) in place of a `char` element per glyph, which the
// reading of the edges is the only one to look at, and the words keep only the attributes that
// are read. A long paper's file then loads into a fraction of the memory.
#pragma once

#include "extract/extractbuild.h"

#include <cstddef>
#include <string>
#include <vector>

namespace EXTRACT_NS {

// Rewrites the text-line XML text in place (as CMarkup::Load's rewrite) and returns its new
// size, never larger. A `chars` element is rewritten only when its children are all glyphs
// (`<char .../>`) with a plain number as left edge; a `word` start tag loses its `id`, `count`
// and `wordType`. Both only where every attribute of the tags is plain (name="value", each
// after a blank), so that a tag a parse would stop at stays; and only in a file that holds no
// comment or CDATA section. Anything else stays as it was.
size_t compactLayoutText(char* data, size_t size);
// The same rewrite for a run that never reads the glyphs: each `chars` element compactLayoutText
// would rewrite is taken out whole, with the blanks between it and the tag before.
size_t compactLayoutTextWithoutGlyphs(char* data, size_t size);

// The name of the attribute that holds a rewritten element's edges.
constexpr const char* kCompactEdges = "lefts";

// The edges of a rewritten `chars` element from its attribute, read as each glyph's would be.
void readCompactEdges(const std::string& lefts, std::vector<double>& edges);

} // namespace EXTRACT_NS
