// Text tests of table recognition: caption cues, running heads, repeated running text, front
// matter, uniform type and the caption test on a list of phrases.
#include "tablebuilders.h"

#include <gtest/gtest.h>

namespace {

using tabletest::Phrase;
using tabletest::Phrases;
using tabletest::WordPage;

// A bare 表 is no cue. It needs a numeral after it, as in "表 1", or 续 or 附 before it, with or
// without blanks between. Brackets tighten the rule: "(续表" fails, but a closing bracket or a
// numeral such as the 3 in "(续表3" completes it, and text after the closing bracket spoils it.
TEST(TableCaptions, ChineseCues) {
    const struct {
        std::u16string text;
        bool cue;
    } cases[] = {
        {u"表 1 各地区", true}, {u"表", false},       {u"表格", false},
        {u"续表", true},        {u"附 表", true},     {u"(续表)", true},
        {u"（续表）", true},    {u"(续表", false},    {u"(续表3", true},
        {u"(续 表 三）", true}, {u"表０说明", false}, {u"(续表)说明", false},
        // Blanks spread through a long text: only its first characters count.
        {u"( 续 表 )　说明文字很长很长", false}, {u"（ 续　表 ）", true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CTableDetector::IsChineseTableCaption(cases[i].text), cases[i].cue) << i;
}

// Case and character width do not matter, so full-width "ｆｉｇ１" passes. A digit has to follow the
// word, which rules out "Table I" and "Tablet". A dot may stand before the digit after Tab and
// Table, but not after Fig.
TEST(TableCaptions, EnglishCuesAndNumerals) {
    const struct {
        std::u16string text;
        bool cue;
    } cases[] = {
        {u"TABLE 2 Results", true}, {u"Table I", false}, {u"Tablet", false},
        {u"Tab.4", true},           {u"Table.5", true},  {u"Fig. 2", false},
        {u"Fig 2", true},           {u"ｆｉｇ１", true}, {u"Tab", false},
        {u"T a b l e . 5  of a long caption", true}, {u"T a b l e . x 5", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CTableDetector::IsEnglishTableCaption(cases[i].text), cases[i].cue) << i;
    // These pin the edges of the numeral set: full-width nine and Roman nine are in, full-width
    // zero and Roman ten are out. The refusal of "表０说明" in ChineseCues agrees with this.
    EXPECT_FALSE(CTableDetector::IsCaptionNumeral(u'０'));
    EXPECT_FALSE(CTableDetector::IsCaptionNumeral(u'Ⅹ'));
    EXPECT_TRUE(CTableDetector::IsCaptionNumeral(u'十'));
    EXPECT_TRUE(CTableDetector::IsCaptionNumeral(u'Ⅸ'));
    EXPECT_TRUE(CTableDetector::IsCaptionNumeral(u'９'));
}

TEST(TableCaptions, RunningHeader) {
    EXPECT_TRUE(CTableDetector::IsRunningHeader(Phrases({u"Vol. 12, No. 3"})));
    EXPECT_TRUE(CTableDetector::IsRunningHeader(Phrases({u"2019年第3期"})));
    EXPECT_TRUE(CTableDetector::IsRunningHeader(Phrases({u"Ｊ. 学报"})));
    EXPECT_FALSE(CTableDetector::IsRunningHeader(Phrases({u"A study of tables"})));
    EXPECT_FALSE(CTableDetector::IsRunningHeader(PhraseList()));
    // The cue sits in the ninth and last phrase, so the search has to reach the end of the list.
    std::vector<std::u16string> nine(8, u"text");
    nine.push_back(u"ISSN 1000-0000");
    EXPECT_TRUE(CTableDetector::IsRunningHeader(Phrases(nine)));
    // The ISSN phrase is still in the list, so the refusal comes from the number of phrases alone.
    nine.push_back(u"more");
    EXPECT_FALSE(CTableDetector::IsRunningHeader(Phrases(nine))); // ten phrases
}

TEST(TableCaptions, SimilarTextAndEditDistance) {
    // Three edits: k to s, e to i, and an added g.
    EXPECT_EQ(CTableDetector::EditDistance(u"kitten", u"sitting"), 3);
    EXPECT_EQ(CTableDetector::EditDistance(u"", u"abc"), 3);
    EXPECT_TRUE(CTableDetector::IsSimilarText(u"", u""));
    EXPECT_FALSE(CTableDetector::IsSimilarText(u"", u"a"));
    EXPECT_TRUE(CTableDetector::IsSimilarText(u"Journal 12", u"Journal 13"));
    // Both texts have 12 characters, so their lengths cannot be what tells them apart.
    EXPECT_FALSE(CTableDetector::IsSimilarText(u"Journal of A", u"Other words!"));
    // Lengths 3 and 8 go on to the character count (8 / 3 is 2); 3 and 9 do not.
    EXPECT_TRUE(CTableDetector::IsSimilarText(u"abc", u"xxxxxxab"));
    EXPECT_FALSE(CTableDetector::IsSimilarText(u"abc", u"xxxxxxxab"));
    // Length 8 passes the length test as before, but only the a is shared, where the accepted pair
    // shares a and b.
    EXPECT_FALSE(CTableDetector::IsSimilarText(u"abc", u"xxxxxxxa"));
}

// Two characters may stand before 摘要, as in "论文摘要", but the four of "中文论文摘要" are too many.
TEST(TableCaptions, FirstPageFrontMatter) {
    const struct {
        std::u16string first;
        int32_t page;
        bool front;
    } cases[] = {
        {u"参考文献", 1, true},           {u"参考文献", 2, false},
        {u"Abstract: we study", 1, true}, {u"摘 要", 1, true},
        {u"论文摘要", 1, true},           {u"中文论文摘要", 1, false},
        {u"收稿日期 2019", 1, true},      {u"Plain first line", 1, false},
    };
    for (const auto& c : cases) {
        WordPage p;
        p.Text(10, 10, c.first);
        // Only the page number passed here counts. The builder's page keeps its default number 1
        // even in the case for page 2, and the function receives just its word list.
        EXPECT_EQ(CTableDetector::IsFirstPageFrontMatter(c.page, p.page.wordLists[0]), c.front)
            << c.page;
    }
    // The abstract cue counts on any line, the reference cue only on the first.
    WordPage p;
    p.Text(10, 10, u"Some title");
    p.Text(10, 30, u"参考文献");
    EXPECT_FALSE(CTableDetector::IsFirstPageFrontMatter(1, p.page.wordLists[0]));
    p.Text(10, 50, u"摘要：本文");
    EXPECT_TRUE(CTableDetector::IsFirstPageFrontMatter(1, p.page.wordLists[0]));
}

TEST(TableCaptions, UniformFontSize) {
    PhraseList mixed;
    mixed.push_back(Phrase(u"abcdefgh", 10));
    mixed.push_back(Phrase(u"123456", 14));
    EXPECT_TRUE(CTableDetector::HasUniformFontSize(mixed)); // 6 large characters
    // Size 12 counts as large beside the eight characters of size 10, just as 14 does, so the
    // total goes from 6 to 6 + 1 = 7 and passes what is tolerated.
    mixed.push_back(Phrase(u"7", 12));
    EXPECT_FALSE(CTableDetector::HasUniformFontSize(mixed)); // 7
    EXPECT_TRUE(CTableDetector::HasUniformFontSize(PhraseList()));
}

// A cue may stand in either of two phrases. Without a cue, a closing 表 is enough, even with a
// colon and a blank phrase after it, but the same ending in a list of three phrases is refused. A
// lone 表 fails although it ends with that character.
TEST(TableCaptions, CaptionLines) {
    EXPECT_TRUE(CTableDetector::IsCaptionLines(Phrases({u"续表"})));
    EXPECT_TRUE(CTableDetector::IsCaptionLines(Phrases({u"x", u"Table 3 Means"})));
    EXPECT_TRUE(CTableDetector::IsCaptionLines(Phrases({u"各地区", u"统计表"})));
    EXPECT_TRUE(CTableDetector::IsCaptionLines(Phrases({u"统计表:", u" "})));
    EXPECT_FALSE(CTableDetector::IsCaptionLines(Phrases({u"a", u"b", u"统计表"})));
    EXPECT_TRUE(CTableDetector::IsCaptionLines(Phrases({u"我国主要行业的ＲＣＡ指数"})));
    EXPECT_FALSE(CTableDetector::IsCaptionLines(Phrases({u"我国主要行业的RCA指数", u"x"})));
    EXPECT_FALSE(CTableDetector::IsCaptionLines(Phrases({u"表"})));
    EXPECT_FALSE(CTableDetector::IsCaptionLines(PhraseList()));
}

} // namespace
