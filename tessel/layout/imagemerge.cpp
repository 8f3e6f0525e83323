#include "layout/imagemerge.h"

#include "layout/boundedsort.h"
#include "layout/largestareas.h"
#include "model/pdfimage.h"
#include "model/textutil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// Marks by position in a list: true for an image that goes.
using Marks = std::vector<bool>;

// A page keeps at most this many merged pictures, the largest: the reading order weighs every
// pair of a page's parts against the others, so a page that draws one picture thousands of
// times over (no page of a real document comes near) took minutes and gigabytes.
constexpr size_t kMostImages = 128;

bool Within(double a, double b, double tol) { return Mirelo_DoubleCompare(a, b, tol); }

bool LiesInside(const CPDFRect& inner, const CPDFRect& outer) {
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 &&
           inner.y2 <= outer.y2;
}

std::vector<CPDFImage*> Unmarked(const std::vector<CPDFImage*>& list, const Marks& marked) {
    std::vector<CPDFImage*> kept;
    for (size_t i = 0; i < list.size(); ++i)
        if (!marked[i])
            kept.push_back(list[i]);
    return kept;
}

// The repeat tolerance of CPDFRect's equality: two rectangles that are equal lie in the same or
// neighbouring cells of a grid this wide on each of their four coordinates, and any two in one
// cell are equal.
constexpr double kRepeatCell = 4.0;

using RepeatCell = std::array<int64_t, 4>;

struct RepeatCellHash {
    size_t operator()(const RepeatCell& c) const {
        uint64_t h = 0;
        for (int64_t v : c)
            h = (h ^ uint64_t(v)) * 0x100000001B3ull;
        return size_t(h ^ (h >> 29));
    }
};

// The cell of a rectangle; false when a coordinate is no finite number (such a rectangle equals
// no other). Coordinates far off the page share the outermost cells.
bool CellOf(const CPDFRect& r, RepeatCell& cell) {
    constexpr double kOutermost = 4503599627370496.0; // 2^52
    const double v[4] = {r.x1, r.y1, r.x2, r.y2};
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(v[k]))
            return false;
        cell[size_t(k)] =
            int64_t(std::clamp(std::floor(v[k] / kRepeatCell), -kOutermost, kOutermost));
    }
    return true;
}

// The same picture drawn twice (within 4.0 on every edge): later copies are marked. Only the
// neighbouring cells are looked at, so a picture drawn thousands of times over a page costs
// no comparison of every pair.
Marks MarkRepeats(const std::vector<CPDFImage*>& list) {
    Marks repeats(list.size(), false);
    std::unordered_map<RepeatCell, std::vector<size_t>, RepeatCellHash> cells;
    std::vector<RepeatCell> cellOf(list.size());
    std::vector<bool> placed(list.size(), false);
    for (size_t i = 0; i < list.size(); ++i) {
        placed[i] = CellOf(list[i]->rect, cellOf[i]);
        if (placed[i])
            cells[cellOf[i]].push_back(i);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (repeats[i] || !placed[i])
            continue;
        RepeatCell near;
        for (int n = 0; n < 81; ++n) { // the cell and its neighbours on four coordinates
            for (int k = 0, step = n; k < 4; ++k, step /= 3)
                near[size_t(k)] = cellOf[i][size_t(k)] + step % 3 - 1;
            const auto found = cells.find(near);
            if (found == cells.end())
                continue;
            for (size_t j : found->second)
                if (j > i && list[j]->rect == list[i]->rect)
                    repeats[j] = true;
        }
    }
    return repeats;
}

// Images lying inside another unmarked image (edges included) are marked; of two equal
// rectangles the earlier one stays. A rectangle the right way round lies inside another only
// when its left edge does, so only those are looked at, by their left edges; the rest are few.
Marks MarkContained(const std::vector<CPDFImage*>& list) {
    Marks contained(list.size(), false);
    std::vector<size_t> byLeft, others;
    for (size_t i = 0; i < list.size(); ++i) {
        const CPDFRect& r = list[i]->rect;
        (r.x1 <= r.x2 ? byLeft : others).push_back(i);
    }
    std::stable_sort(byLeft.begin(), byLeft.end(),
                     [&](size_t a, size_t b) { return list[a]->rect.x1 < list[b]->rect.x1; });
    const auto markInside = [&](size_t outer, size_t inner) {
        if (inner != outer && LiesInside(list[inner]->rect, list[outer]->rect))
            contained[inner] = true;
    };
    for (size_t outer = 0; outer < list.size(); ++outer) {
        if (contained[outer])
            continue;
        const CPDFRect& o = list[outer]->rect;
        auto k = std::lower_bound(byLeft.begin(), byLeft.end(), o.x1,
                                  [&](size_t i, double x) { return list[i]->rect.x1 < x; });
        for (; k != byLeft.end() && list[*k]->rect.x1 <= o.x2; ++k)
            markInside(outer, *k);
        for (size_t inner : others)
            markInside(outer, inner);
    }
    return contained;
}

// Strips stacked one under the other with the same left and right edges become one image.
std::vector<CPDFImage*> JoinVertically(const std::vector<CPDFImage*>& list) {
    std::vector<CPDFImage*> joined;
    int32_t nextId = 0;
    size_t i = 0;
    while (i < list.size()) {
        auto* run = new CPDFImage(*list[i]);
        run->id = nextId++;
        const CPDFImage* current = list[i];
        size_t j = i + 1;
        for (; j < list.size(); ++j) {
            const CPDFImage* next = list[j];
            if (!Within(current->rect.x1, next->rect.x1, 1.0) ||
                !Within(current->rect.y2, next->rect.y1, 1.0) ||
                !Within(current->rect.x2, next->rect.x2, 1.0))
                break;
            run->rect.y2 = next->rect.y2;
            current = next;
        }
        joined.push_back(run);
        i = j;
    }
    return joined;
}

// Images on one band that touch, or whose gap or overlap is below 20.0, become one image.
std::vector<CPDFImage*> JoinHorizontally(const std::vector<CPDFImage*>& list) {
    std::vector<CPDFImage*> joined;
    size_t i = 0;
    while (i < list.size()) {
        auto* run = new CPDFImage(*list[i]);
        const CPDFImage* current = list[i];
        size_t j = i + 1;
        for (; j < list.size(); ++j) {
            const CPDFImage* next = list[j];
            if (!Within(current->rect.y1, next->rect.y1, 1.0) ||
                !Within(current->rect.y2, next->rect.y2, 1.0) ||
                !Within(std::max(current->rect.x1, next->rect.x1),
                        std::min(current->rect.x2, next->rect.x2), 20.0))
                break;
            run->rect.x2 = next->rect.x2; // the last image's edge, even when it is smaller
            current = next;
        }
        joined.push_back(run);
        i = j;
    }
    return joined;
}

} // namespace

void MergeImages(const std::vector<CPDFImage*>& rawImages, std::vector<CPDFImage*>& images) {
    for (CPDFImage* old : images)
        delete old;
    images.clear();
    std::vector<CPDFImage*> raw;
    for (CPDFImage* image : rawImages)
        if (image != nullptr)
            raw.push_back(image);

    std::vector<CPDFImage*> unique = Unmarked(raw, MarkRepeats(raw));
    unique = Unmarked(unique, MarkContained(unique));
    BoundedSort(unique, CompareImageLeftTop);
    std::vector<CPDFImage*> columns = JoinVertically(unique);
    BoundedSort(columns, CompareImageTopLeft);
    std::vector<CPDFImage*> bands = JoinHorizontally(columns);
    for (CPDFImage* image : columns)
        delete image;
    const Marks nested = MarkContained(bands);
    std::vector<CPDFImage*> kept;
    for (size_t i = 0; i < bands.size(); ++i) {
        if (nested[i])
            delete bands[i];
        else
            kept.push_back(bands[i]);
    }
    const std::vector<bool> largest =
        LargestAreas(kept.size(), kMostImages, [&](size_t i) { return kept[i]->rect.GetArea(); });
    for (size_t i = 0; i < kept.size(); ++i) {
        if (largest[i])
            images.push_back(kept[i]);
        else
            delete kept[i];
    }
}

bool CompareImageLeftTop(const CPDFImage* a, const CPDFImage* b) {
    const double keysA[] = {a->rect.x1, a->rect.y1, a->rect.x2, a->rect.y2};
    const double keysB[] = {b->rect.x1, b->rect.y1, b->rect.x2, b->rect.y2};
    for (int k = 0; k < 4; ++k)
        if (!Within(keysA[k], keysB[k], 2.0))
            return keysA[k] < keysB[k];
    return false;
}

bool CompareImageTopLeft(const CPDFImage* a, const CPDFImage* b) {
    if (!Within(a->rect.y1, b->rect.y1, 2.0))
        return a->rect.y1 < b->rect.y1;
    if (!Within(a->rect.x1, b->rect.x1, 2.0))
        return a->rect.x1 < b->rect.x1;
    if (!Within(a->rect.y2, b->rect.y2, 2.0))
        return a->rect.x2 < b->rect.x2; // the bottoms differ, yet x2 decides
    return a->rect.y2 < b->rect.y2;
}
