// Comparing lists of rectangles in the layout tests: same count, then each corner exactly, with
// the index (after an optional case name) in the message of a mismatch.
#pragma once

#include "model/pdfrect.h"

#include <gtest/gtest.h>

#include <vector>

namespace layouttest {

inline void ExpectRects(const std::vector<CPDFRect>& actual, const std::vector<CPDFRect>& expected,
                        const char* why = "") {
    ASSERT_EQ(actual.size(), expected.size()) << why;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].x1, expected[i].x1) << why << i;
        EXPECT_DOUBLE_EQ(actual[i].y1, expected[i].y1) << why << i;
        EXPECT_DOUBLE_EQ(actual[i].x2, expected[i].x2) << why << i;
        EXPECT_DOUBLE_EQ(actual[i].y2, expected[i].y2) << why << i;
    }
}

} // namespace layouttest
