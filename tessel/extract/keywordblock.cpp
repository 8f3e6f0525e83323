#include "extract/keywordblock.h"

#include "extract/frontwords.h"

namespace EXTRACT_NS {

void keywordsOfBlock(std::vector<TextItem>& keywords, std::u16string& text, int32_t firstHead,
                     const std::function<int32_t(std::u16string_view)>& headLength,
                     const TextItem& rects, [[maybe_unused]] int32_t language) {
    for (int32_t n = firstHead; n > 0; n = headLength(text))
        stripCueHead(text, n);
#if EXTRACT_FOR_HARROW
    splitKeywords(keywords, text, rects);
#else
    splitKeywords(keywords, text, rects, language);
#endif
}

} // namespace EXTRACT_NS
