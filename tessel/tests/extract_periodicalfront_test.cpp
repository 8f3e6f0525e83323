// Title and authors of an article, read from generated text-line XML.
#include "extract/workers.h"
#include "markup.h"
#include "model/codepage.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace EXTRACT_NS;
using testsupport::TextLineXml;
using testsupport::TlRect;

namespace {

std::string u8(std::u16string_view text) {
    return Utf16ToUtf8(std::u16string(text));
}

class PeriodicalFront : public ::testing::Test {
protected:
    static TextItem title(TextLineXml& x, TextPosition limit, TextPosition after = {},
                          int mode = 1) {
        CMarkup doc = x.document();
        TextItem t;
        EXPECT_EQ(extractPeriodicalTitle(doc, t, limit, after, mode), 0);
        return t;
    }

    // The authors below a title line on page 1 that ends at y 80 with id `titleId`.
    static std::vector<std::string> authors(CMarkup doc, int titleId = 0,
                                            std::vector<TextItem>* out = nullptr) {
        TextItem t;
        t.text.assign(u"标题");
        const ExtractRect titleRect{150, 445, 60, 80, 1, titleId};
        t.rects.push_back(titleRect);
        std::vector<TextItem> list;
        EXPECT_EQ(extractPeriodicalAuthors(doc, t, list, titleRect), 0);
        std::vector<std::string> names;
        for (const TextItem& a : list)
            names.push_back(u8(a.text.view()));
        if (out)
            *out = list;
        return names;
    }
};

// The xml with the font size of the word `word` changed (a superscript mark, for instance).
std::string withWordSize(std::string xml, const std::string& word, const std::string& size) {
    const size_t at = xml.find("text=\"" + word + "\" count=");
    const size_t sizeAt = xml.find("size=\"", at);
    const size_t end = xml.find('"', sizeAt + 6);
    EXPECT_NE(at, std::string::npos);
    xml.replace(sizeAt + 6, end - sizeAt - 6, size);
    return xml;
}

} // namespace

TEST_F(PeriodicalFront, WithoutAbstractHeadTheTitleComesFromTheFirstTwentyLinesOfPage1) {
    TextLineXml x;
    x.page(1).text("学报 第12卷 第3期", {72, 40, 300, 50}, 9);
    x.text("数据挖掘方法研究", {200, 80, 395, 98}, 18);
    for (int i = 2; i < 20; ++i)
        x.text("正文内容第" + std::to_string(i) + "行", {72, 100.0 + 14 * i, 520, 110.0 + 14 * i});
    x.text("更大的字号不再读", {72, 400, 520, 430}, 30); // id 20
    x.page(2).text("第二页的大字", {72, 100, 520, 140}, 40);
    const TextItem t = title(x, {});
    EXPECT_EQ(u8(t.text.view()), "数据挖掘方法研究");
    ASSERT_EQ(t.rects.size(), 1u);
    EXPECT_EQ(t.rects[0].id, 1);
}

TEST_F(PeriodicalFront, TitleLinesAndTheirEnds) {
    // A two-line centred title, ended by the smaller author line.
    {
        TextLineXml x;
        x.page(1).text("期刊名称", {72, 40, 200, 50}, 9);
        x.text("基于深度学习的文本", {150, 80, 445, 100}, 18);
        x.text("分类方法研究", {200, 104, 395, 124}, 18);
        x.text("张三 李四", {250, 140, 345, 150}, 10.5);
        x.text("摘要：本文", {72, 170, 520, 180}, 10.5);
        const TextItem t = title(x, {1, 4});
        EXPECT_EQ(u8(t.text.view()), "基于深度学习的文本分类方法研究");
        EXPECT_EQ(t.rects.size(), 2u);
    }
    // After a line that begins with a dash, a line of the same size and font that starts with
    // a family name is the next block.
    {
        TextLineXml x;
        x.page(1).text("城市交通数据分析", {72, 80, 300, 96}, 16);
        x.text("——以北京为例", {72, 100, 250, 116}, 16);
        x.text("王明 李华", {72, 120, 200, 136}, 16);
        x.text("摘要：本文", {72, 170, 520, 180});
        const TextItem t = title(x, {1, 3});
        EXPECT_EQ(u8(t.text.view()), "城市交通数据分析——以北京为例");
        EXPECT_EQ(t.rects.size(), 2u);
    }
    // A centred title does not take an off-centre smaller line; a title ending in a colon
    // takes the next line whatever its size.
    {
        TextLineXml x;
        x.page(1).text("数据挖掘研究", {200, 80, 395, 94}, 14);
        x.text("偏左的一行字", {100, 98, 250, 112}, 14);
        const TextItem t = title(x, {1, 2});
        EXPECT_EQ(u8(t.text.view()), "数据挖掘研究");
    }
    {
        TextLineXml x;
        x.page(1).text("数据挖掘：", {200, 80, 395, 98}, 18);
        x.text("方法与应用", {220, 100, 375, 112}, 12);
        const TextItem t = title(x, {1, 2});
        EXPECT_EQ(u8(t.text.view()), "数据挖掘：方法与应用");
    }
}

TEST_F(PeriodicalFront, SecondTitleStartsAfterTheFirstOnItsPage) {
    TextLineXml x;
    x.page(1).text("数据挖掘方法研究", {150, 80, 445, 100}, 18);
    x.text("张三", {270, 110, 320, 120}, 10.5);
    x.text("Research on Data", {72, 700, 300, 714}, 14);
    x.text("责任编辑 Editor", {72, 720, 300, 740}, 20);
    x.text("摘要 大字号", {72, 750, 300, 780}, 24);
    x.page(2).text("Mining Methods", {72, 80, 300, 94}, 14);
    x.text("Abstract: This paper", {72, 100, 520, 110}, 10.5);
    const TextItem t = title(x, {2, 1}, {1, 0}, 2);
    EXPECT_EQ(u8(t.text.view()), "Research on Data Mining Methods");
    ASSERT_EQ(t.rects.size(), 2u);
    EXPECT_EQ(t.rects[1].pageNum, 2);
}

TEST_F(PeriodicalFront, EnglishTitleLinesJoinWhereWordsMeet) {
    struct Case {
        std::vector<std::string> lines;
        std::string expected;
    } cases[] = {
        {{"Sparse Retrieval:", "with Learned Codes"}, "Sparse Retrieval: with Learned Codes"},
        {{"Graphs (Vol. 2)", "and Their Limits"}, "Graphs (Vol. 2) and Their Limits"},
        {{"Learning to Rank", "for Search"}, "Learning to Rank for Search"},
        {{"Self-", "Supervised Learning"}, "Self-Supervised Learning"},
        // One-letter words are words, not letter spacing.
        {{"This is a specimen"}, "This is a specimen"},
        {{"Efficient Retrieval: A Study"}, "Efficient Retrieval: A Study"},
        {{"A Note on Sets of", "a Given Size"}, "A Note on Sets of a Given Size"},
        // Letter-spaced lines close up, each on its own.
        {{"T H E", "E N D"}, "THE END"},
        // A short word found inside a longer one before it gets no blank there.
        {{"Deep Learning in", "Medicine"}, "Deep Learning in Medicine"},
        // A short code opening a title is no proceedings paper's number.
        {{"COVID-19", "and Its Readers"}, "COVID-19 and Its Readers"},
    };
    for (const Case& c : cases) {
        TextLineXml x;
        x.page(1);
        double y = 80;
        for (const std::string& line : c.lines) {
            x.text(line, {150, y, 445, y + 20}, 18);
            y += 24;
        }
        x.text("Abstract: This paper", {72, 200, 520, 210});
        const TextItem t = title(x, {1, static_cast<int32_t>(c.lines.size())});
        EXPECT_EQ(u8(t.text.view()), c.expected) << c.lines.front();
        EXPECT_EQ(t.rects.size(), c.lines.size()) << c.lines.front();
    }
}

// A line in another face at the title's size, a name in its logo's lettering, goes on with a
// title of two lines when it keeps to their line box: their leading under the last, and their
// centre line or left edge. Further down, off the axis or the edge, or under a title of one
// line, whose leading is unknown, it is the next block.
TEST_F(PeriodicalFront, LineInAnotherFaceInTheTitlesLineBox) {
    const TlRect centred[] = {{150, 80, 445.28, 100}, {180, 104, 415.28, 124}};
    const TlRect left[] = {{72, 80, 400, 100}, {72, 104, 350, 124}};
    struct Case {
        const TlRect* lines;
        size_t count;
        TlRect logo;
        bool joined;
        const char* why;
    } cases[] = {
        {centred, 2, {240, 128, 355.28, 148}, true, "centred, a leading below"},
        {centred, 2, {240, 140, 355.28, 160}, false, "centred, a leading and a half below"},
        {centred, 2, {200, 128, 355.28, 148}, false, "off the centre line"},
        {left, 2, {72, 128, 200, 148}, true, "at the left edge, a leading below"},
        {left, 2, {90, 128, 218, 148}, false, "indented"},
        {centred, 1, {240, 104, 355.28, 124}, false, "under a title of one line"},
    };
    const std::string words[] = {"Reading Aids for Long", "Documents in the Library of"};
    for (const Case& c : cases) {
        TextLineXml x;
        x.page(1);
        std::string expected;
        for (size_t i = 0; i < c.count; ++i) {
            x.text(words[i], c.lines[i], 16, "Helvetica");
            expected += (i > 0 ? " " : "") + words[i];
        }
        x.text("EXAMPLEWARE", c.logo, 16, "Courier-Bold");
        x.text("Abstract: This paper", {72, 200, 520, 210});
        const TextItem t = title(x, {1, static_cast<int32_t>(c.count + 1)});
        EXPECT_EQ(u8(t.text.view()), expected + (c.joined ? " EXAMPLEWARE" : "")) << c.why;
    }
}

// A line at the title's size in an italic of another face, right under a roman title of one
// line, is its subtitle, whichever way the face's name marks it italic, and a little further
// down than a leading too; further down, indented, at the size of the text, or under a title
// that is italic itself it is the next block.
TEST_F(PeriodicalFront, ItalicSubtitleOfAnotherFaceUnderTheTitle) {
    struct Case {
        const char* titleFont;
        const char* lineFont;
        TlRect line;
        double size;
        bool joined;
    } cases[] = {
        {"ABCDEF+CMBX12", "GHIJKL+CMTI12", {72, 100, 330, 120}, 16, true},
        {"MinionPro-Bold", "MinionPro-It", {72, 106, 330, 126}, 16, true},
        {"Arial,Bold", "TimesNewRoman,Italic", {72, 116, 330, 136}, 16, false},
        {"Arial,Bold", "TimesNewRoman,Italic", {90, 100, 348, 120}, 16, false},
        {"Arial,Bold", "TimesNewRoman,Italic", {72, 95, 330, 110}, 12, false},
        {"Times-BoldItalic", "Helvetica-Oblique", {72, 100, 330, 120}, 16, false},
    };
    for (const Case& c : cases) {
        TextLineXml x;
        x.page(1).text("Reading Aids for Long Documents", {72, 80, 400, 100}, c.size, c.titleFont);
        x.text("A Study of Their Readers", c.line, c.size, c.lineFont);
        x.text("Abstract: This paper", {72, 200, 520, 210});
        const TextItem t = title(x, {1, 2});
        EXPECT_EQ(u8(t.text.view()), std::string("Reading Aids for Long Documents") +
                                         (c.joined ? " A Study of Their Readers" : ""))
            << c.lineFont << " at " << c.line.yMin;
    }
}

TEST_F(PeriodicalFront, LetterSpacedTitleAndOverlongTitle) {
    TextLineXml x;
    x.page(1).text("T H E  E N D", {72, 80, 400, 100}, 20);
    EXPECT_EQ(u8(title(x, {1, 1}).text.view()), "THE END");

    TextLineXml y;
    y.page(1).text(std::string(1024, 'A'), {72, 80, 520, 100}, 20);
    const TextItem t = title(y, {1, 1});
    EXPECT_TRUE(t.text.empty());
    EXPECT_EQ(t.rects.size(), 1u);

    CMarkup empty("<Other/>");
    TextItem none;
    TextPosition after;
    testing::internal::CaptureStdout();
    EXPECT_EQ(extractPeriodicalTitle(empty, none, {}, after, 1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(PeriodicalFront, AuthorsFromWords) {
    struct Case {
        const char* line;
        std::vector<std::string> expected;
    } cases[] = {
        {"张 三 李四", {"张三", "李四"}},
        {"张三，李四，王五", {"张三", "李四", "王五"}},
        {"John Smith, Mary Brown and Li Wei", {"John Smith", "Mary Brown", "Li Wei"}},
        {"张三 (北京大学)", {"张三"}},
        {"张三 李四(北京大学) 王五", {"张三", "李四"}},
        {"[1] 张三", {}},
    };
    for (const Case& c : cases) {
        TextLineXml x;
        x.page(1).text("标题", {150, 60, 445, 80}, 18);
        x.text(c.line, {150, 100, 445, 110});
        x.text("北京大学 计算机学院", {150, 130, 445, 140}, 9);
        EXPECT_EQ(authors(x.document()), c.expected) << c.line;
    }
}

TEST_F(PeriodicalFront, AuthorMarksAndLoneIdeographs) {
    TextLineXml x;
    x.page(1).text("标题", {150, 60, 445, 80}, 18);
    x.text("张三 1 李四 2", {150, 100, 445, 110});
    EXPECT_EQ(authors(CMarkup(withWordSize(withWordSize(x.xml(), "1", "6.000"), "2", "6.000"))),
              (std::vector<std::string>{"张三", "李四"}));

    // A lone ideograph before a mark ends the previous name; without one it is a name itself.
    TextLineXml y;
    y.page(1).text("标题", {150, 60, 445, 80}, 18);
    y.text("张三 丰 1", {150, 100, 445, 110});
    EXPECT_EQ(authors(CMarkup(withWordSize(y.xml(), "1", "6.000"))),
              (std::vector<std::string>{"张三丰"}));
    TextLineXml z;
    z.page(1).text("标题", {150, 60, 445, 80}, 18);
    z.text("丰 1", {150, 100, 445, 110});
    std::vector<TextItem> list;
    EXPECT_EQ(authors(CMarkup(withWordSize(z.xml(), "1", "6.000")), 0, &list),
              (std::vector<std::string>{"丰"}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0].rects.empty());

    // A name cut by a parenthesis with nothing pending keeps its word's rectangle.
    TextLineXml w;
    w.page(1).text("标题", {150, 60, 445, 80}, 18);
    w.text("王五(北京)", {150, 100, 445, 110});
    EXPECT_EQ(authors(w.document(), 0, &list), (std::vector<std::string>{"王五"}));
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].rects.size(), 1u);
    EXPECT_EQ(list[0].rects[0].pageNum, 1);
}

TEST_F(PeriodicalFront, AuthorLinesGoOnInTheirFont) {
    TextLineXml x;
    x.page(1).text("标题", {150, 60, 445, 80}, 18);
    x.text("张三 李四", {150, 100, 300, 110});
    x.text("王五", {310, 100, 445, 110}); // the same baseline
    x.text("北京大学", {150, 130, 445, 140}, 9);
    x.text("赵六", {150, 150, 445, 160}); // below the affiliation: not read
    EXPECT_EQ(authors(x.document()), (std::vector<std::string>{"张三", "李四", "王五"}));
}

// A title of two stacked lines reads top to bottom, and a row left to right, whatever the
// reading order gave; a masthead set larger than the title (a line repeated in the header band
// of the next page, its stacked words too, one just below the band when the running head
// carries the issue, or a journal's name and volume above a rule) is no title; a title's first
// line repeated as the running head is, and so is a title between two rules.
TEST_F(PeriodicalFront, StackedTitleLinesAndMastheads) {
    struct Line {
        std::string text;
        testsupport::TlRect rect;
        double size;
    };
    const Line first{"Learning Sparse Codes", {150, 100, 445, 120}, 18};
    const Line second{"for Fast Retrieval", {150, 124, 445, 144}, 18};
    const struct {
        const char* name;
        std::vector<Line> front; // page 1 before the abstract
        std::string runningHead; // page 2's, in its header band
        bool rule;               // a rule under the first line of page 1
        double top = 100;        // of the title
        bool ruled = false;      // rules above and below the title
    } cases[] = {
        {"in reading order", {first, second}, "", false},
        {"second line read first", {second, first}, "", false},
        {"one row's right part read before its left",
         {{"for Fast Retrieval", {300, 100, 445, 120}, 18},
          {"Learning Sparse Codes", {150, 100, 290, 120}, 18}},
         "",
         false},
        {"masthead repeated in the next page's header band",
         {{"JOURNAL OF EXAMPLES", {150, 30, 445, 54}, 24}, first, second},
         "Journal of Examples, Vol. 5",
         false},
        {"masthead of stacked words",
         {{"NATURE", {200, 20, 395, 44}, 26}, {"METHODS", {200, 46, 395, 66}, 26}, second, first},
         "Nature Methods 12 (2020)",
         false},
        {"journal name and volume above a rule",
         {{"Examples Letters, Vol. 5", {72, 70, 300, 94}, 24}, first, second},
         "",
         true},
        {"masthead just below the header band, the running head with the issue",
         {{"Examples Letters", {150, 72, 445, 96}, 24}, first, second},
         "Examples Letters 12 (2021) 101-110",
         false},
        // The running head repeats the title's first line, which stands in the header band: the
        // title reads on past it, so it is no masthead.
        {"title's first line in the header band, repeated as the running head",
         {{"Learning Sparse Codes:", {150, 40, 445, 60}, 18},
          {"for Fast Retrieval", {150, 64, 445, 84}, 18}},
         "Learning sparse codes",
         false,
         40},
        {"title set between two rules", {first, second}, "", false, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x;
        x.page(1);
        if (c.ruled)
            x.line({72, 96, 520, 96}).line({72, 148, 520, 148});
        for (const Line& line : c.front) {
            x.text(line.text, line.rect, line.size);
            if (c.rule && &line == &c.front.front())
                x.line({72, 97, 520, 97});
        }
        x.text("Abstract: This paper studies codes.", {72, 200, 520, 210});
        const int32_t abstract = x.lastId();
        x.page(2);
        if (!c.runningHead.empty())
            x.text(c.runningHead, {72, 30, 300, 40}, 9);
        x.text("Body text of the paper.", {72, 100, 520, 110});
        const TextItem t = title(x, {1, abstract});
        EXPECT_EQ(u8(t.text.view()), c.top == 100 ? "Learning Sparse Codes for Fast Retrieval"
                                                  : "Learning Sparse Codes: for Fast Retrieval");
        EXPECT_EQ(t.rects.size(), 2u);
        if (!t.rects.empty())
            EXPECT_EQ(t.rects[0].yMin, c.top);
    }
}
