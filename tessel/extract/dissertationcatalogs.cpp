// Table of contents of a dissertation. The passes over the contents pages are not written yet:
// until then the dispatcher finds nothing.
#include "extract/harrow.h"
#include "extract/layoutaccess.h"

namespace EXTRACT_NS {

int32_t Harrow::getDissertationCatalogs(CMarkup& layout) {
    prepareDissertationField();
    catalogs.clear();
    getPageSize(layout, oriWidth, oriHeight);
    return catalogs.empty() ? -1 : 0;
}

} // namespace EXTRACT_NS
