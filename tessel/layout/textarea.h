// The text area of a page as the reading order sees it: the x range its columns of text fill and
// the gutters between those columns, worked out from the page's bases.
//
// The area is where most of the page's text stands, measured as the height of bases over each
// x, so that one long line reaching into the margin, a column wider than its neighbour or a few
// notes in a side margin do not move it. Pure; never throws except std::bad_alloc.
#pragma once

#include "model/pdfrect.h"

#include <utility>
#include <vector>

class CPDFBase;

struct TextArea {
    double left = 0.0;
    double right = 0.0;
    // Strips between columns that stand side by side, left to right: far less text stands over
    // them than over the columns on both sides. Empty on a page of one column.
    std::vector<std::pair<double, double>> gutters;

    double Middle() const { return (left + right) * 0.5; }
    // r is a centred line across the columns: the middle of the area lies in the middle half of
    // r, and on a page of columns r spans a gutter (a column's own block never does).
    bool IsCentredAcross(const CPDFRect& r) const;
    // r stands in the left margin, outside the area: it ends where the area starts, and it is
    // narrower than a third of the area (no column of its own).
    bool IsInLeftMargin(const CPDFRect& r) const;
};

// The text area of bases (ruling and gap lines left out; all of them when nothing else is
// there). Bases with a coordinate that is not finite are left out.
TextArea FindTextArea(const std::vector<CPDFBase*>& bases);
