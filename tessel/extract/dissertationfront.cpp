// Title, authors and abstract of a dissertation. The searches are not written yet: until then
// the workers find nothing.
#include "extract/workers.h"

namespace EXTRACT_NS {

int32_t extractDissertationTitle(CMarkup&, TextItem&, TextItem&) {
    return -1;
}

#if EXTRACT_FOR_HARROW
int32_t extractDissertationAuthors(CMarkup&, std::vector<TextItem>&, const TextPosition&) {
    return 0;
}

int32_t extractDissertationAbstract(CMarkup&, LongTextItem&) {
    return 0;
}
#else
int32_t extractDissertationAuthors(CMarkup&, std::vector<TextItem>&, std::vector<TextItem>&,
                                   const TextPosition&) {
    return 0;
}

int32_t extractDissertationAbstract(CMarkup&, LongTextItem&, int32_t) {
    return 0;
}
#endif

} // namespace EXTRACT_NS
