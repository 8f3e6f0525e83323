// Raw page records of entry 334 for layout analysis: words (split at blanks, line ends and font
// changes), paths and images of one page, in one malloc'ed block that freeRawPage releases.
#pragma once

#include "document.h"

struct DocoraPageRec;

namespace docora {

// The page's record; throws on failure (nothing leaks).
DocoraPageRec* buildRawPage(Document& doc, int page);
// Frees the record and everything it points to; nullptr is accepted.
void freeRawPage(DocoraPageRec* rec);

} // namespace docora
