// Reference lists. The search for the list and its cutting into entries is not written yet:
// until then both workers find nothing.
#include "extract/workers.h"

namespace EXTRACT_NS {

int32_t extractDissertationReferences(CMarkup&, std::vector<ReferenceItem>&) {
    return -1;
}

int32_t extractPeriodicalReferences(CMarkup&, std::vector<ReferenceItem>&) {
    return -1;
}

} // namespace EXTRACT_NS
