// Text tests of formula recognition.
#include "tables/formulatext.h"

#include <gtest/gtest.h>

namespace {

// The number must close the text and hold one to three characters, so "(abc)" passes while
// "(abcd)" and "()" fail. A closed number earlier in the text does not make up for an unclosed one
// at the end, as in "x (1) (2".
TEST(FormulaText, EquationNumbers) {
    const struct {
        std::u16string text;
        bool numbered;
    } cases[] = {
        {u"E = mc (12)", true}, {u"x (１)", true},  {u"x (abc)", true},   {u"x（3）", true},
        {u"x (12) y", false},   {u"x (８)", false}, {u"x (abcd)", false}, {u"x ()", false},
        {u"x (1) (2", false},   {u"x )(", false},   {u"", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(EndsWithEquationNumber(cases[i].text), cases[i].numbered) << i;
}

// Unlike an equation number, a citation mark may stand anywhere in the text. Empty brackets count,
// but a range, a blank inside or five digits do not.
TEST(FormulaText, CitationMarks) {
    const struct {
        std::u16string text;
        bool mark;
    } cases[] = {
        {u"as shown [12] before", true},
        {u"见［３］", true},
        {u"empty []", true},
        {u"range [1-3]", false},
        {u"long [12345]", false},
        {u"blank [1 ]", false},
        {u"none", false},
        {u"open [12", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(HasCitationMark(cases[i].text), cases[i].mark) << i;
}

// The strongest sign decides, not the first: "a ≤ b = c" scores 12 because of its equals sign.
// Text without a relation or operator gives -1.
TEST(FormulaText, RelationScores) {
    const struct {
        std::u16string text;
        int score;
    } cases[] = {
        {u"a = b", 12},     {u"a ＝ b", 12}, {u"≈", 12},     {u"∫ f", 12},
        {u"a + b", 10},     {u"x < y", 10},  {u"a → b", 10}, {u"a ∈ B", 10},
        {u"a ≤ b = c", 12}, {u"plain", -1},  {u"", -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(GetRelationScore(cases[i].text), cases[i].score) << i;
}

// A caption needs a digit straight after 图 or 表, so the numeral in 图十 fails. The headings ignore
// blanks but need their characters in order.
TEST(FormulaText, HeadingsAndCaptions) {
    EXPECT_TRUE(IsCaptionStart(u"图3 结构"));
    EXPECT_TRUE(IsCaptionStart(u"表１"));
    EXPECT_FALSE(IsCaptionStart(u"图十"));
    EXPECT_FALSE(IsCaptionStart(u"表"));
    EXPECT_TRUE(IsReferencesHeading(u"参 考 文 献"));
    EXPECT_TRUE(IsReferencesHeading(u"[参考文献]"));
    EXPECT_FALSE(IsReferencesHeading(u"参考文献一二三"));
    EXPECT_FALSE(IsReferencesHeading(u"献文考参"));
    EXPECT_TRUE(IsAppendixHeading(u"附录"));
    EXPECT_TRUE(IsAppendixHeading(u"附 录A"));
    EXPECT_FALSE(IsAppendixHeading(u"录附"));
    EXPECT_FALSE(IsAppendixHeading(u"附录一二"));
    EXPECT_FALSE(IsAppendixHeading(u"附表"));
}

TEST(FormulaText, CjkCounts) {
    EXPECT_TRUE(HasCjkChar(u"a中"));
    EXPECT_FALSE(HasCjkChar(u"abc"));
    EXPECT_TRUE(HasMoreCjkThan(u"中 文 字", 2));
    EXPECT_FALSE(HasMoreCjkThan(u"中文", 2));
    EXPECT_TRUE(IsAllCjk(u"中 文"));
    // Blanks are skipped, so text of blanks alone passes.
    EXPECT_TRUE(IsAllCjk(u"  "));
    EXPECT_FALSE(IsAllCjk(u"中文，"));
    EXPECT_TRUE(EndsWithChar(u"的值 ", u'值'));
    // Trailing blanks are dropped before the comparison, so even a blank is not found here.
    EXPECT_FALSE(EndsWithChar(u"  ", u' '));
    EXPECT_FALSE(ContainsText(u"abc", u""));
    EXPECT_FALSE(ContainsText(u"Keywords", u"KeyWords"));
}

} // namespace
