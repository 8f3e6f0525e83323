// Continued sections: marking a text section that carries on the paragraph of the text section
// before it, in the next column of the same page or at the top of the next page (m_con).
// Only m_con (and the two column edges) change; nothing is allocated or owned.
#pragma once

#include "model/pdfrect.h"

#include <cstddef>
#include <vector>

class CPDFPage;
class CPDFSection;

// Sets leftColumnRight and rightColumnLeft (the right edge of the left column and the left edge
// of the right column, around the middle of bound), then marks every text section that
// continues the text section right before it. With no sections nothing changes.
void MarkContinuedSectionsInPage(const CPDFRect& bound, std::vector<CPDFSection*>& sections,
                                 double& leftColumnRight, double& rightColumnLeft);

bool IsContinuedInPage(const CPDFSection& previous, const CPDFSection& next,
                       double leftColumnRight, double rightColumnLeft);

// What the next page's first section is compared with: the last section of a laid-out page.
// It outlives the page, so pages can be written and destroyed one at a time.
struct PageTail {
    bool text = false; // the page ends with a text section (false for a page without sections)
    size_t lines = 0;
    CPDFRect lastLine;   // its last line
    CPDFRect lineBefore; // the line before it, when there is one
};
PageTail TailOfPage(const CPDFPage& page);

// Marks the first section of page when it is a text section running on from tail.
void MarkContinuedFrom(const PageTail& tail, CPDFPage& page);

// For pages already laid out, in page order: marks the first section of a page when it and the
// last section of the page before are text sections and the paragraph runs on. Null pages and
// pages without sections break the chain.
void MarkContinuedSections(const std::vector<CPDFPage*>& pages);

bool IsContinuedAcrossPages(const PageTail& last, const CPDFSection& first);
