#include "layout/textarea.h"

#include "layout/geometry.h"
#include "model/pdfbase.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A strip of x over which the same bases stand; cover is the sum of their heights.
struct Strip {
    double x1;
    double x2;
    double cover;
};

// A strip belongs to the area when its cover is at least this share of the highest cover: a
// margin note or a line reaching past its column adds the height of a few lines only.
constexpr double kAreaShare = 0.3;
// A strip between columns is a gutter when at most this share of the cover of the lower of the
// columns at its sides stands over it (titles and abstracts across the page still do).
constexpr double kGutterShare = 0.5;

bool IsFinite(const CPDFRect& r) {
    return std::isfinite(r.x1) && std::isfinite(r.y1) && std::isfinite(r.x2) && std::isfinite(r.y2);
}

std::vector<Strip> CoverProfile(const std::vector<CPDFRect>& rects) {
    std::vector<std::pair<double, double>> edges; // x, and the height that starts or ends there
    edges.reserve(rects.size() * 2);
    for (const CPDFRect& r : rects) {
        edges.emplace_back(r.x1, r.GetHeight());
        edges.emplace_back(r.x2, -r.GetHeight());
    }
    std::sort(edges.begin(), edges.end());
    std::vector<Strip> strips;
    double cover = 0.0;
    for (size_t i = 0; i < edges.size();) {
        const double x = edges[i].first;
        for (; i < edges.size() && edges[i].first == x; ++i)
            cover += edges[i].second;
        if (i < edges.size())
            strips.push_back({x, edges[i].first, std::max(cover, 0.0)});
    }
    return strips;
}

// Some rectangle wholly left of the strip shares rows with one wholly right of it (more than
// touching boxes of neighbouring lines): two columns stand side by side there, not a head
// beside a title above it.
bool SeparatesColumns(const std::vector<CPDFRect>& rects, double x1, double x2) {
    for (const CPDFRect& l : rects) {
        if (l.x2 > x1)
            continue;
        for (const CPDFRect& r : rects)
            if (r.x1 >= x2 && IsVerticalOverlap(l, r))
                return true;
    }
    return false;
}

// The gutters among strips[first..last], the strips of the area.
std::vector<std::pair<double, double>> FindGutters(const std::vector<Strip>& strips, size_t first,
                                                   size_t last,
                                                   const std::vector<CPDFRect>& rects) {
    std::vector<double> before(strips.size(), 0.0); // the highest cover from first up to k
    std::vector<double> after(strips.size(), 0.0);  // from k up to last
    for (size_t k = first; k <= last; ++k)
        before[k] = std::max(k > first ? before[k - 1] : 0.0, strips[k].cover);
    for (size_t k = last + 1; k-- > first;)
        after[k] = std::max(k < last ? after[k + 1] : 0.0, strips[k].cover);
    std::vector<std::pair<double, double>> gutters;
    size_t k = first + 1;
    while (k < last) {
        auto low = [&](size_t i) {
            return strips[i].cover <= kGutterShare * std::min(before[i - 1], after[i + 1]);
        };
        if (!low(k)) {
            ++k;
            continue;
        }
        const double x1 = strips[k].x1;
        while (k < last && low(k))
            ++k;
        const double x2 = strips[k - 1].x2;
        if (SeparatesColumns(rects, x1, x2))
            gutters.emplace_back(x1, x2);
    }
    return gutters;
}

} // namespace

bool TextArea::IsCentredAcross(const CPDFRect& r) const {
    const double quarter = (r.x2 - r.x1) * 0.25;
    const double middle = Middle();
    if (!(r.x1 + quarter <= middle && middle <= r.x2 - quarter))
        return false;
    if (gutters.empty())
        return true;
    return std::any_of(gutters.begin(), gutters.end(), [&r](const std::pair<double, double>& g) {
        return r.x1 < g.first && g.second < r.x2;
    });
}

bool TextArea::IsInLeftMargin(const CPDFRect& r) const {
    return r.x2 <= left + 1.0 && r.x2 - r.x1 < (right - left) / 3.0;
}

TextArea FindTextArea(const std::vector<CPDFBase*>& bases) {
    std::vector<CPDFRect> rects;
    TextArea area;
    bool any = false;
    for (const CPDFBase* base : bases) {
        const CPDFRect& r = base->rect;
        if (!IsFinite(r))
            continue;
        area.left = any ? std::min(area.left, r.x1) : r.x1;
        area.right = any ? std::max(area.right, r.x2) : r.x2;
        any = true;
        if (base->type != kPDFTypeLine && r.x2 > r.x1 && r.y2 > r.y1)
            rects.push_back(r);
    }
    const std::vector<Strip> strips = CoverProfile(rects);
    double highest = 0.0;
    for (const Strip& s : strips)
        highest = std::max(highest, s.cover);
    if (!(highest > 0.0))
        return area; // nothing but lines: their whole extent
    size_t first = strips.size();
    size_t last = 0;
    for (size_t k = 0; k < strips.size(); ++k)
        if (strips[k].cover >= kAreaShare * highest) {
            first = std::min(first, k);
            last = k;
        }
    area.left = strips[first].x1;
    area.right = strips[last].x2;
    area.gutters = FindGutters(strips, first, last, rects);
    return area;
}
