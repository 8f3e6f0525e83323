// The grid that finds a rectangle's neighbours: every rectangle that meets a query is among its
// candidates, in list order, whatever the rectangles are (inverted, flat, far off, no numbers).
#include "layout/geometry.h"
#include "layout/rectgrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// A rectangle of one of the shapes a hostile page gives the layout.
CPDFRect AnyRect(std::mt19937& random) {
    std::uniform_real_distribution<double> at(-50.0, 650.0), size(0.0, 40.0);
    const double x = at(random), y = at(random);
    switch (random() % 8) {
    case 0: // across the page
        return CPDFRect(x - 600.0, y, x + 600.0, y + size(random));
    case 1: // inverted
        return CPDFRect(x + size(random), y + size(random), x, y);
    case 2: // flat
        return CPDFRect(x, y, x + size(random), y);
    case 3: // far off the page
        return CPDFRect(x * 1e12, y, x * 1e12 + 1.0, y + 1.0);
    case 4: // no number
        return CPDFRect(std::numeric_limits<double>::quiet_NaN(), y, x, y + 1.0);
    case 5: // endless
        return CPDFRect(-std::numeric_limits<double>::infinity(), y, x, y + 1.0);
    default:
        return CPDFRect(x, y, x + size(random), y + size(random));
    }
}

TEST(RectGrid, EveryRectangleThatMeetsAQueryIsACandidateInListOrder) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        for (const size_t count : {size_t(0), size_t(1), size_t(50), size_t(3000)}) {
            std::vector<CPDFRect> rects;
            for (size_t i = 0; i < count; ++i)
                rects.push_back(AnyRect(random));
            const RectGrid grid(rects);
            std::vector<uint32_t> candidates, scratch;
            for (int q = 0; q < 300; ++q) {
                const CPDFRect query = AnyRect(random);
                grid.Candidates(query, candidates);
                for (size_t k = 1; k < candidates.size(); ++k)
                    ASSERT_LT(candidates[k - 1], candidates[k]);
                for (size_t i = 0; i < count; ++i)
                    if (IsRectIntersect(rects[i], query) || IsRectIntersect(query, rects[i]))
                        ASSERT_TRUE(
                            std::binary_search(candidates.begin(), candidates.end(), uint32_t(i)))
                            << count << " rectangles, query " << q << ", rectangle " << i;
                std::vector<uint32_t> visited;
                grid.ForEachCandidate(query, scratch, [&](uint32_t i) {
                    visited.push_back(i);
                    return true;
                });
                ASSERT_EQ(visited, candidates);
            }
        }
    }
}

} // namespace
