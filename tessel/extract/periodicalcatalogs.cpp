// Table of contents of an article. The walk is not written yet: until then the workers find
// nothing.
#include "extract/workers.h"

namespace EXTRACT_NS {

int32_t extractPeriodicalCatalogs_Ch(CMarkup&, std::vector<CatalogItem>&, TextPosition, int32_t) {
    return 0;
}

int32_t extractPeriodicalCatalogs_En(CMarkup&, std::vector<CatalogItem>&, TextPosition, int32_t) {
    return 0;
}

} // namespace EXTRACT_NS
