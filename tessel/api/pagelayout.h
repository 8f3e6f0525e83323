// The layout pass of one export call and the teardown of its pages.
//
// The page vector belongs to the export driver. RunPageLayout works on the caller's thread and
// reports nothing; DestroyPages frees every page (and every element it owns).
#pragma once

#include <vector>

class CPDFPage;

// Process-wide: off at load; an export asked for formulas switches it on for the rest of the
// process. Read only by RunPageLayout.
extern bool g_formulaFlag;

// PrepareData(flags) on every page, then table recognition over all pages, then formula
// recognition when g_formulaFlag is on, then ProcessLayout on every page: so every page's words
// and images are final before recognition looks at any page, and its tables, formulas and
// header limit are in place before its own later steps run. Null entries are passed over.
void RunPageLayout(std::vector<CPDFPage*>& pages, int flags);

// Clears and frees every non-null page, then empties the list.
void DestroyPages(std::vector<CPDFPage*>& pages);
