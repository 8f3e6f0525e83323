// Table geometry: frame columns, occupancy profiles and the separators placed in their gaps,
// elements meeting a rectangle, text columns and text sticking out of a frame.
#include "tables/tabledetector.h"

#include "layout/boundedsort.h"
#include "layout/geometry.h"
#include "model/pdfword.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns word rectangles into counts per unit coordinate and reads the empty runs between them as
// separators, cell gaps or text columns. A profile is first laid out over a range clamped to the
// page, then filled from the words, and only then walked for gaps; before the filling it would
// look like one single gap. The column and cell tests fetch their words by rectangle first, while
// the separator pass is handed its words. Frame columns and overhanging text are judged directly
// from the ruling lines and phrases.
bool CornerInside(const CPDFRect& r, const CPDFRect& into) {
    return IsPointInRect(into, r.x1, r.y1) || IsPointInRect(into, r.x2, r.y2) ||
           IsPointInRect(into, r.x2, r.y1) || IsPointInRect(into, r.x1, r.y2);
}

// Calls visit(i, j) for each run i..j-1 of empty entries of the profile, left to right; a run
// that reaches the end (j == size) comes last. Shared by the separators placed in the gaps and
// the count of text columns, which must see the same gaps.
template <class Visit> void ForEachGap(const OccupancyProfile& profile, Visit visit) {
    const size_t n = profile.size();
    size_t s = 0;
    while (true) {
        size_t i = s;
        while (i < n && profile[i].count != 0)
            ++i;
        if (i == n)
            return;
        size_t j = i;
        while (j < n && profile[j].count == 0)
            ++j;
        // j is one past the gap, so a visitor may read profile[j] only after checking that j is
        // below the size.
        visit(i, j);
        if (j == n)
            return;
        // Entry j is occupied, so if it is the last one no gap can follow. Counts 1 0 0 1 0 give
        // the visits (1, 3) and (4, 5).
        s = j;
        if (s >= n - 1)
            return;
    }
}

} // namespace

bool CTableDetector::GetFrameColumns(const CPDFRect& frame, const TablePage& page,
                                     std::vector<CPDFRect>& out) {
    out.clear();
    bool hasLeft = false;
    bool hasRight = false;
    for (const CPDFRect& r : page.vLines) {
        // The line's x must lie within the frame exactly, while its ends may miss the frame's top
        // and bottom by just under 3.
        if (frame.x1 <= r.x1 && r.x1 <= frame.x2 && std::fabs(r.y1 - frame.y1) < 3.0 &&
            std::fabs(r.y2 - frame.y2) < 3.0) {
            out.push_back(r);
            // A line this near an edge stands for that edge, and none is added there. With the
            // frame's left at 100, a line at 101.5 is the left side; one at 103 is an inner column
            // and a side at 100 is added.
            hasLeft = hasLeft || std::fabs(r.x1 - frame.x1) < 2.0;
            hasRight = hasRight || std::fabs(r.x1 - frame.x2) < 2.0;
        }
    }
    if (!hasLeft)
        out.emplace_back(frame.x1, frame.y1, frame.x1, frame.y2);
    if (!hasRight)
        out.emplace_back(frame.x2, frame.y1, frame.x2, frame.y2);
    // Gives every column the frame's exact top and bottom, whatever small differences the test
    // above let through.
    for (CPDFRect& r : out) {
        r.y1 = frame.y1;
        r.y2 = frame.y2;
    }
    // Sides added above sit at the end of the list, so the left-to-right order has to be made
    // here.
    BoundedSort(out, [](const CPDFRect& a, const CPDFRect& b) { return a.x1 < b.x1; });
    return !out.empty();
}

OccupancyProfile CTableDetector::MakeProfile(double first, double last, double limit) {
    // Coordinates come from the page's own drawing, which a hostile file can place anywhere;
    // the page box bounds the allocation.
    const int32_t lo = std::max(TruncToInt(first), 0);
    // For first = 99.5, last = 300.5 and a limit of 250 the range is 99 to 250, which makes 152
    // entries.
    const int32_t hi = std::min(TruncToInt(last), std::max(TruncToInt(limit), 0));
    OccupancyProfile profile;
    if (lo > hi)
        return profile;
    profile.reserve(static_cast<size_t>(hi - lo) + 1);
    // The exit test stands before the increment, so a range ending at the largest int32_t does not
    // overflow. Coordinates are consecutive, and CountOccupancy relies on this to turn a
    // coordinate into an index.
    for (int32_t c = lo;; ++c) {
        profile.push_back(ProfileEntry{c, 0});
        if (c == hi)
            break;
    }
    return profile;
}

bool CTableDetector::InferGapLines(const CPDFRect& a, const CPDFRect& b, bool vertical,
                                   const std::vector<CPDFWord*>& elements, const TablePage& page,
                                   std::vector<TableLine>& out) {
    // For vertical separators a and b are the left and right lines and the profile runs along x;
    // otherwise they are the upper and lower lines and it runs along y.
    OccupancyProfile profile = vertical ? MakeProfile(a.x1 - 0.5, b.x1 + 0.5, page.width)
                                        : MakeProfile(a.y1 - 0.5, b.y1 + 0.5, page.height);
    CountOccupancy(elements, vertical, profile);
    if (vertical)
        AddGapLines(a.y1, a.y2, true, profile, out);
    else
        AddGapLines(a.x1, b.x2, false, profile, out);
    // True even when no separator was added; callers have to look at out for that.
    return true;
}

bool CTableDetector::CountOccupancy(const std::vector<CPDFWord*>& elements, bool alongX,
                                    OccupancyProfile& profile) {
    if (profile.empty())
        return true;
    const int64_t first = profile.front().coord;
    const int64_t last = profile.back().coord;
    for (const CPDFWord* element : elements) {
        if (element == nullptr)
            continue;
        const int64_t lo = TruncToInt(alongX ? element->rect.x1 : element->rect.y1);
        const int64_t hi = TruncToInt(alongX ? element->rect.x2 : element->rect.y2);
        // Both ends count: a word from 10.2 to 14.9 covers the five entries 10 to 14. Clipping to
        // the profile keeps the index valid, and a word wholly outside runs the loop zero times.
        for (int64_t c = std::max(lo, first); c <= std::min(hi, last); ++c)
            ++profile[static_cast<size_t>(c - first)].count;
    }
    return true;
}

bool CTableDetector::AddGapLines(double from, double to, bool vertical,
                                 const OccupancyProfile& profile, std::vector<TableLine>& out) {
    const size_t n = profile.size();
    if (n <= 1)
        return true;
    const size_t wide = vertical ? 2 : 1;
    ForEachGap(profile, [&](size_t i, size_t j) {
        if (j == n || i == 0 || j - i <= wide)
            return; // a trailing gap is the margin, not a separator
        // Midway between the first empty coordinate and the next occupied one: empty 50 to 59 with
        // text again at 60 gives 55. The sum is taken in 64 bits so that it cannot overflow.
        const int32_t m =
            static_cast<int32_t>((static_cast<int64_t>(profile[i].coord) + profile[j].coord) / 2);
        const CPDFRect r = vertical ? CPDFRect(m, from, m, to) : CPDFRect(from, m, to, m);
        out.push_back(TableLine{r, kTableLineInferred});
    });
    return true;
}

bool CTableDetector::GetElementsInRect(const WordLists& lists, const CPDFRect& rect,
                                       std::vector<CPDFWord*>& out) {
    out.clear();
    for (const auto& list : lists)
        for (CPDFWord* element : list)
            if (element != nullptr &&
                (CornerInside(element->rect, rect) || CornerInside(rect, element->rect)))
                out.push_back(element);
    return !out.empty();
}

CPDFRect& CTableDetector::GetBoundingRect(const std::vector<CPDFWord*>& elements, CPDFRect& out) {
    bool first = true;
    for (const CPDFWord* element : elements) {
        if (element == nullptr)
            continue;
        // The first element replaces whatever out held, so an old value cannot stretch the result.
        // With no non-null element out stays as it was.
        if (first)
            out = element->rect;
        else
            out.Union(element->rect);
        first = false;
    }
    return out;
}

bool CTableDetector::HasTextColumns(const CPDFRect& upper, const CPDFRect& lower,
                                    const TablePage& page) {
    OccupancyProfile profile = MakeProfile(upper.x1 - 0.5, upper.x2 + 0.5, page.width);
    std::vector<CPDFWord*> words;
    GetElementsInRect(page.wordLists, CPDFRect(upper.x1, upper.y1, lower.x2, lower.y2), words);
    CountOccupancy(words, true, profile);
    return CountTextColumns(profile) > 1;
}

bool CTableDetector::HasCellGap(const CPDFRect& upper, const CPDFRect& lower,
                                const TablePage& page) {
    std::vector<CPDFWord*> words;
    if (!GetElementsInRect(page.wordLists, CPDFRect(upper.x1, upper.y1, lower.x2, lower.y2), words))
        return false;
    double size = 0.0;
    for (const CPDFWord* word : words)
        size = std::max(size, word->font.size);
    OccupancyProfile profile = MakeProfile(upper.x1 - 0.5, upper.x2 + 0.5, page.width);
    CountOccupancy(words, true, profile);
    const size_t n = profile.size();
    bool found = false;
    ForEachGap(profile, [&](size_t i, size_t j) {
        // With a largest size of 10 the gap must be at least 8: empty from 200 with the next word
        // at 208 passes. Gaps touching either end of the profile have words on one side at most
        // and are refused.
        if (i > 0 && j < n && profile[j].coord - profile[i].coord >= 0.8 * size)
            found = true;
    });
    return found;
}

int CTableDetector::CountTextColumns(const OccupancyProfile& profile) {
    const size_t n = profile.size();
    if (n <= 1)
        return 1;
    int wideGaps = 0;
    bool leading = false;
    bool trailing = false;
    ForEachGap(profile, [&](size_t i, size_t j) {
        leading = leading || i == 0;
        // Assigned rather than accumulated, because a gap that reaches the end is the last one
        // visited.
        trailing = j == n;
        const size_t width = trailing ? n - i - 1 : j - i;
        if (width > 2)
            ++wideGaps;
    });
    // Gaps at the margins separate nothing, so they are taken off again. A leading gap of 4, a
    // middle one of 10 and a trailing one of 6 give 3 + 1 - 1 - 1 = 2 columns.
    return wideGaps + 1 - (leading ? 1 : 0) - (trailing ? 1 : 0);
}

bool CTableDetector::IsTextCrossingFrame(const CPDFRect& upper, const CPDFRect& lower,
                                         const TablePage& page) {
    PhraseList phrases;
    // The band is widened to the whole page so that phrases reaching past the frame are seen in
    // full; splitting at wide gaps keeps separate text beside the frame out of them.
    PhrasesBetweenLines(CPDFRect(0, upper.y1, page.width, upper.y2),
                        CPDFRect(0, lower.y1, page.width, lower.y2), page.wordLists, phrases, true);
    for (const auto& phrase : phrases) {
        const CPDFRect& p = phrase->rect;
        double overhang = 0.0;
        if (p.x1 < upper.x1 && upper.x1 < p.x2)
            overhang = upper.x1 - p.x1;
        else if (p.x1 < upper.x2 && upper.x2 < p.x2)
            overhang = p.x2 - upper.x2;
        else
            continue;
        // Both the absolute and the relative bound must be passed. With the frame's left at 100, a
        // phrase from 90 to 150 overhangs by 10, above 2.8 and 9, and crosses; one from 90 to 200
        // would need more than 16.5.
        if (overhang > 2.8 && overhang > 0.15 * (p.x2 - p.x1))
            return true;
    }
    return false;
}
