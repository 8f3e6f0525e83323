// Table geometry and phrases: rule groups, phrase building, bands, frame columns, occupancy
// profiles with their gap lines and column counts, and text sticking out of a frame.
#include "tablebuilders.h"

#include <gtest/gtest.h>

namespace {

using tabletest::WordPage;

// Entry i gets coordinate 100 + i, so an expected position of 102 in the tests below means the
// third count.
OccupancyProfile Profile(const std::vector<int>& counts) {
    OccupancyProfile profile;
    for (size_t i = 0; i < counts.size(); ++i)
        profile.push_back(ProfileEntry{static_cast<int32_t>(100 + i), counts[i]});
    return profile;
}

TEST(TableGeometry, NextRuleGroupTakesLinesWithTheSameEnds) {
    // The second line ends 12.9 beyond the first and joins it; the third ends 13 beyond and stays.
    // Ends are measured against the first line, not the stretched group, since 313 is only 0.1
    // past the group's 312.9.
    std::vector<CPDFRect> pool{
        {10, 100, 300, 100}, {11, 120, 312.9, 120}, {10, 140, 313, 140}, {200, 160, 400, 160}};
    std::vector<CPDFRect> group;
    ASSERT_TRUE(CTableDetector::NextRuleGroup(pool, group));
    ASSERT_EQ(group.size(), 2u);
    for (const CPDFRect& r : group) { // both stretched to the group's common extent
        EXPECT_DOUBLE_EQ(r.x1, 10);
        EXPECT_DOUBLE_EQ(r.x2, 312.9);
    }
    EXPECT_DOUBLE_EQ(group[1].y1, 120);
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_DOUBLE_EQ(pool[0].y1, 140);
    // The two lines left differ too much to share a group, so each call returns one of them; a
    // group of one line still counts as success. The call after that finds the pool empty, returns
    // false and clears the group.
    ASSERT_TRUE(CTableDetector::NextRuleGroup(pool, group));
    ASSERT_TRUE(CTableDetector::NextRuleGroup(pool, group));
    EXPECT_FALSE(CTableDetector::NextRuleGroup(pool, group));
    EXPECT_TRUE(group.empty());
}

TEST(TableGeometry, PhraseWordsJoinBySizeAndGap) {
    const struct {
        // x2 is the left edge of the second word, not a right edge. The first word ends at 50, so
        // 55, 60 and 70 mean gaps of 5, 10 and 20.
        double size2, x2;
        bool split, joins;
        const char* why;
    } cases[] = {
        {11.5, 55, false, true, "sizes 10 and 11.5"},
        {12.0, 55, false, false, "sizes 10 and 12"},
        {10, 70, true, false, "20 right of a phrase of 10-wide characters"},
        {10, 70, false, true, "no split: the gap does not matter"},
        {10, 60, true, true, "10 right: within 14.8"},
    };
    for (const auto& c : cases) {
        WordPage p;
        p.Add(10, 0, 50, 10, u"abcd", 10);
        p.Add(c.x2, 2, c.x2 + 20, 12, u"ef", c.size2);
        // The pool is a copy because NextPhraseWords removes the words it takes; the page's own
        // list stays whole.
        std::vector<CPDFWord*> pool = p.page.wordLists[0];
        std::vector<CPDFWord*> run;
        ASSERT_TRUE(CTableDetector::NextPhraseWords(pool, run, c.split));
        EXPECT_EQ(run.size(), c.joins ? 2u : 1u) << c.why;
        EXPECT_EQ(pool.size(), c.joins ? 0u : 1u) << c.why;
    }
}

TEST(TableGeometry, PhrasesAreWholeLinesInOrder) {
    WordPage p;
    // The lowest word is added first, so the expected order shows that phrases are sorted by
    // position and not by the order of the word list.
    p.Add(60, 50, 80, 60, u"d", 9);
    p.Add(10, 10, 30, 20, u"ab", 9);
    p.Add(35, 11, 55, 21, u"c", 10.5);
    PhraseList phrases;
    ASSERT_TRUE(CTableDetector::PhrasesBetweenLines(
        CPDFRect(0, 0, 200, 0), CPDFRect(0, 100, 200, 100), p.page.wordLists, phrases, false));
    ASSERT_EQ(phrases.size(), 2u);
    EXPECT_EQ(phrases[0]->m_text, u"abc");
    EXPECT_DOUBLE_EQ(phrases[0]->font.size, 10.5); // the last word's size
    EXPECT_DOUBLE_EQ(phrases[0]->rect.x2, 55);
    // The phrase's rectangle is the union of its words: the bottom 21 comes from "c", while "ab"
    // ends at 20.
    EXPECT_DOUBLE_EQ(phrases[0]->rect.y2, 21);
    EXPECT_TRUE(phrases[0]->font.name.empty());
    EXPECT_EQ(phrases[1]->m_text, u"d");
    // Only the upper line's left and top and the lower line's right and bottom bound the words.
    EXPECT_TRUE(CTableDetector::PhrasesBetweenLines(CPDFRect(24, 0, 0, 0), CPDFRect(0, 0, 50, 20),
                                                    p.page.wordLists, phrases, false));
    // The list is refilled, not appended to: it held two phrases before this call. The word "d" at
    // y 50 lies below the lower bound of 20.
    EXPECT_EQ(phrases.size(), 1u);
}

TEST(TableGeometry, PhrasesInBandTakeCrossingWords) {
    WordPage p;
    // The band is 0 to 100. A word that reaches into it from either side is taken whole, while the
    // one starting at 101 is left out. The x positions play no part, and the result runs from top
    // to bottom although the words were added the other way round.
    p.Add(0, 95, 10, 105, u"cross bottom");
    p.Add(400, -2, 410, 3, u"cross top");
    p.Add(0, 101, 10, 110, u"below");
    PhraseList phrases;
    ASSERT_TRUE(CTableDetector::PhrasesInBand(0, 100, p.page.wordLists, phrases, false));
    ASSERT_EQ(phrases.size(), 2u);
    EXPECT_EQ(phrases[0]->m_text, u"cross top");
    EXPECT_EQ(phrases[1]->m_text, u"cross bottom");
}

TEST(TableGeometry, FrameColumns) {
    WordPage p;
    std::vector<CPDFRect> out;
    // With no drawn lines on the page, the frame's left and right edges alone serve as columns.
    const CPDFRect frame(100, 100, 400, 200);
    ASSERT_TRUE(CTableDetector::GetFrameColumns(frame, p.page, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(out[0].x1, 100);
    EXPECT_DOUBLE_EQ(out[1].x1, 400);
    // A line 2.5 inside the left edge stays, the edge is added, tops and bottoms are the frame's.
    p.page.vLines = {{102.5, 101, 102.5, 198}, {250, 102.9, 250, 202.9}, {300, 110, 300, 200}};
    CTableDetector::GetFrameColumns(frame, p.page, out);
    ASSERT_EQ(out.size(), 4u);
    // The line at 300 is gone because its top, 110, lies 10 below the frame's top; the one at 250
    // is off by 2.9 at both ends and stays. The right edge has no drawn line either, so 400 is
    // added like 100.
    const double xs[] = {100, 102.5, 250, 400};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(out[i].x1, xs[i]);
        EXPECT_DOUBLE_EQ(out[i].y1, 100);
        EXPECT_DOUBLE_EQ(out[i].y2, 200);
    }
}

TEST(TableGeometry, OccupancyAndGapLines) {
    OccupancyProfile profile = CTableDetector::MakeProfile(5.2, 25.9, 600);
    ASSERT_EQ(profile.size(), 21u); // 5 .. 25
    WordPage p;
    // Both ends are cut to whole coordinates and both count as covered: 10.9 to 20.2 fills 10 up
    // to and including 20, which is 11 entries.
    p.Add(10.9, 0, 20.2, 5, u"w");
    CTableDetector::CountOccupancy(p.page.wordLists[0], true, profile);
    for (const ProfileEntry& e : profile)
        EXPECT_EQ(e.count, e.coord >= 10 && e.coord <= 20 ? 1 : 0) << e.coord;

    // A vertical line needs a gap of three empty entries, a horizontal one only two. The line
    // falls in the middle: the first empty coordinate plus half the gap's length, rounded down.
    // For entries 101 to 103 that is 101 + 1 = 102, and for 106 to 108 it is 107.
    const struct {
        std::vector<int> counts;
        bool vertical;
        std::vector<int32_t> at;
    } cases[] = {
        {{1, 0, 0, 1}, true, {}},
        {{1, 0, 0, 1}, false, {102}},
        {{1, 0, 0, 0, 1}, true, {102}},
        {{0, 0, 0, 0, 1, 0, 0, 0, 0}, true, {}}, // leading and trailing gaps are margins
        {{1, 0, 0, 0, 1, 1, 0, 0, 0, 1}, true, {102, 107}},
        {{1}, false, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<TableLine> lines;
        // 7 and 70 are the line's extent in the other direction, so 70 comes back as y2 of a
        // vertical line and as x2 of a horizontal one.
        CTableDetector::AddGapLines(7, 70, cases[i].vertical, Profile(cases[i].counts), lines);
        ASSERT_EQ(lines.size(), cases[i].at.size()) << i;
        for (size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].type, kTableLineInferred);
            const CPDFRect& r = lines[k].rect;
            EXPECT_DOUBLE_EQ(cases[i].vertical ? r.x1 : r.y1, cases[i].at[k]) << i;
            EXPECT_DOUBLE_EQ(cases[i].vertical ? r.y2 : r.x2, 70) << i;
        }
    }
}

TEST(TableGeometry, ProfilesStayInsideThePage) {
    // A hostile drawing can put a frame far off the page; the profile must not follow it.
    EXPECT_EQ(CTableDetector::MakeProfile(-1e12, 1e12, 600).size(), 601u);
    // An interval wholly past the page and one whose ends are reversed both give an empty profile,
    // so callers must cope with a profile without entries.
    EXPECT_TRUE(CTableDetector::MakeProfile(700, 900, 600).empty());
    EXPECT_TRUE(CTableDetector::MakeProfile(50, 10, 600).empty());
    WordPage p;
    std::vector<TableLine> lines;
    // 3e9 does not fit in int32_t, the type of a profile coordinate, and converting such a double
    // is undefined in C++. The limits therefore have to be applied before the conversion.
    CTableDetector::InferGapLines(CPDFRect(-3e9, 0, -3e9, 100), CPDFRect(3e9, 0, 3e9, 100), true,
                                  {}, p.page, lines);
    EXPECT_TRUE(lines.empty());
}

// Three empty entries between runs of text separate columns, two do not. Margins take part in the
// count as well: the same two runs give 2 with four empty entries at the end and 1 with three.
TEST(TableGeometry, CountTextColumns) {
    const struct {
        std::vector<int> counts;
        int columns;
    } cases[] = {
        {{1, 1, 0, 0, 0, 1, 1}, 2},
        {{1, 1, 0, 0, 1, 1}, 1},
        {{0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0}, 2},
        {{0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0}, 1},
        {{0, 1, 1, 0, 0, 0, 1, 1, 0}, 0},
        {{0, 0, 0, 0}, 0},
        {{5}, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CTableDetector::CountTextColumns(Profile(cases[i].counts)), cases[i].columns)
            << i;
}

// Both pages leave the same margins beside the words, so only the inner gap decides: 140 to 145 is
// wide enough for two columns, 140 to 142 is not.
TEST(TableGeometry, HasTextColumns) {
    const CPDFRect upper(100, 100, 200, 100);
    const CPDFRect lower(100, 130, 200, 130);
    WordPage apart;
    apart.Add(105, 110, 140, 120, u"a");
    apart.Add(145, 110, 195, 120, u"b");
    EXPECT_TRUE(CTableDetector::HasTextColumns(upper, lower, apart.page));
    WordPage close;
    close.Add(105, 110, 140, 120, u"a");
    close.Add(142, 110, 195, 120, u"b");
    EXPECT_FALSE(CTableDetector::HasTextColumns(upper, lower, close.page));
}

// The strip must stay free of words over the whole height between the lines. In the case with two
// rows the gaps are 150 to 160 and 140 to 170, which share 150 to 160, and 10 is more than 7.2.
TEST(TableGeometry, HasCellGap) {
    const CPDFRect upper(100, 100, 400, 100);
    const CPDFRect lower(100, 140, 400, 140);
    // Words in 9-point type: a strip of 0.8 x 9 = 7.2 units at least makes cells.
    const struct {
        std::vector<CPDFRect> words;
        bool cells;
        const char* why;
    } cases[] = {
        {{{110, 110, 150, 120}, {160, 110, 200, 120}}, true, "two cells 10 apart"},
        {{{110, 110, 150, 120}, {156, 110, 200, 120}}, false, "a blank of 6 between words"},
        {{{110, 110, 150, 120}, {160, 110, 200, 120}, {110, 125, 300, 135}},
         false,
         "a longer line below covers the strip"},
        {{{110, 110, 150, 120}, {160, 110, 200, 120}, {110, 125, 140, 135}, {170, 125, 190, 135}},
         true,
         "two rows of cells"},
        {{{150, 110, 250, 120}}, false, "margins beside one word are no cells"},
        {{}, false, "no words"},
    };
    for (const auto& c : cases) {
        WordPage p;
        // The builder's default size of 9 sets the 7.2 limit. With a default under 7.5 the blank
        // of 6 would pass as a cell gap, and with one over 12.5 the gap of 10 would no longer do.
        for (const CPDFRect& r : c.words)
            p.Add(r.x1, r.y1, r.x2, r.y2, u"w");
        EXPECT_EQ(CTableDetector::HasCellGap(upper, lower, p.page), c.cells) << c.why;
    }
}

TEST(TableGeometry, ElementsInRectByCorners) {
    WordPage p;
    p.Add(0, 0, 10, 10, u"corner in");
    // This word runs right through the rectangle, but none of its corners lies inside and it holds
    // none of the rectangle's corners, so it is not found. "around" is found because it encloses
    // the rectangle's corners.
    p.Add(-50, 40, 150, 45, u"cross");
    p.Add(-10, -10, 200, 200, u"around");
    std::vector<CPDFWord*> out;
    ASSERT_TRUE(CTableDetector::GetElementsInRect(p.page.wordLists, CPDFRect(5, 5, 100, 100), out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->m_text, u"corner in");
    EXPECT_EQ(out[1]->m_text, u"around");
    // An empty list leaves the box as it was, so a caller must give it a meaningful value
    // beforehand.
    CPDFRect box(1, 2, 3, 4);
    CTableDetector::GetBoundingRect({}, box);
    EXPECT_DOUBLE_EQ(box.x2, 3);
    CTableDetector::GetBoundingRect(out, box);
    EXPECT_DOUBLE_EQ(box.x1, -10);
    EXPECT_DOUBLE_EQ(box.y2, 200);
}

// The words that cross and the one at 97 to 122 stick out by the same 3 units. At 15 wide that
// counts as crossing, at 25 wide it does not, so the overhang alone does not decide. The rule
// holds on both sides of the frame.
TEST(TableGeometry, TextCrossingFrame) {
    const CPDFRect upper(100, 100, 400, 100);
    const CPDFRect lower(100, 200, 400, 200);
    const struct {
        double x1, x2;
        bool crosses;
    } cases[] = {{97, 112, true}, {97, 122, false}, {388, 403, true}, {150, 300, false}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        WordPage p;
        p.Add(cases[i].x1, 150, cases[i].x2, 160, u"abc");
        EXPECT_EQ(CTableDetector::IsTextCrossingFrame(upper, lower, p.page), cases[i].crosses) << i;
    }
}

} // namespace
