// LargestAreas: which items are kept when a page may keep at most so many of them (its
// pictures): the largest, and of equal areas the earlier ones, so that the kept keep their order
// and a picture that covers the page is always among them. Besides a mark for every item it
// holds the areas of the kept alone.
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
    const auto number = [&](size_t i) {
        const double a = area(i);
        return std::isnan(a) ? -std::numeric_limits<double>::infinity() : a;
    };
    // The `most` largest areas as a heap whose top is the smallest of them.
    std::vector<double> largest;
    largest.reserve(most);
    for (size_t i = 0; i < n; ++i) {
        const double a = number(i);
        if (largest.size() < most) {
            largest.push_back(a);
            std::push_heap(largest.begin(), largest.end(), std::greater<double>());
        } else if (a > largest.front()) {
            std::pop_heap(largest.begin(), largest.end(), std::greater<double>());
            largest.back() = a;
            std::push_heap(largest.begin(), largest.end(), std::greater<double>());
        }
    }
    const double least = largest.front(); // the smallest area kept
    size_t equalLeft = most;
    for (size_t i = 0; i < n; ++i)
        equalLeft -= number(i) > least;
    for (size_t i = 0; i < n; ++i) {
        const double a = number(i);
        kept[i] = a > least || (a == least && equalLeft > 0);
        if (a == least && kept[i])
            --equalLeft;
    }
    return kept;
}
