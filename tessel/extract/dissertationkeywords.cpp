// Keywords of a dissertation. The search is not written yet: until then the worker finds
// nothing.
#include "extract/workers.h"

namespace EXTRACT_NS {

#if EXTRACT_FOR_HARROW
int32_t extractDissertationKeyWords(CMarkup&, std::vector<TextItem>&, TextPosition) {
    return -1;
}
#else
int32_t extractDissertationKeyWords(CMarkup&, std::vector<TextItem>&, TextPosition, int32_t) {
    return -1;
}
#endif

} // namespace EXTRACT_NS
