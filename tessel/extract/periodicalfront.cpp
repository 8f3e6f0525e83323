// Title and authors of an article. The searches are not written yet: until then the workers
// find nothing.
#include "extract/workers.h"

namespace EXTRACT_NS {

int32_t extractPeriodicalTitle(CMarkup&, TextItem&, TextPosition, TextPosition&, int32_t) {
    return 0;
}

int32_t extractPeriodicalAuthors(CMarkup&, TextItem&, std::vector<TextItem>&, const ExtractRect&) {
    return 0;
}

} // namespace EXTRACT_NS
