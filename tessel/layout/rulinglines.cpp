#include "layout/rulinglines.h"

#include "layout/boundedsort.h"
#include "layout/geometry.h"
#include "layout/largestareas.h"
#include "model/pdfblock.h"
#include "model/pdfline.h"
#include "model/pdfpage.h"
#include "model/pdfpath.h"
#include "model/pdftable.h"
#include "model/textutil.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A page keeps at most this many ruling lines, the longest: each is an element of the reading
// order, which weighs pairs of elements, and a figure of a few rules placed thousands of times
// (no real page comes near) made thousands of them.
constexpr size_t kMostRulingLines = 512;

bool IsNearAnyTable(const CPDFPath& path, const std::vector<CPDFTable*>& tables) {
    for (const PathPoint& p : path.points)
        for (const CPDFTable* table : tables)
            if (IsPointNearRect(p.x + 1.0, p.y + 1.0, table->rect))
                return true;
    return false;
}

bool IsNearAnyFormula(const CPDFPath& path, const std::vector<CPDFBlock*>& formulas) {
    for (const PathPoint& p : path.points)
        for (const CPDFBlock* formula : formulas)
            if (IsPointNearRect(p.x, p.y, formula->rect))
                return true;
    return false;
}

// One straight segment must run along an axis and be long enough to matter.
bool HasRuleShape(const CPDFPath& path) {
    if (path.ops.size() != 2 || path.ops[0] != kPathMoveTo || path.ops[1] != kPathLineTo ||
        path.points.size() < 2)
        return true;
    const double dx = std::fabs(path.points[1].x - path.points[0].x);
    const double dy = std::fabs(path.points[1].y - path.points[0].y);
    return std::min(dx, dy) <= 10.0 && std::max(dx, dy) >= 10.0;
}

bool CanGiveCandidates(const CPDFPath& path) {
    const size_t n = path.ops.size();
    if (path.rectOnly || n == 0 || n == 1 || n == 3 || n == 4)
        return false;
    // Points are indexed by operator position, which holds only without curves; a path with
    // fewer points than operators is malformed and skipped.
    if (path.points.size() < n)
        return false;
    return std::find(path.ops.begin(), path.ops.end(), kPathCurveTo) == path.ops.end();
}

// The horizontal runs (a move to and the line tos right after it) of one path.
void AddCandidates(const CPDFPath& path, std::vector<std::unique_ptr<CPDFLine>>& out) {
    const size_t n = path.ops.size();
    size_t i = 0;
    while (i < n) {
        if (path.ops[i] != kPathMoveTo) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < n && path.ops[j] == kPathLineTo)
            ++j;
        const double y = path.points[i].y;
        double xmin = path.points[i].x;
        double xmax = xmin;
        bool flat = true;
        for (size_t k = i; k < j; ++k) {
            flat = flat && Mirelo_DoubleCompare(path.points[k].y, y, 2.0);
            xmin = std::min(xmin, path.points[k].x);
            xmax = std::max(xmax, path.points[k].x);
        }
        if (flat && !Mirelo_DoubleCompare(xmin, xmax, 20.0))
            out.push_back(std::make_unique<CPDFLine>(0, xmin, y, xmax, y, true));
        i = j;
    }
}

} // namespace

void FilterLinePaths(CPDFPage& page) {
    std::vector<CPDFPath*> kept;
    for (CPDFPath* path : page.m_paths) {
        if (path == nullptr || IsNearAnyTable(*path, page.m_tables) ||
            IsNearAnyFormula(*path, page.m_formulas) || !HasRuleShape(*path))
            continue;
        kept.push_back(path);
    }
    page.m_linePaths.swap(kept);
}

bool CompareLineTopLeft(const CPDFLine* a, const CPDFLine* b) {
    if (!Mirelo_DoubleCompare(a->rect.y1, b->rect.y1, 1.0))
        return a->rect.y1 < b->rect.y1;
    return a->rect.x1 < b->rect.x1;
}

void MakeRulingLines(const std::vector<CPDFPath*>& linePaths, std::vector<CPDFLine*>& rulingLines) {
    std::vector<std::unique_ptr<CPDFLine>> owned; // the candidates die with this call
    for (const CPDFPath* path : linePaths)
        if (path != nullptr && CanGiveCandidates(*path))
            AddCandidates(*path, owned);
    std::vector<const CPDFLine*> candidates;
    for (const auto& candidate : owned)
        candidates.push_back(candidate.get());
    BoundedSort(candidates, CompareLineTopLeft);

    for (CPDFLine* line : rulingLines)
        delete line;
    rulingLines.clear();
    int32_t nextId = 0;
    size_t i = 0;
    while (i < candidates.size()) {
        auto line = std::make_unique<CPDFLine>(nextId++);
        line->rect = candidates[i]->rect;
        const CPDFLine* cur = candidates[i];
        size_t next = i + 1;
        // The x2 of the last piece joined wins, even when an earlier piece reached further.
        while (next < candidates.size() &&
               Mirelo_DoubleCompare(cur->rect.y1, candidates[next]->rect.y1, 1.0) &&
               candidates[next]->rect.x1 - cur->rect.x2 < 13.0) {
            cur = candidates[next];
            line->rect.x2 = cur->rect.x2;
            ++next;
        }
        rulingLines.push_back(line.release());
        i = next;
    }
    const std::vector<bool> longest = LargestAreas(
        rulingLines.size(), kMostRulingLines, [&](size_t k) { return rulingLines[k]->rect.GetWidth(); });
    size_t kept = 0;
    for (size_t k = 0; k < rulingLines.size(); ++k) {
        if (!longest[k]) {
            delete rulingLines[k];
            continue;
        }
        rulingLines[k]->id = int32_t(kept);
        rulingLines[kept++] = rulingLines[k];
    }
    rulingLines.resize(kept);
}
