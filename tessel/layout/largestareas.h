// LargestAreas: which items are kept when a page may keep at most so many of them (its
// pictures): the largest, and of equal areas the earlier ones, so that the kept keep their order
// and a picture that covers the page is always among them. Linear in the number of items.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

// kept[i] for each of the n items, area(i) giving item i's area; an area that is no number
// counts as the smallest. Every item is kept when there are at most `most`.
template <typename Area> std::vector<bool> LargestAreas(size_t n, size_t most, Area area) {
    std::vector<bool> kept(n, most > 0);
    if (n <= most || most == 0)
        return kept;
    std::vector<double> areas(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = area(i);
        areas[i] = std::isnan(a) ? -std::numeric_limits<double>::infinity() : a;
    }
    std::vector<double> sorted = areas;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(most - 1), sorted.end(),
                     std::greater<double>());
    const double least = sorted[most - 1]; // the smallest area kept
    size_t equalLeft = most - size_t(std::count_if(areas.begin(), areas.end(),
                                                   [&](double a) { return a > least; }));
    for (size_t i = 0; i < n; ++i) {
        if (areas[i] > least)
            continue;
        kept[i] = areas[i] == least && equalLeft > 0;
        if (kept[i])
            --equalLeft;
    }
    return kept;
}
