// The pass between the dispatchers and the section writers: sections of the document's language
// that were found without a position (or not found at all) borrow one from a neighbouring
// section, so that a reader can still jump to them.
#pragma once

#include "extract/extractbuild.h"

namespace EXTRACT_NS {

class Harrow;

// Texts that stayed empty lose their rectangles first. Then, for language 1 (Chinese slots) or
// 2 (English slots): a title without a rectangle takes the first one of the first author, the
// abstract or the first keyword; with a title in place, a missing author, abstract or keyword
// entry is added (empty text) at the title's or the abstract's first rectangle. A source entry
// without rectangles supplies nothing. Never fails.
void completeAnchors(Harrow& harrow);

} // namespace EXTRACT_NS
