// Helpers of the paired benchmarks: the median of per-round figures, and rounds that take turns
// at which side runs first, so neither always finds the caches warm.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs both sides of one round, `first` first this time and second next time; false as soon as
// one side fails.
template <class First, class Second>
bool RunBothInTurn(bool& firstFirst, First first, Second second) {
    const bool ok = firstFirst ? first() && second() : second() && first();
    firstFirst = !firstFirst;
    return ok;
}

// Runs every side of one round, starting with side `first` and going round from it; the next
// round starts one side later. False as soon as one side fails.
inline bool RunAllInTurn(size_t& first, const std::vector<std::function<bool()>>& sides) {
    const size_t n = sides.size();
    for (size_t k = 0; k < n; ++k)
        if (!sides[(first + k) % n]())
            return false;
    first = (first + 1) % (n ? n : 1);
    return true;
}

} // namespace bench
