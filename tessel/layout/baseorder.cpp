#include "layout/baseorder.h"

#include "layout/boundedsort.h"
#include "layout/geometry.h"
#include "model/pdfbase.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace {

struct Graph {
    std::vector<std::vector<size_t>> succ; // by key (position in ascending id), keys ascending
    std::vector<std::vector<size_t>> pred;
};

Graph BuildGraph(const std::vector<CPDFBase*>& sorted, const std::vector<CPDFBase*>& byId) {
    Graph g;
    g.succ.resize(byId.size());
    g.pred.resize(byId.size());
    auto key = [&](const CPDFBase* base) {
        return static_cast<size_t>(std::find(byId.begin(), byId.end(), base) - byId.begin());
    };
    std::vector<size_t> keys;
    keys.reserve(sorted.size());
    for (const CPDFBase* base : sorted)
        keys.push_back(key(base));
    // The edges first, then every list at its final size: grown edge by edge, the lists took
    // more allocations than the rest of the page's layout.
    std::vector<std::pair<size_t, size_t>> edges; // (before, after) keys
    for (size_t i = 0; i < sorted.size(); ++i)
        for (size_t j = 0; j < sorted.size(); ++j)
            if (i != j && (IsAboveInColumn(sorted[i], sorted[j]) ||
                           IsLeftOfInBand(sorted[i], sorted[j], sorted)))
                edges.emplace_back(keys[i], keys[j]);
    std::vector<size_t> succCount(byId.size(), 0);
    std::vector<size_t> predCount(byId.size(), 0);
    for (const auto& [from, to] : edges) {
        ++succCount[from];
        ++predCount[to];
    }
    for (size_t k = 0; k < byId.size(); ++k) {
        g.succ[k].reserve(succCount[k]);
        g.pred[k].reserve(predCount[k]);
    }
    for (const auto& [from, to] : edges) {
        g.succ[from].push_back(to);
        g.pred[to].push_back(from);
    }
    for (auto& list : g.succ)
        std::sort(list.begin(), list.end());
    for (auto& list : g.pred)
        std::sort(list.begin(), list.end());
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
    const CPDFRect& ra = a->rect;
    const CPDFRect& rb = b->rect;
    if (ra.x2 > rb.x1 && ra.x2 - rb.x1 >= 4.0)
        return false;
    if (rb.x1 >= ra.x2 && ((rb.y1 <= ra.y1 && ra.y2 <= rb.y2) || (ra.y1 <= rb.y1 && rb.y2 <= ra.y2)))
        return true;
    if (IsRectIntersect(ra, rb))
        return rb.CenterX() >= ra.CenterX();
    // The other bases of their band, in order: one that bridges the gap between a and b ends
    // the test; the rest, chained into one span from the first of them, must not cover the gap.
    // Called for every pair of bases, so the span is kept as it goes rather than in a list.
    const double top = std::min(ra.y1, rb.y1);
    const double bottom = std::max(ra.y2, rb.y2);
    bool anyMember = false;
    double spanX1 = 0.0;
    double spanX2 = 0.0;
    for (const CPDFBase* c : all) {
        if (c == a || c == b)
            continue;
        const CPDFRect& r = c->rect;
        if (r.y2 < top)
            continue;
        if (r.y1 > bottom)
            break;
        if (ra.x2 > r.x1 && r.x2 > rb.x1 + 1.0)
            return false;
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
    return !(anyMember && ra.x2 > spanX1 && spanX2 > rb.x1);
}

void OrderBases(std::vector<CPDFBase*>& bases, std::vector<CPDFBase*>& out) {
    BoundedSort(bases, CompareTopLeft);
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
            if (!placed[k] && !queued[k] && g.pred[k].empty()) {
                queue.push_back(k);
                queued[k] = true;
            }
    };
    queueFree();
    while (unplaced > 0) {
        if (queue.empty()) {
            // A cycle: release the latest base that waits for one other base only.
            size_t pick = n;
            for (size_t k = 0; k < n; ++k)
                if (!placed[k] && g.pred[k].size() == 1 && byId[k]->id < 9999)
                    pick = k;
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
        for (size_t s : g.succ[k])
            if (!placed[s])
                g.pred[s].erase(std::remove(g.pred[s].begin(), g.pred[s].end(), k), g.pred[s].end());
        queueFree();
    }
    for (size_t k = 0; k < n; ++k)
        if (!placed[k])
            out.push_back(byId[k]);
}
