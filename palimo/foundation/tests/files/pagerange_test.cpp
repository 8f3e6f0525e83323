/*
 * Checks page range text such as "1,3,8-11" through three functions run on the same input:
 * validation against bounds, page count, and expansion to a list. Validation is strict, while the
 * other two make what they can of malformed text, so the table states all three results side by
 * side. Page subset names and ids are tested as a mapping that can be followed both ways.
 */
#include "foundation/files/pagerange.h"
#include "logcapture.h"

#include <gtest/gtest.h>

namespace {
struct RangeCase {
    const char* text;
    // 1 is accepted; 0 is well formed but reversed, out of bounds or repeating a page; -1 is
    // malformed.
    int validation;
    bool logsOutOfBounds;
    int count;
    // Keeps the order and repeats of the text. An item that can't be read as a number counts as
    // page 1, so "1,,3" gives 1, 1, 3.
    std::vector<int> pages;
};

// Validation against pages 1..20, the count and the expansion of the same text.
const RangeCase kRangeCases[] = {
    {"1,3,8-11", 1, false, 6, {1, 3, 8, 9, 10, 11}},
    {"3,1", 1, false, 2, {3, 1}},
    {"5-3", 0, false, 0, {}},
    {"0", 0, true, 1, {1}},
    {"21", 0, true, 1, {21}},
    {"1-3,2", 0, false, 4, {1, 2, 3, 2}},
    {"1,,3", -1, false, 3, {1, 1, 3}},
    {"1-", -1, false, 0, {}},
    {"-5", -1, false, 5, {1, 2, 3, 4, 5}},
    {"a", -1, false, 1, {1}},
    {"", -1, false, 0, {}},
    {" 1", -1, false, 1, {1}},
    {"01,20", 1, false, 2, {1, 20}},
    {"1-2-3", -1, false, 0, {}},
    {"99999999999", 0, true, 1, {1}},
};

class PageRangeTable : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PageRangeTable, ValidatesCountsAndExpands) {
    const RangeCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    LogCapture log("common");
    EXPECT_EQ(getValidPageFormatTyp_withPageRange(text, 1, 20), c.validation);
    EXPECT_EQ(log.contains("Page out of bounds:"), c.logsOutOfBounds);
    EXPECT_EQ(getPageCountOfPageRange(text), c.count);
    EXPECT_EQ(getPageListFromPageRange(text), c.pages);
}

INSTANTIATE_TEST_SUITE_P(Examples, PageRangeTable, ::testing::ValuesIn(kRangeCases));
} // namespace

TEST(PageRange, OutOfBoundsLogNamesTheItem) {
    LogCapture log("common");
    getValidPageFormatTyp_withPageRange("2,21", 1, 20);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().first(), "Page out of bounds: 21 - 21");
}

TEST(PageRange, LargestPageNumberDoesNotOverflow) {
    // A range ending at INT_MAX has to stop without stepping past it. The count of two full
    // ranges, 2 x 2147483647, doesn't fit an int and stays at INT_MAX.
    EXPECT_EQ(getValidPageFormatTyp_withPageRange("2147483646-2147483647", 1, INT_MAX), 1);
    EXPECT_EQ(getPageCountOfPageRange("1-2147483647,1-2147483647"), INT_MAX);
    EXPECT_EQ(getPageListFromPageRange("2147483646-2147483647"),
              (std::vector<int>{2147483646, 2147483647}));
}

TEST(PageSubset, NamesAndIdsGoBothWays) {
    // Relies on the ids running without gaps from PageSubsetOdd to PageSubsetCustom.
    for (int id = PageSubsetOdd; id <= PageSubsetCustom; ++id) {
        const auto back = getPageSubsetId(getPageSubsetName(id));
        ASSERT_TRUE(back.has_value()) << id;
        EXPECT_EQ(*back, id);
    }
    EXPECT_EQ(getPageSubsetName(PageSubsetOdd), QString("奇数页面"));
    EXPECT_EQ(getPageSubsetName(PageSubsetCustom), QString("自定义页面"));
    EXPECT_EQ(getPageSubsetName(7), QString("未知选项"));
    EXPECT_EQ(getPageSubsetName(-1), QString("未知选项"));
    // The text shown for unknown ids must not map back to an id, and names are matched exactly,
    // with a trailing blank refused.
    EXPECT_FALSE(getPageSubsetId("未知选项").has_value());
    EXPECT_FALSE(getPageSubsetId("奇数页面 ").has_value());
}
