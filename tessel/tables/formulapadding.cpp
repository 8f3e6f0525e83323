// Padding of the formula candidates: a margin on the left that depends on where the formula
// stands, and room to the right, above and below up to the nearest neighbouring item.
#include "tables/formuladetector.h"

#include "model/pdfpage.h"

#include <algorithm>
#include <cmath>

// The left edge is settled first, then the right, then top and bottom. PadTopAndBottom picks its
// neighbours by the x range that the earlier passes have left, so changing the order changes which
// items count.
void CFormulaDetector::AdjustCandidateRects(const std::vector<CPDFPage*>& pages) {
    // The first non-null page gives the width for the candidates of all pages. With no page W is
    // 0, and the 0.45 test below cannot hold.
    const auto first = std::find_if(pages.begin(), pages.end(),
                                    [](const CPDFPage* page) { return page != nullptr; });
    const double W = first == pages.end() ? 0.0 : (*first)->m_width;
    for (auto& c : m_candidates)
        c->rect.x1 -= 1.0;
    for (auto& c : m_candidates) {
        CPDFRect& r = c->rect;
        const double w = r.x2 - r.x1;
        const double h = r.y2 - r.y1;
        // Each test sees the edge as the previous one left it. With W = 600, x1 = 100 becomes 89,
        // then 78, while x1 = 65 becomes 54 and misses the second shift.
        if (r.x1 >= 25.0 && 0.45 * W >= r.x1)
            r.x1 -= 11.0;
        if (r.x1 > 60.0)
            r.x1 -= 11.0;
        if (w >= 320.0 && h >= 250.0)
            r.x1 -= 11.0;
    }
    for (auto& c : m_candidates)
        if (c->rect.x1 - 0.5 * W > 20.0)
            c->rect.x1 -= 10.0;
    for (auto& c : m_candidates)
        PadRight(*c);
    for (auto& c : m_candidates)
        PadTopAndBottom(*c);
}

void CFormulaDetector::PadRight(FormulaItem& candidate) const {
    CPDFRect& r = candidate.rect;
    double gap = 20.0;
    for (const FormulaItem* t : m_allItems) {
        if (t->page != candidate.page)
            continue;
        const CPDFRect& q = t->rect;
        // The third case catches an item taller than the candidate, whose top and bottom both lie
        // outside its range.
        const bool sameLine = (q.y1 >= r.y1 - 1.0 && r.y2 + 1.0 >= q.y1) ||
                              (q.y2 >= r.y1 - 1.0 && r.y2 + 1.0 >= q.y2) ||
                              (r.y1 >= q.y1 && q.y2 >= r.y2);
        if (!sameLine || !(q.x2 > r.x2))
            continue;
        const double d = std::fabs(r.x2 - q.x1);
        gap = std::min(gap, d);
        if (d < 9.0)
            return; // a close neighbour: the edge stays
    }
    // gap lies between 9.0 and 20.0 here, so the edge moves by 7.5 to 18.5 and stops 1.5 short of
    // a neighbour 12.0 away.
    r.x2 += gap - 1.5;
}

void CFormulaDetector::PadTopAndBottom(FormulaItem& candidate) const {
    CPDFRect& r = candidate.rect;
    double up = 6.3;
    double down = 6.3;
    for (const FormulaItem* t : m_allItems) {
        if (t->page != candidate.page)
            continue;
        const CPDFRect& q = t->rect;
        const bool sameColumn = (q.x1 >= r.x1 - 0.9 && r.x2 + 0.9 >= q.x1) ||
                                (q.x2 >= r.x1 - 0.9 && r.x2 + 0.9 >= q.x2) ||
                                (r.x1 >= q.x1 && q.x2 >= r.x2);
        if (!sameColumn)
            continue;
        const double dUp = std::fabs(r.y1 - q.y2);
        up = std::min(up, dUp);
        if (dUp < 0.09) {
            r.y2 += down - 2.0;
            return;
        }
        const double dDown = std::fabs(r.y2 - q.y1);
        down = std::min(down, dDown);
        if (dDown < 2.0) {
            r.y1 -= up - 0.05;
            return;
        }
    }
    // Nearer items have returned above, so up is at least 0.09 and down at least 2.0, and neither
    // edge moves inwards.
    r.y1 -= up - 0.05;
    r.y2 += down - 2.0;
}
