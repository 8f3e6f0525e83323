// Geometry predicates of the layout steps, with the cases at their edges.
#include "api/logger.h"
#include "layout/geometry.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfpath.h"
#include "model/pdftable.h"
#include "model/pdfword.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// Touching edges count as meeting, while a gap of 0.001 does not. IsPointNearRect widens the
// rectangle by 2 on each side, which makes (12, -2) just near enough to a 10 x 10 box.
TEST(Geometry, IntersectionCountsSharedEdges) {
    const CPDFRect a(0, 0, 10, 10);
    EXPECT_TRUE(IsRectIntersect(a, CPDFRect(10, 0, 20, 10)));
    EXPECT_FALSE(IsRectIntersect(a, CPDFRect(10.001, 0, 20, 10)));
    EXPECT_TRUE(IsRectIntersect(a, CPDFRect(0, 10, 10, 20)));
    // The result runs from the larger left, 20, to the smaller right, 10, so its width is -10. A
    // caller has to check the sign before using the rectangle.
    const CPDFRect apart = GetIntersectRect(a, CPDFRect(20, 20, 30, 30));
    EXPECT_LT(apart.GetWidth(), 0); // inverted when they do not meet
    EXPECT_TRUE(IsPointInRect(a, 10, 5));
    EXPECT_TRUE(IsPointInRect(a, PathPoint{0, 0}));
    EXPECT_FALSE(IsPointInRect(a, 10.01, 5));
    EXPECT_TRUE(IsPointNearRect(12, -2, a));
    EXPECT_FALSE(IsPointNearRect(12.01, 5, a));
}

// The covered share is the overlap divided by the area of the second rectangle, and it must exceed
// 0.6. For x 40 to 140 the overlap is 600 of 1000, which is not enough. A flat rectangle has no
// area to divide by, so it must lie wholly within the first, edges included.
TEST(Geometry, JudgeRect2InRect1ByCoveredShare) {
    const CPDFRect page(0, 0, 100, 100);
    const struct {
        CPDFRect rect2;
        bool inside;
    } cases[] = {
        {CPDFRect(90, 0, 120, 10), false}, // 100 / 300
        {CPDFRect(50, 0, 120, 10), true},  // 500 / 700
        {CPDFRect(40, 0, 140, 10), false}, // exactly 0.6
        {CPDFRect(200, 0, 300, 10), false},
        {CPDFRect(10, 50, 90, 50), true},  // a segment inside
        {CPDFRect(10, 50, 100.5, 50), false}, // the segment sticks out
        {CPDFRect(10, 50, 100, 50), true},    // ends on the edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeRect2InRect1(page, c.rect2), c.inside)
            << c.rect2.x1 << "," << c.rect2.y1 << "," << c.rect2.x2 << "," << c.rect2.y2;
}

// The overlap is measured against the smaller height. In the second case 4.6 is 0.46 of the first
// height, 10, but only about 0.32 of the other, 14.6. Rectangles without height never overlap
// here, even when they coincide.
TEST(Geometry, VerticalOverlapAboveFortyFivePercent) {
    EXPECT_FALSE(IsVerticalOverlap(CPDFRect(0, 0, 1, 10), CPDFRect(0, 5.5, 1, 15.5))); // 0.45
    EXPECT_TRUE(IsVerticalOverlap(CPDFRect(0, 0, 1, 10), CPDFRect(0, 5.4, 1, 20)));    // 0.46
    EXPECT_FALSE(IsVerticalOverlap(CPDFRect(0, 0, 1, 10), CPDFRect(0, 11, 1, 20)));
    EXPECT_FALSE(IsVerticalOverlap(CPDFRect(0, 5, 1, 5), CPDFRect(0, 5, 1, 5))); // 0 / 0
    EXPECT_FALSE(IsVerticalOverlap(CPDFRect(0, 0, 1, 10), CPDFRect(0, 5, 1, 5))); // flat inside
}

// The horizontal extent is fixed at 0 to 10, so only heights, font size and baseline can decide
// the cases below.
CPDFWord Word(double y1, double y2, double size, double baseline) {
    return CPDFWord(0, 0, y1, 10, y2, u"F", size, baseline, u"w");
}

TEST(Geometry, SameLineWordTestsInOrder) {
    const struct {
        CPDFWord a, b;
        bool same;
        const char* why;
    } cases[] = {
        {Word(0, 10, 12, 8.0), Word(50, 60, 12, 8.05), true, "baselines 0.05 apart"},
        {Word(0, 4, 5, 4.0), Word(20, 24, 5, 11.9), true, "small print 7.9 apart"},
        {Word(0, 4, 5, 4.0), Word(20, 24, 5, 12.0), false, "small print 8.0 apart"},
        {Word(0, 20, 12, 10), Word(0, 20, 12, 23), false, "baselines 13 apart"},
        {Word(0, 10, 12, 10), Word(5.5, 15.5, 12, 13), false, "45% of both heights"},
        {Word(0, 10, 12, 10), Word(5.4, 20, 12, 13), true, "46% of one height"},
        {Word(-10, 14, 10, 11), Word(-14, 8, 10, 3), true, "0.8 of a size apart"},
        {Word(-10, 14, 10, 11), Word(-14, 8, 10, 2.9), false, "0.81 of a size apart"},
        {Word(-6, 24, 17, 19), Word(-17, 6.4, 17, 2), false,
         "a row set solid under a box a raised mark stretched"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSameLineWord(&c.a, &c.b), c.same) << c.why;
}

TEST(Geometry, OrderingsUseTheFirstKeyOnlyTwoApart) {
    const CPDFBase upper(0, 0, 50, 10, 60, 20);
    const CPDFBase lowerLeft(1, 0, 0, 11.9, 10, 20);
    const CPDFBase farLowerLeft(2, 0, 0, 12.0, 10, 20);
    EXPECT_TRUE(CompareTopLeft(&lowerLeft, &upper)); // tops 1.9 apart: by left
    EXPECT_FALSE(CompareTopLeft(&upper, &lowerLeft));
    EXPECT_TRUE(CompareTopLeft(&upper, &farLowerLeft)); // tops 2.0 apart: by top
    EXPECT_FALSE(CompareTopLeft(&farLowerLeft, &upper));

    // Both words start at 5, so the left edge cannot decide and the shorter word goes first. A
    // word must not come before itself, which std::sort requires of a comparison.
    const CPDFWord shortWord(0, 5, 0, 10, 10, u"F", 10, 8, u"a");
    const CPDFWord longWord(1, 5, 0, 30, 10, u"F", 10, 8, u"abc");
    EXPECT_TRUE(CompareLeftRight(&shortWord, &longWord));
    EXPECT_FALSE(CompareLeftRight(&longWord, &shortWord));
    EXPECT_FALSE(CompareLeftRight(&shortWord, &shortWord));
}

// A block or table blocks the region by merely touching its edge. An image has to reach in
// further: an overlap 10 high is let through, one 15 high is not.
TEST(Geometry, RegionBlockedByBlocksTablesAndThickImageOverlaps) {
    const CPDFRect region(0, 0, 100, 100);
    CPDFBlock block(0);
    block.rect = CPDFRect(100, 0, 150, 50); // touches along an edge
    CPDFTable table(0, CPDFRect(0, 100, 50, 150));
    CPDFImage thin(0, 80, 90, 200, 200, 1, 1, 0);  // overlap 20 x 10
    CPDFImage thick(0, 80, 85, 200, 200, 1, 1, 0); // overlap 20 x 15
    EXPECT_FALSE(IsRegionBlocked(region, {}, {}, {}));
    EXPECT_TRUE(IsRegionBlocked(region, {&block}, {}, {}));
    EXPECT_TRUE(IsRegionBlocked(region, {}, {&table}, {}));
    EXPECT_FALSE(IsRegionBlocked(region, {}, {}, {&thin}));
    EXPECT_TRUE(IsRegionBlocked(region, {}, {}, {&thick}));
}

// The flat second rectangle takes the branch that logs both rectangles at level 3. The numbers
// after # belong to the expected text, so they must agree with what JudgeRect2InRect1 writes.
TEST(Geometry, DegenerateRectangleIsLoggedWhenInformationLinesAreOn) {
    std::string dir = (std::filesystem::temp_directory_path() / "tessel-geometry-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/geometry.log";
    LogInit(path.c_str(), 3, false);
    EXPECT_TRUE(JudgeRect2InRect1(CPDFRect(0, 0, 100, 100), CPDFRect(10, 50, 90, 50)));
    // The logger is shared by the whole process, so it is turned away from this file before the
    // directory is deleted.
    LogInit("", 1, false);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find("[I] [JudgeRect2InRect1]#248 - rect2:10.000000, 50.000000, 90.000000, "
                       "50.000000\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("#249 - rect1:0.000000, 0.000000, 100.000000, 100.000000\r\n"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace
