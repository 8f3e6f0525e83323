#include "layout/columnblocks.h"

#include "layout/geometry.h"
#include "layout/pagebounds.h"
#include "layout/textarea.h"
#include "model/pdfblock.h"
#include "model/pdfline.h"
#include "model/textutil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

CPDFRect United(const CPDFRect& a, const CPDFRect& b) {
    CPDFRect r = a;
    r.Union(b);
    return r;
}

bool JoinsSideBySide(const CPDFBlock& block, const CPDFBase& f,
                     const std::vector<CPDFBlock*>& finished, const std::vector<CPDFTable*>& tables,
                     const std::vector<CPDFImage*>& images) {
    const CPDFRect& b = block.rect;
    const CPDFRect& r = f.rect;
    if (b.GetHeight() > 50.0)
        return false;
    if (r.GetWidth() > 400.0 && !Mirelo_DoubleCompare(b.x2, r.x1, 1.0))
        return false;
    if (!Mirelo_DoubleCompare(std::max(b.x1, r.x1), std::min(b.x2, r.x2), 5.0))
        return false;
    const double bottom = std::min(b.y2, r.y2);
    const double top = std::max(b.y1, r.y1);
    if (!(bottom > top) && !Mirelo_DoubleCompare(bottom, top, 5.0))
        return false;
    return !IsRegionBlocked(United(b, r), finished, tables, images);
}

// Adds the first element not yet taken that may join block; false when none may.
bool JoinNextSideBySide(CPDFBlock& block, const std::vector<CPDFBase*>& elements,
                        std::vector<bool>& taken, const std::vector<CPDFBlock*>& finished,
                        const std::vector<CPDFTable*>& tables,
                        const std::vector<CPDFImage*>& images) {
    for (size_t k = 0; k < elements.size(); ++k) {
        if (taken[k] || !JoinsSideBySide(block, *elements[k], finished, tables, images))
            continue;
        taken[k] = true;
        block.AddElement(elements[k]);
        return true;
    }
    return false;
}

bool OverlapsAcross(const CPDFRect& a, const CPDFRect& b) {
    return std::min(a.x2, b.x2) > std::max(a.x1, b.x1);
}

// r faces the band [top, bottom] from above or below: no other base stands between them over
// any part of r's width.
bool FacesBand(const CPDFBase* base, double top, double bottom,
               const std::vector<CPDFBase*>& bases) {
    const CPDFRect& r = base->rect;
    const bool above = r.y2 <= top;
    return std::none_of(bases.begin(), bases.end(), [&](const CPDFBase* other) {
        const CPDFRect& o = other->rect;
        if (other == base || !OverlapsAcross(r, o))
            return false;
        return above ? o.y1 >= r.y2 && o.y2 <= top : o.y2 <= r.y1 && o.y1 >= bottom;
    });
}

// A base as tall as a few lines of text: a stretch of a column's running text.
constexpr double kTextStretch = 40.0;

// The gap's neighbours above and below stand within one column each, and on both sides one of
// them is a stretch of running text: rows of single lines (a contents page's titles and page
// numbers) are parted by their blanks.
bool IsBlankInsideColumns(const CPDFLine& gap, const std::vector<CPDFBase*>& bases,
                          const TextArea& area) {
    const double top = gap.rect.y1 - 1.0; // the gap line leaves out the band's first row
    const double bottom = gap.rect.y2;
    bool textAbove = false;
    bool textBelow = false;
    for (const CPDFBase* base : bases) {
        const CPDFRect& r = base->rect;
        const bool isAbove = r.y2 <= top;
        if ((!isAbove && r.y1 < bottom) || !FacesBand(base, top, bottom, bases))
            continue;
        for (const auto& [x1, x2] : area.gutters)
            if (r.x1 < x1 && x2 < r.x2)
                return false;
        if (r.GetHeight() > kTextStretch)
            (isAbove ? textAbove : textBelow) = true;
    }
    return textAbove && textBelow;
}

void DestroyBlocks(std::vector<CPDFBlock*>& blocks) {
    for (CPDFBlock* block : blocks)
        delete block;
    blocks.clear();
}

} // namespace

void DropBlanksInsideColumns(const std::vector<CPDFBase*>& bases, std::vector<CPDFLine*>& gaps) {
    if (gaps.empty())
        return;
    if (bases.size() > kMostPairedElements)
        return;
    const TextArea area = FindTextArea(bases);
    if (area.gutters.empty())
        return;
    gaps.erase(std::remove_if(gaps.begin(), gaps.end(),
                              [&](CPDFLine* gap) {
                                  if (!IsBlankInsideColumns(*gap, bases, area))
                                      return false;
                                  delete gap;
                                  return true;
                              }),
               gaps.end());
}

int ToNearestInt(double v) {
    const double r = std::trunc(v + 0.5);
    if (!(r > INT_MIN))
        return INT_MIN; // NaN included
    if (r >= INT_MAX)
        return INT_MAX;
    return static_cast<int>(r);
}

void JoinSideBySide(const std::vector<CPDFBase*>& elements, std::vector<CPDFBlock*>& columns,
                    const std::vector<CPDFTable*>& tables, const std::vector<CPDFImage*>& images) {
    std::vector<bool> taken(elements.size(), false);
    std::vector<CPDFBlock*> finished;
    int32_t nextId = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (taken[i])
            continue;
        taken[i] = true;
        auto* block = new CPDFBlock(nextId++);
        block->AddElement(elements[i]);
        // Every join grows the block, so the scan starts again from the first element.
        while (elements.size() <= kMostPairedElements &&
               JoinNextSideBySide(*block, elements, taken, finished, tables, images)) {
        }
        finished.push_back(block);
    }
    DestroyBlocks(columns);
    columns.swap(finished);
}

void JoinOverlapping(std::vector<CPDFBlock*>& columns, const std::vector<CPDFTable*>& tables,
                     const std::vector<CPDFImage*>& images) {
    if (columns.size() > kMostPairedElements)
        return;
    std::vector<bool> taken(columns.size(), false);
    std::vector<CPDFBlock*> finished;
    int32_t nextId = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (taken[i])
            continue;
        taken[i] = true;
        auto* block = new CPDFBlock(nextId++);
        block->AddElement(columns[i]);
        for (size_t k = i + 1; k < columns.size(); ++k) {
            const CPDFRect& r = columns[k]->rect;
            if (taken[k] || r.GetHeight() > 100.0 || !IsRectIntersect(block->rect, r) ||
                IsRegionBlocked(United(block->rect, r), finished, tables, images))
                continue;
            taken[k] = true;
            block->AddElement(columns[k]);
        }
        finished.push_back(block);
    }
    DestroyBlocks(columns);
    columns.swap(finished);
}

void MakeGapLines(int pageNumber, const CPDFRect& bound, double pageBottom,
                  const std::vector<CPDFBase*>& bases, std::vector<CPDFLine*>& out) {
    const int last = std::min({ToNearestInt(bound.y2), ToNearestInt(std::max(pageBottom, 0.0)),
                               INT_MAX - 1}); // end + 1 below stays an int
    if (last < 0)
        return;
    // The summed widths per row, kept as the rows where they change: the work follows the
    // number of elements, not the rows between them or above them (a page box of millions of
    // points puts its content millions of rows down).
    std::vector<std::pair<int, int64_t>> changes;
    changes.reserve(2 * bases.size());
    for (const CPDFBase* base : bases) {
        const CPDFRect& r = base->rect;
        const int w = ToNearestInt(std::max(r.x2, 0.0) - std::max(r.x1, 0.0));
        const int from = ToNearestInt(std::max(r.y1, 0.0));
        const int to = std::min(ToNearestInt(std::max(r.y2, 0.0)), last);
        if (w == 0 || from > to)
            continue;
        changes.emplace_back(from, w);
        if (to < last)
            changes.emplace_back(to + 1, -int64_t(w));
    }
    std::sort(changes.begin(), changes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const double threshold = pageNumber > 0 ? 11.8 : 10.0;
    int32_t nextId = 0;
    int y = std::max(ToNearestInt(bound.y1), 0);
    const int end = last; // bound.y2, unless the page ends first
    int64_t sum = 0;      // the summed width of row y
    size_t next = 0;      // the first change after row y
    const auto moveTo = [&](int row) {
        y = row;
        while (next < changes.size() && changes[next].first <= y)
            sum += changes[next++].second;
    };
    const auto nextChange = [&] {
        return next < changes.size() ? std::min(changes[next].first, end + 1) : end + 1;
    };
    moveTo(y);
    while (y <= end) {
        if (sum != 0) {
            moveTo(nextChange());
            continue;
        }
        const int s = y;
        while (y <= end && sum == 0)
            moveTo(nextChange());
        const int e = y - 1;
        if (e - s + 1 > threshold)
            out.push_back(new CPDFLine(nextId++, ToNearestInt(bound.x1), s + 1,
                                       ToNearestInt(bound.x2), e, false));
    }
}
