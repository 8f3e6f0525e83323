/*
 * Checks the two size calculations behind the picture views with plain numbers and no window:
 * cutting a picture's rectangle out of a rendered page, and fitting a picture into a label.
 */
#include "search/pictures/picturegeometry.h"

#include <gtest/gtest.h>

TEST(PictureGeometry, CutScalesThePageRectangleToTheRendering) {
    // The last four numbers are left, top, right and bottom. The scale is 1200 / 600 = 2, so the
    // width is (300 - 100) × 2 = 400.
    EXPECT_EQ(pictureCutRect({1200, 1600}, {600, 800}, 100, 200, 300, 400), QRect(200, 400, 400, 400));
    // Truncated toward zero, each edge on its own.
    EXPECT_EQ(pictureCutRect({1000, 1000}, {300, 300}, 100, 100, 200, 200), QRect(333, 333, 333, 333));
    // A page without size, or an empty rendering, gives nothing (no division by zero).
    EXPECT_TRUE(pictureCutRect({1200, 1600}, {0, 800}, 100, 200, 300, 400).isEmpty());
    EXPECT_TRUE(pictureCutRect({1200, 1600}, {600, 0}, 100, 200, 300, 400).isEmpty());
    EXPECT_TRUE(pictureCutRect({0, 0}, {600, 800}, 100, 200, 300, 400).isEmpty());
}

TEST(PictureGeometry, FitKeepsAspectAndNeverEnlarges) {
    const struct {
        QSize picture, label, shown;
    } cases[] = {
        {{800, 600}, {500, 246}, {328, 246}},
        {{2000, 500}, {300, 246}, {300, 75}},
        {{100, 50}, {500, 246}, {100, 50}},
        {{0, 50}, {500, 246}, {}},
        {{100, 50}, {0, 0}, {}},
    };
    // First case: the height limits, and 800 × 246 / 600 = 328.
    for (const auto& c : cases)
        EXPECT_EQ(fitPictureSize(c.picture, c.label), c.shown) << c.picture.width() << "x"
                                                              << c.picture.height();
}
