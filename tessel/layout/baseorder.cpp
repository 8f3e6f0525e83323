#include "layout/baseorder.h"

#include "layout/boundedsort.h"
#include "layout/geometry.h"
#include "layout/pagebounds.h"
#include "layout/textarea.h"
#include "model/pdfbase.h"
#include "model/textutil.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <utility>

namespace {

// The precedence relation by key (position in ascending id): the bases each base precedes,
// how many of the bases that precede it are still to be placed, how many of those are its side
// heads in the left margin (HoldsAsSideHead), and how many it follows only as a note in the
// margin (OrderInBand).
struct Graph {
    struct Edge {
        size_t to;
        bool sideHead;   // from is to's side head in the margin
        bool marginNote; // to, a note in the margin, follows from for that rule alone
    };
    std::vector<std::vector<Edge>> succ;
    std::vector<size_t> predLeft;
    std::vector<size_t> sideHeadPredLeft;
    std::vector<size_t> marginPredLeft;
};

// For each position of sorted, the greatest bottom (y2) of the bases up to it, a NaN counting as
// the greatest. Every base before the first position whose value is not above a band's top
// ends above the band, so a walk of the band can start there.
std::vector<double> ReachedBottoms(const std::vector<CPDFBase*>& sorted) {
    std::vector<double> reached;
    reached.reserve(sorted.size());
    double lowest = -std::numeric_limits<double>::infinity();
    for (const CPDFBase* base : sorted) {
        const double y2 = base->rect.y2;
        lowest = std::isnan(y2) ? std::numeric_limits<double>::infinity() : std::max(lowest, y2);
        reached.push_back(lowest);
    }
    return reached;
}

// How a pair stands by the band rule: a precedes b, b precedes a, or neither.
enum class BandOrder { kNone, kAFirst, kBFirst };

// A base no taller than a few short lines: an entry of a row set across the columns (an author's
// name over its affiliation), not a stretch of a column.
constexpr double kRowEntryHeight = 80.0;
// ... and narrower than this share of the column beside it, whose lines run its whole width.
constexpr double kRowEntryWidthShare = 0.7;
// A column of running text is this wide at least; a figure's labels, a table's cells, an
// equation's lines are narrower.
constexpr double kRunningColumnWidth = 150.0;

// An entry of a row is short and narrow beside a column a of running text.
bool IsEntryShape(const CPDFRect& r, const CPDFRect& ra) {
    return r.GetHeight() <= kRowEntryHeight && r.GetWidth() < kRowEntryWidthShare * ra.GetWidth();
}

// The spans [x1, x2] of r and of s share a strip of a point or more.
bool SharesXRange(const CPDFRect& r, const CPDFRect& s) {
    return std::min(r.x2, s.x2) - std::max(r.x1, s.x1) >= 1.0;
}

// The pieces of a row's entry stand this close under each other at most (a name over its
// affiliation).
constexpr double kStackGap = 6.0;

// b's entry stands at the head of its column: between the entry's top (the pieces stacked over
// b) and the last base above it that reaches over both a's and b's columns (a title across the
// gutter), nothing stands over b's x range alone. A cell of a table, a label in a figure, a head
// further down a column has its column's own lines above it.
bool HeadsItsColumn(const CPDFRect& ra, const CPDFRect& rb, const std::vector<CPDFBase*>& all) {
    double top = rb.y1;
    for (bool grew = true; grew;) {
        grew = false;
        for (const CPDFBase* other : all) {
            const CPDFRect& r = other->rect;
            if (r.y1 < top && r.y2 <= top + 2.0 && r.y2 >= top - kStackGap &&
                SharesXRange(r, rb) && !SharesXRange(r, ra) && IsEntryShape(r, ra)) {
                top = r.y1;
                grew = true;
            }
        }
    }
    double ceiling = -std::numeric_limits<double>::infinity();
    for (const CPDFBase* other : all) {
        const CPDFRect& r = other->rect;
        if (r.y2 <= top + 1.0 && SharesXRange(r, ra) && SharesXRange(r, rb))
            ceiling = std::max(ceiling, r.y2);
    }
    for (const CPDFBase* other : all) {
        const CPDFRect& r = other->rect;
        if (r.y2 <= top + 1.0 && r.y1 >= ceiling - 1.0 && SharesXRange(r, rb) &&
            !SharesXRange(r, ra))
            return false;
    }
    return true;
}

// b, to the right of a and starting above it, is (the top of) an entry of a row across the
// columns whose last lines reach down beside a's first: b and the entry's pieces stacked under
// it (a name over its affiliation) are short and narrow, and b's top is level with that of
// another short base that stands above a in a's column (the row's entry on a's side), a being
// a column of running text. b's entry heads its column, nothing but text stands beside it, and
// that column's running text, as wide as a's lines, goes on under it beside a. Such a row is
// read before the columns under it, as a title across the gutter is. A row of a table, a
// contents page's page numbers, a listing's line numbers stand under lines of their own column
// or have no running text under them; a figure's labels have its picture beside them.
bool IsRowEntryAbove(const CPDFRect& ra, const CPDFBase* b, const std::vector<CPDFBase*>& all) {
    const CPDFRect& rb = b->rect;
    if (b->type != kPDFTypeText || !(rb.y1 < ra.y1) || !(rb.x1 >= ra.x2) ||
        !IsEntryShape(rb, ra) || ra.GetWidth() < kRunningColumnWidth)
        return false;
    bool levelOnASide = false;
    for (const CPDFBase* other : all) {
        const CPDFRect& r = other->rect;
        if (std::fabs(r.y1 - rb.y1) <= 2.0 && r.GetHeight() <= kRowEntryHeight &&
            r.y2 <= ra.y1 + 1.0 && SharesXRange(r, ra)) {
            levelOnASide = true;
            break;
        }
    }
    if (!levelOnASide)
        return false;
    // The entry's bottom: the pieces stacked under b, each starting within a line's gap.
    double bottom = rb.y2;
    for (bool grew = true; grew;) {
        grew = false;
        for (const CPDFBase* other : all) {
            const CPDFRect& r = other->rect;
            if (r.y2 > bottom && r.y1 >= bottom - 2.0 && r.y1 <= bottom + kStackGap &&
                r.x1 < rb.x2 && r.x2 > rb.x1 && IsEntryShape(r, ra)) {
                bottom = r.y2;
                grew = true;
            }
        }
    }
    if (bottom < ra.y1 + 4.0 || !HeadsItsColumn(ra, rb, all))
        return false;
    // A picture or rule beside the entry makes it a figure's labels.
    for (const CPDFBase* other : all) {
        const CPDFRect& r = other->rect;
        if (other->type != kPDFTypeText && r.x1 >= ra.x2 && r.y1 < bottom && r.y2 > rb.y1)
            return false;
    }
    return std::any_of(all.begin(), all.end(), [&](const CPDFBase* other) {
        const CPDFRect& r = other->rect;
        return other->type == kPDFTypeText && r.y1 >= bottom - 2.0 && r.y1 < ra.y2 &&
               SharesXRange(r, rb) && r.x1 >= ra.x2 &&
               r.GetWidth() >= kRowEntryWidthShare * ra.GetWidth();
    });
}

// IsLeftOfInBand, and the one case it leaves out: a centred line b across the columns (see
// TextArea::IsCentredAcross; no column's own block) with a wholly below it and to its left.
// There a stands to b's left only when a's column goes on up beside b (a base over a's x range
// that shares rows with b); otherwise b, higher up with nothing at its side, is read first. A
// centred title thus comes before a short head placed at the left margin just under it, while a
// left column that starts lower than the right one is still read first, whatever the widths of
// the columns. With reached (ReachedBottoms of all), the walk of the band skips the bases that
// end above it.
BandOrder LeftInBand(const CPDFBase* a, const CPDFBase* b, const std::vector<CPDFBase*>& all,
                     const TextArea& area, const std::vector<double>* reached) {
    const CPDFRect& ra = a->rect;
    const CPDFRect& rb = b->rect;
    if (ra.x2 > rb.x1 && ra.x2 - rb.x1 >= 4.0)
        return BandOrder::kNone;
    if (rb.x1 >= ra.x2 && ((rb.y1 <= ra.y1 && ra.y2 <= rb.y2) || (ra.y1 <= rb.y1 && rb.y2 <= ra.y2)))
        return BandOrder::kAFirst;
    if (IsRectIntersect(ra, rb))
        return rb.CenterX() >= ra.CenterX() ? BandOrder::kAFirst : BandOrder::kNone;
    // The other bases of their band, in order: one that bridges the gap between a and b ends
    // the test; the rest, chained into one span from the first of them, must not cover the gap.
    // Called for every pair of bases, so the span is kept as it goes rather than in a list.
    const double top = std::min(ra.y1, rb.y1);
    const double bottom = std::max(ra.y2, rb.y2);
    // Boxes of neighbouring lines may touch: below means lower without sharing b's row.
    const bool aBelow =
        ra.y1 > rb.y1 && ra.y2 > rb.y2 && !IsVerticalOverlap(ra, rb) && area.IsCentredAcross(rb);
    bool columnBesideB = false;
    size_t from = 0;
    if (reached != nullptr)
        from = static_cast<size_t>(
            std::partition_point(reached->begin(), reached->end(),
                                 [top](double y) { return y < top; }) -
            reached->begin());
    bool anyMember = false;
    double spanX1 = 0.0;
    double spanX2 = 0.0;
    for (size_t k = from; k < all.size(); ++k) {
        const CPDFBase* c = all[k];
        if (c == a || c == b)
            continue;
        const CPDFRect& r = c->rect;
        if (r.y2 < top)
            continue;
        if (r.y1 > bottom)
            break;
        if (ra.x2 > r.x1 && r.x2 > rb.x1 + 1.0)
            return BandOrder::kNone;
        if (aBelow && !columnBesideB)
            columnBesideB = r.y1 < rb.y2 && r.y2 > rb.y1 &&
                            std::min(r.x2, ra.x2) - std::max(r.x1, ra.x1) >= 1.0;
        if (!anyMember) {
            spanX1 = r.x1;
            spanX2 = r.x2;
            anyMember = true;
        }
        if (r.x1 <= spanX1 && spanX1 <= r.x2)
            spanX1 = r.x1;
        if (r.x2 >= spanX2 && r.x1 <= spanX1)
            spanX2 = r.x2;
    }
    if (anyMember && ra.x2 > spanX1 && spanX2 > rb.x1)
        return BandOrder::kNone;
    if (aBelow && !columnBesideB)
        return BandOrder::kBFirst;
    if (IsRowEntryAbove(ra, b, all))
        return BandOrder::kBFirst;
    return BandOrder::kAFirst;
}

// a stands in the left margin, outside the text area, and b does not.
bool InMarginBeside(const CPDFBase* a, const CPDFBase* b, const TextArea& area) {
    return area.IsInLeftMargin(a->rect) && !area.IsInLeftMargin(b->rect);
}

// a, in the left margin, is level with the top of b in the text area: b's side head.
bool IsMarginSideHead(const CPDFBase* a, const CPDFBase* b, const TextArea& area) {
    return InMarginBeside(a, b, area) && Mirelo_DoubleCompare(a->rect.y1, b->rect.y1, 5.0);
}

// A rule over a note in the margin, the top of the note's box, stands this close above the
// note's first line at most.
constexpr double kBoxTopGap = 6.0;

// a is b's side head in the margin (IsMarginSideHead) and a note of its own: text, or the rule
// over a note in the margin (the top of its box). A rule under a note, the bottom of its box,
// is level with the block beside it by chance and heads nothing.
bool HoldsAsSideHead(const CPDFBase* a, const CPDFBase* b, const std::vector<CPDFBase*>& all,
                     const TextArea& area) {
    if (!IsMarginSideHead(a, b, area))
        return false;
    if (a->type == kPDFTypeText)
        return true;
    const CPDFRect& ra = a->rect;
    return std::any_of(all.begin(), all.end(), [&](const CPDFBase* note) {
        const CPDFRect& r = note->rect;
        return note->type == kPDFTypeText && area.IsInLeftMargin(r) && r.y1 >= ra.y1 - 1.0 &&
               r.y1 <= ra.y2 + kBoxTopGap && SharesXRange(r, ra);
    });
}

// LeftInBand, except that a note in the left margin, outside the text area, is read after the
// text of its band rather than before it: read first it cut the body's run of blocks in two (a
// thesis page's margin notes came between two body lines far above them). A base level with the
// top of the block beside it is that block's side head and still goes first. marginNote, when
// given, tells whether b goes first for that rule alone.
BandOrder OrderInBand(const CPDFBase* a, const CPDFBase* b, const std::vector<CPDFBase*>& all,
                      const TextArea& area, const std::vector<double>* reached,
                      bool* marginNote = nullptr) {
    const BandOrder order = LeftInBand(a, b, all, area, reached);
    const bool note =
        order == BandOrder::kAFirst && InMarginBeside(a, b, area) && !IsMarginSideHead(a, b, area);
    if (marginNote != nullptr)
        *marginNote = note;
    return note ? BandOrder::kBFirst : order;
}

// The blank between two lines of a paragraph is no taller than this.
constexpr double kLineGap = 4.0;

// Nothing stands in b's column within a line's gap above its top: b opens a paragraph rather
// than goes on from the line above it.
bool OpensParagraph(const CPDFBase* b, const std::vector<CPDFBase*>& all) {
    const CPDFRect& rb = b->rect;
    return std::none_of(all.begin(), all.end(), [&](const CPDFBase* other) {
        const CPDFRect& r = other->rect;
        return other != b && other->type == kPDFTypeText && SharesXRange(r, rb) &&
               r.y2 <= rb.y1 + 1.0 && r.y2 >= rb.y1 - kLineGap;
    });
}

Graph BuildGraph(const std::vector<CPDFBase*>& sorted, const std::vector<CPDFBase*>& byId) {
    auto key = [&](const CPDFBase* base) {
        return static_cast<size_t>(std::find(byId.begin(), byId.end(), base) - byId.begin());
    };
    std::vector<size_t> keys;
    keys.reserve(sorted.size());
    for (const CPDFBase* base : sorted)
        keys.push_back(key(base));
    const std::vector<double> reached = ReachedBottoms(sorted);
    const TextArea area = FindTextArea(sorted);
    // The edges first, then every list at its final size: grown edge by edge, the lists took
    // more allocations than the rest of the page's layout.
    std::vector<std::pair<size_t, Graph::Edge>> edges; // (before key, edge to the after key)
    for (size_t i = 0; i < sorted.size(); ++i)
        for (size_t j = 0; j < sorted.size(); ++j) {
            if (i == j)
                continue;
            if (IsAboveInColumn(sorted[i], sorted[j])) {
                edges.push_back({keys[i], {keys[j], false, false}});
                continue;
            }
            bool note = false;
            const BandOrder band = OrderInBand(sorted[i], sorted[j], sorted, area, &reached, &note);
            if (band == BandOrder::kAFirst)
                edges.push_back(
                    {keys[i],
                     {keys[j], HoldsAsSideHead(sorted[i], sorted[j], sorted, area), false}});
            else if (band == BandOrder::kBFirst && !IsAboveInColumn(sorted[j], sorted[i]))
                edges.push_back(
                    {keys[j], {keys[i], false, note}}); // once: the other turn may add it
        }
    Graph g;
    g.succ.resize(byId.size());
    g.predLeft.assign(byId.size(), 0);
    g.sideHeadPredLeft.assign(byId.size(), 0);
    g.marginPredLeft.assign(byId.size(), 0);
    std::vector<size_t> succCount(byId.size(), 0);
    for (const auto& [from, edge] : edges) {
        ++succCount[from];
        ++g.predLeft[edge.to];
        if (edge.sideHead)
            ++g.sideHeadPredLeft[edge.to];
        if (edge.marginNote)
            ++g.marginPredLeft[edge.to];
    }
    for (size_t k = 0; k < byId.size(); ++k)
        g.succ[k].reserve(succCount[k]);
    for (const auto& [from, edge] : edges)
        g.succ[from].push_back(edge);
    return g;
}

} // namespace

bool IsAboveInColumn(const CPDFBase* a, const CPDFBase* b) {
    const CPDFRect& ra = a->rect;
    const CPDFRect& rb = b->rect;
    if (ra.y1 > rb.y1)
        return false;
    if (ra.x1 >= rb.x2 || rb.x1 >= ra.x2)
        return false;
    if (std::min(ra.x2, rb.x2) - std::max(ra.x1, rb.x1) < 1.0)
        return false;
    // A base that starts inside b and reaches past it must share a real strip of it.
    if (rb.x1 < ra.x1 && ra.x2 > rb.x2 && rb.x2 - ra.x1 < 10.0)
        return false;
    return true;
}

bool IsLeftOfInBand(const CPDFBase* a, const CPDFBase* b, const std::vector<CPDFBase*>& all) {
    return OrderInBand(a, b, all, FindTextArea(all), nullptr) == BandOrder::kAFirst;
}

void OrderBases(std::vector<CPDFBase*>& bases, std::vector<CPDFBase*>& out) {
    BoundedSort(bases, CompareTopLeft);
    if (bases.size() > kMostPairedElements) {
        out.insert(out.end(), bases.begin(), bases.end());
        return;
    }
    std::vector<CPDFBase*> byId = bases;
    BoundedSort(byId, [](const CPDFBase* a, const CPDFBase* b) { return a->id < b->id; });
    Graph g = BuildGraph(bases, byId);

    const size_t n = byId.size();
    std::vector<bool> queued(n, false);
    std::vector<bool> placed(n, false);
    size_t unplaced = n;
    std::deque<size_t> queue;
    auto queueFree = [&] {
        for (size_t k = 0; k < n; ++k)
            if (!placed[k] && !queued[k] && g.predLeft[k] == 0) {
                queue.push_back(k);
                queued[k] = true;
            }
    };
    queueFree();
    while (unplaced > 0) {
        if (queue.empty()) {
            // A cycle: release the latest base that waits for one other base only, one that
            // waits for its side head in the margin first. A side head precedes its block, but
            // as a margin note it follows what stands lower in the column, so the block, the
            // bases under it and the side head wait for each other; released for the lowest of
            // them, a listing at the foot of the page was read before the paragraph above it.
            size_t pick = n;
            size_t sideHeadPick = n;
            for (size_t k = 0; k < n; ++k)
                if (!placed[k] && g.predLeft[k] == 1 && byId[k]->id < 9999) {
                    pick = k;
                    if (g.sideHeadPredLeft[k] == 1)
                        sideHeadPick = k;
                }
            if (sideHeadPick != n) {
                pick = sideHeadPick;
                // The side head itself goes first when all it waits for is one base that it
                // follows as a margin note and its block opens a paragraph: read before a line
                // that goes on from the one above, it would cut that paragraph in two.
                if (OpensParagraph(byId[sideHeadPick], bases))
                    for (size_t k = 0; k < n; ++k)
                        if (!placed[k] && g.predLeft[k] == 1 && g.marginPredLeft[k] == 1 &&
                            std::any_of(g.succ[k].begin(), g.succ[k].end(),
                                        [&](const Graph::Edge& e) {
                                            return e.sideHead && e.to == sideHeadPick;
                                        }))
                            pick = k;
            }
            if (pick == n)
                break;
            queue.push_back(pick);
            queued[pick] = true;
        }
        const size_t k = queue.front();
        queue.pop_front();
        out.push_back(byId[k]);
        placed[k] = true;
        --unplaced;
        for (const Graph::Edge& edge : g.succ[k])
            if (!placed[edge.to]) {
                --g.predLeft[edge.to];
                if (edge.sideHead)
                    --g.sideHeadPredLeft[edge.to];
                if (edge.marginNote)
                    --g.marginPredLeft[edge.to];
            }
        queueFree();
    }
    for (size_t k = 0; k < n; ++k)
        if (!placed[k])
            out.push_back(byId[k]);
}
