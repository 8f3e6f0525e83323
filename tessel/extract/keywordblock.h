// The last step of both keyword workers (periodical and dissertation): a keyword block's joined
// text, its heads cut off, split into keywords. Each worker finds its block and measures its
// heads in its own way; what is done with the block after that is the same.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace EXTRACT_NS {

// Cuts the heads off the start of text, the first firstHead units long and each further one as
// headLength measures the text left, then appends the keywords of the rest to keywords, each
// with the rectangles of rects. language is read by tessel's build only (see splitKeywords).
void keywordsOfBlock(std::vector<TextItem>& keywords, std::u16string& text, int32_t firstHead,
                     const std::function<int32_t(std::u16string_view)>& headLength,
                     const TextItem& rects, int32_t language);

} // namespace EXTRACT_NS
