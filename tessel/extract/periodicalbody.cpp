// Abstract, keywords, keyword occurrences and links of an article. The searches are not written
// yet: until then the workers find nothing.
#include "extract/workers.h"

namespace EXTRACT_NS {

int32_t extractPeriodicalAbstract(CMarkup&, LongTextItem&, TextPosition, int32_t) {
    return 0;
}

#if EXTRACT_FOR_HARROW
int32_t extractPeriodicalKeywords(CMarkup&, LongTextItem&, std::vector<TextItem>&) {
    return -1;
}
#else
int32_t extractPeriodicalKeywords(CMarkup&, LongTextItem&, std::vector<TextItem>&, int32_t) {
    return -1;
}
#endif

int32_t findInnerKeywords(CMarkup&, const std::vector<TextItem>&, std::vector<TextItem>&) {
    return 0;
}

int32_t extractHrefs(CMarkup&, std::vector<TextItem>&) {
    return 0;
}

} // namespace EXTRACT_NS
