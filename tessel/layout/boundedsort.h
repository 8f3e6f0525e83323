// BoundedSort: the one sort for orderings with a tolerance.
//
// The layout orderings decide by a first key only when two keys are at least a tolerance apart,
// so they are not strict weak orders, and std::sort with them is undefined (it may read past the
// range). This is a bottom-up merge sort: it reads and writes only inside the range and its
// buffer, makes a fixed number of passes whatever the predicate answers, and is stable (an item
// moves before an earlier one only when less(later, earlier) holds).
//
// less must be callable as less(a, b) -> bool on two elements; it is never called with an
// element and itself. Throws only std::bad_alloc (for the buffer), leaving the range unchanged.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

template <typename RandomIt, typename Less> void BoundedSort(RandomIt first, RandomIt last, Less less) {
    using Value = typename std::iterator_traits<RandomIt>::value_type;
    const std::ptrdiff_t n = last - first;
    if (n < 2)
        return;
    std::vector<Value> buffer(first, last);
    std::vector<Value> merged(buffer.size());
    for (std::ptrdiff_t width = 1; width < n; width *= 2) {
        for (std::ptrdiff_t lo = 0; lo < n; lo += 2 * width) {
            const std::ptrdiff_t mid = std::min(lo + width, n);
            const std::ptrdiff_t hi = std::min(lo + 2 * width, n);
            std::ptrdiff_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                merged[k++] = less(buffer[j], buffer[i]) ? buffer[j++] : buffer[i++];
            while (i < mid)
                merged[k++] = buffer[i++];
            while (j < hi)
                merged[k++] = buffer[j++];
        }
        buffer.swap(merged);
    }
    std::copy(buffer.begin(), buffer.end(), first);
}

template <typename Container, typename Less> void BoundedSort(Container& list, Less less) {
    BoundedSort(list.begin(), list.end(), less);
}
