// The reference list in the layout XML: its heading and font size, the cut into numbered
// entries, the citation marks of the body, and the two workers.
#include "extract/referenceblock.h"
#include "extract/textops.h"
#include "extract/workers.h"
#include "markup.h"
#include "model/codepage.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace EXTRACT_NS;
using testsupport::TextLineXml;

namespace {

std::string utf8(std::u16string_view text) {
    return Utf16ToUtf8(std::u16string(text));
}

// A page of body text with its heading and the list below it, in a 9-point list font.
TextLineXml articleWithList(const std::string& heading) {
    TextLineXml x;
    x.page(1).text("示例学报 第12卷", {72, 40, 300, 50}, 9);
    x.text("正文内容第一行", {72, 100, 520, 110});
    x.text(heading, {72, 200, 150, 212}, 12);
    return x;
}

std::vector<std::string> texts(const std::vector<ReferenceItem>& items) {
    std::vector<std::string> out;
    for (const ReferenceItem& item : items)
        out.push_back(utf8(item.text.view()) + " #" + std::to_string(item.rects.size()));
    return out;
}

// Runs the periodical worker and gives the entry texts with their line counts.
std::vector<std::string> periodicalEntries(const TextLineXml& x, int32_t* code = nullptr) {
    CMarkup layout = x.document();
    std::vector<ReferenceItem> references;
    testing::internal::CaptureStdout();
    const int32_t result = extractPeriodicalReferences(layout, references);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    if (code != nullptr)
        *code = result;
    return texts(references);
}

// One word of a words element.
std::string word(const std::string& text, double xMin, double xMax, double size) {
    return "<word text=\"" + text + "\"><rect xMin=\"" + std::to_string(xMin) +
           "\" yMin=\"100\" xMax=\"" + std::to_string(xMax) +
           "\" yMax=\"108\"/><fontInfo name=\"SimSun\" size=\"" + std::to_string(size) +
           "\"/></word>";
}

std::vector<TextItem> marksOf(const std::string& words, float fontSize = 9) {
    CMarkup doc("<words>" + words + "</words>");
    doc.FindElem("words");
    doc.IntoElem();
    std::vector<TextItem> marks;
    collectCitationMarks(doc, marks, fontSize, {2, 7});
    return marks;
}

std::vector<std::string> markTexts(const std::vector<TextItem>& marks) {
    std::vector<std::string> out;
    for (const TextItem& mark : marks)
        out.push_back(utf8(mark.text.view()));
    return out;
}

} // namespace

TEST(ReferenceHeading, HeadingFormsAndTheListFontSize) {
    struct Case {
        std::string heading;
        bool found;
    } cases[] = {
        {"参考文献", true},
        {"参 考 文 献", true},
        {"参考文献(References)", true},
        {"5 References:", true},
        {"REFERENCES", true},
        {"references", false},
        {"参考文献与注释", false},
        {"123456789 References", true},
        {"1234567890 References", false}, // 21 characters
        {"See References", false},
    };
    for (const Case& c : cases) {
        TextLineXml x = articleWithList(c.heading);
        x.text("【1】张三．题名[J]．学报，2019．", {72, 220, 520, 230}, 8.5);
        CMarkup layout = x.document();
        TextPosition heading{9, 9};
        float size = 1;
        EXPECT_EQ(findReferencesPosition(layout, heading, size), 0) << c.heading;
        EXPECT_EQ(heading.pageNum, c.found ? 1 : 0) << c.heading;
        EXPECT_EQ(heading.id, c.found ? 2 : 0) << c.heading;
        // The first bracketed line after the heading, 【】 included, gives the size.
        EXPECT_EQ(size, c.found ? 8.5f : 0.0f) << c.heading;
    }
    CMarkup noPages("<Other/>");
    TextPosition heading;
    float size = 0;
    EXPECT_EQ(findReferencesPosition(noPages, heading, size), -1);
}

TEST(ReferenceHeading, ListsWithoutEntries) {
    // A heading and no bracketed line: size 0, nothing found, success.
    TextLineXml plain = articleWithList("参考文献");
    plain.text("张三．题名[J]．学报，2019．", {72, 220, 520, 230}, 9);
    int32_t code = -9;
    EXPECT_TRUE(periodicalEntries(plain, &code).empty());
    EXPECT_EQ(code, 0);
    // 【1】 gives the size, but only '[' and '［' open entries.
    TextLineXml lenticular = articleWithList("参考文献");
    lenticular.text("【1】张三．题名[J]．学报，2019．", {72, 220, 520, 230}, 9);
    EXPECT_TRUE(periodicalEntries(lenticular, &code).empty());
    EXPECT_EQ(code, 0);
    // No heading at all.
    TextLineXml none;
    none.page(1).text("[1]张三．题名[J]．学报，2019．", {72, 220, 520, 230}, 9);
    EXPECT_TRUE(periodicalEntries(none, &code).empty());
    EXPECT_EQ(code, -1);
}

TEST(ReferenceEntries, LinesJoinUntilTheNextNumber) {
    TextLineXml x = articleWithList("参考文献");
    x.text("[1]张三，李四．阅读辅助研究[J]．示例", {72, 220, 520, 230}, 9);
    x.text("学报，2019(5)：12-18．", {72, 232, 519, 242}, 9); // 1.0 short: continues
    // The type code with its full stop wraps onto the line start.
    x.text("[2]王五．文本挖掘研究的一个很长的题目", {72, 244, 520, 254}, 9);
    // A short line ends no entry in a numbered list: the entry runs on until the next number.
    x.text("[J]．示例学报，2020，3：1-2．", {72, 256, 300, 266}, 9);
    x.text("第二条目的续行", {72, 268, 520, 278}, 9);
    x.text("［3］赵六．方法[M]．北京：出版社，2010．在左栏底部继续", {72, 780, 280, 790}, 9);
    x.text("到右栏顶部的延续内容．", {310, 220, 400, 230}, 9); // not lower: the next column
    x.text("[ 4]钱七．论文[D]．北京：某大学，2018．", {310, 232, 560, 242}, 9);
    EXPECT_EQ(periodicalEntries(x),
              (std::vector<std::string>{
                  "[1]张三，李四．阅读辅助研究[J]．示例学报，2019(5)：12-18． #2",
                  "[2]王五．文本挖掘研究的一个很长的题目[J]．示例学报，2020，3：1-2．第二条目的续行 #3",
                  "［3］赵六．方法[M]．北京：出版社，2010．在左栏底部继续到右栏顶部的延续内容． #2",
                  "[ 4]钱七．论文[D]．北京：某大学，2018． #1"}));
}

TEST(ReferenceEntries, PagesEditorsLineAndShortEntries) {
    TextLineXml x = articleWithList("参考文献");
    x.text("[1]张三．阅读辅助研究[J]．示例学报，2019，5：12-18．补", {72, 780, 520, 790}, 9);
    x.page(2).text("示例学报 第12卷", {72, 40, 300, 50}, 9); // id 0: the running head
    x.text("充说明一．", {90, 100, 520, 110}, 9);            // 18 right: continues
    x.text("[2]李四．文本挖掘[M]．北京：出版社，2010．内容", {72, 780, 520, 790}, 9);
    x.page(3).text("示例学报 第12卷", {72, 40, 300, 50}, 9);
    x.text("另一栏的文字", {100, 100, 520, 110}, 9); // 28 right: closes, dropped
    x.text("[3]王五．方法研究[J]．学报，2020，1：1-9．", {72, 120, 520, 130}, 9);
    x.text("责任编辑", {72, 132, 520, 142}, 9);
    x.text("编辑部的其他说明文字", {72, 144, 520, 154}, 9);
    EXPECT_EQ(periodicalEntries(x),
              (std::vector<std::string>{
                  "[1]张三．阅读辅助研究[J]．示例学报，2019，5：12-18．补充说明一． #2",
                  "[2]李四．文本挖掘[M]．北京：出版社，2010．内容 #1",
                  "[3]王五．方法研究[J]．学报，2020，1：1-9． #1"}));

    // An entry of its number alone is a failed cut: nothing is kept.
    TextLineXml alone = articleWithList("参考文献");
    alone.text("[1]", {72, 220, 520, 230}, 9);
    alone.text("[2]李四．文本挖掘[M]．北京：出版社，2010．", {72, 232, 520, 242}, 9);
    CMarkup layout = alone.document();
    std::vector<ReferenceItem> references;
    testing::internal::CaptureStdout();
    EXPECT_EQ(extractPeriodicalReferences(layout, references), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(references.empty());
    testing::internal::CaptureStdout();
    EXPECT_EQ(extractDissertationReferences(layout, references), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ReferenceEntries, DissertationSkipsRunningHeadsAndPageNumbers) {
    TextLineXml x;
    x.page(40).text("第五章 结论", {72, 40, 300, 50}, 9);
    x.text("参考文献", {250, 100, 350, 115}, 16);
    x.text("[1]张三．阅读辅助研究[J]．示例学报，2019，5：12-18．补", {72, 780, 520, 790}, 10.5);
    x.text("12", {290, 800, 300, 810}, 9);              // the page number while an entry is open
    x.page(41).text("参考文献", {250, 40, 350, 50}, 9); // the running head
    x.text("充说明．", {72, 100, 200, 110}, 10.5);
    CMarkup layout = x.document();
    std::vector<ReferenceItem> references;
    EXPECT_EQ(extractDissertationReferences(layout, references), 0);
    EXPECT_EQ(texts(references),
              (std::vector<std::string>{
                  "[1]张三．阅读辅助研究[J]．示例学报，2019，5：12-18．补充说明． #2"}));
    // The periodical worker passes over the page number in the footer band and the head in
    // the header band.
    EXPECT_EQ(periodicalEntries(x),
              (std::vector<std::string>{
                  "[1]张三．阅读辅助研究[J]．示例学报，2019，5：12-18．补充说明． #2"}));
}

TEST(ReferenceEntries, MarksAreLinkedAndMalformedItemsKeepTheirPlace) {
    TextLineXml x;
    x.page(1).text("示例学报 第12卷", {72, 40, 300, 50}, 9);
    x.text("已有研究 [1] 表明", {72, 100, 520, 110}, 10.5);
    x.text("参考文献", {72, 200, 150, 212}, 12);
    x.text("[1]张三．阅读辅助研究[J]．示例学报，2019，5：12-18．", {72, 220, 520, 230}, 9);
    x.text("[2]李四．文本挖掘[M]．北京：出版社，2010．", {72, 232, 520, 242}, 9);
    CMarkup layout = x.document();
    // The mark in 7 points; the second entry loses its rect, the running head its words.
    layout.ResetPos();
    layout.FindElem("Pages");
    layout.IntoElem();
    layout.FindElem("Page");
    layout.IntoElem();
    layout.FindElem("text");
    layout.IntoElem();
    layout.FindElem("words");
    layout.RemoveElem();
    layout.OutOfElem();
    layout.FindElem("text");
    layout.IntoElem();
    layout.FindElem("words");
    layout.IntoElem();
    layout.FindElem("word");
    layout.FindElem("word");
    layout.FindChildElem("fontInfo");
    layout.SetChildAttrib("size", "7");
    layout.OutOfElem();
    layout.OutOfElem();
    for (int i = 0; i < 3; ++i)
        layout.FindElem("text");
    layout.IntoElem();
    layout.FindElem("rect");
    layout.RemoveElem();

    std::vector<ReferenceItem> references;
    testing::internal::CaptureStdout();
    EXPECT_EQ(extractPeriodicalReferences(layout, references), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(utf8(references[0].uponText.view()), "[1]");
    EXPECT_EQ(references[0].uponRect.pageNum, 1);
    EXPECT_EQ(references[0].uponRect.id, 1);
    EXPECT_EQ(utf8(references[0].detail.name.view()), "示例学报");
    EXPECT_EQ(references[0].rects.size(), 1u);
    // The line without rect reads as lying at the top; its number still opens its entry.
    EXPECT_EQ(utf8(references[1].uponText.view()), "null");
    ASSERT_EQ(references[1].rects.size(), 1u);
    EXPECT_EQ(references[1].rects[0].xMax, 0);

    // Without the mark every entry is an item; the one without rect reads as zero in place.
    std::vector<TextItem> entries;
    TextItem open;
    ReferenceWalk walk;
    CMarkup bare("<text id=\"3\" text=\"[2]李四．文本挖掘[M]．北京：出版社．\"/>");
    bare.FindElem("text");
    testing::internal::CaptureStdout();
    collectReferenceLine(bare, entries, open, {1, 3}, walk);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(walk.state, 1);
    ASSERT_EQ(open.rects.size(), 1u);
    EXPECT_EQ(open.rects[0].xMax, 0);
    EXPECT_EQ(open.rects[0].pageNum, 1);
    EXPECT_EQ(open.rects[0].id, 3);
}

TEST(CitationMarks, SmallBracketedWordsFormMarks) {
    struct Case {
        std::string words;
        std::vector<std::string> marks;
    } cases[] = {
        {word("[", 10, 12, 7) + word("3", 12, 14, 7) + word(",", 14, 15, 7) + word("5", 15, 17, 7) +
             word("]", 17, 19, 7),
         {"[3,5]"}},
        // The second mark in a row is ignored; the first ends at a normal word or the line end.
        {word("[12]", 10, 20, 7) + word("[13]", 20, 30, 7) + word("研究", 30, 50, 10.5), {"[12]"}},
        {word("[12]", 10, 20, 7) + word("[13]", 20, 30, 7), {"[12]"}},
        {word("[2", 10, 14, 7) + word("-", 14, 15, 7) + word("5]", 15, 19, 7), {"[2-5]"}},
        {word("［１］", 10, 20, 7), {"［１］"}},
        {word("[1", 10, 14, 7), {}},                       // never closed
        {word("[", 10, 12, 7) + word("]", 12, 14, 7), {}}, // nothing inside
        {word("[J]", 10, 20, 7), {}},                      // not a number
        {word("[1]", 10, 20, 9), {}},                      // the list's own size
        {word("[1", 10, 14, 7) + word("文", 14, 18, 7) + word("]", 18, 20, 7), {"[1]"}},
        {word("[3", 10, 14, 7) + word("],[", 14, 18, 7) + word("4]", 18, 20, 7), {"[3],[4]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markTexts(marksOf(c.words)), c.marks) << c.words;

    const std::vector<TextItem> marks = marksOf(cases[0].words);
    ASSERT_EQ(marks.size(), 1u);
    ASSERT_EQ(marks[0].rects.size(), 1u);
    EXPECT_EQ(marks[0].rects[0].xMin, 10);
    EXPECT_EQ(marks[0].rects[0].xMax, 19);
    EXPECT_EQ(marks[0].rects[0].pageNum, 2);
    EXPECT_EQ(marks[0].rects[0].id, 7);
}

TEST(CitationMarks, WordsWithoutRectOrFontReadAsZero) {
    testing::internal::CaptureStdout();
    const std::vector<TextItem> marks =
        marksOf("<word text=\"[7]\"/>" + word("正文", 20, 40, 10.5));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(markTexts(marks), std::vector<std::string>{"[7]"});
    EXPECT_EQ(marks[0].rects[0].xMax, 0);
    EXPECT_EQ(marks[0].rects[0].id, 7);
}

// Lines join with a blank where two words meet; a word broken with a hyphen joins whole, and a
// link or DOI broken at a line end gets no blank.
TEST(ReferenceEntries, EnglishLinesJoinWithTheirBlanks) {
    TextLineXml x = articleWithList("References");
    x.text("[1] A. Author and B. Writer, \"A Software Package for", {72, 220, 520, 230}, 9);
    x.text("Things,\" in Proc. Conf., 2020. Free to copy and sell, or", {84, 232, 520, 242}, 9);
    x.text("give away.", {84, 244, 200, 254}, 9);
    x.text("[2] C. Writer, \"Joined Trans-", {72, 256, 520, 266}, 9);
    x.text("actions,\" Online: https://example.org/", {84, 268, 520, 278}, 9);
    x.text("refs/list.html, 2021.", {84, 280, 300, 290}, 9);
    x.text("[3] D. Author, \"State-of-the-", {72, 292, 520, 302}, 9);
    x.text("art Systems,\" in Proc. Interna-", {84, 304, 520, 314}, 9);
    x.text("tional Conf., 2019, doi: 10.1109/TPAMI.", {84, 316, 520, 326}, 9);
    x.text("2019.2901234. Accessed: https://www.example.", {84, 328, 520, 338}, 9);
    x.text("org/a_b?x=1 Accessed 2020.", {84, 340, 300, 350}, 9);
    EXPECT_EQ(periodicalEntries(x),
              (std::vector<std::string>{
                  "[1] A. Author and B. Writer, \"A Software Package for Things,\" in Proc. "
                  "Conf., 2020. Free to copy and sell, or give away. #3",
                  "[2] C. Writer, \"Joined Transactions,\" Online: "
                  "https://example.org/refs/list.html, 2021. #3",
                  "[3] D. Author, \"State-of-the-art Systems,\" in Proc. International Conf., "
                  "2019, doi: 10.1109/TPAMI.2019.2901234. Accessed: "
                  "https://www.example.org/a_b?x=1 Accessed 2020. #5"}));

    // The joins one by one: the text before and after the line end, and the joined text.
    struct Join {
        std::u16string before;
        std::u16string after;
        std::u16string joined;
    };
    const Join joins[] = {
        {u"Interna-", u"tional", u"International"},
        {u"IEEE-", u"compatible", u"IEEE-compatible"}, // no lower-case letter before the hyphen
        {u"Trans-", u"Actions", u"Trans-Actions"},
        {u"see https://doi.org/10.1000/", u"abc", u"see https://doi.org/10.1000/abc"},
        {u"https://www.example.", u"org/x", u"https://www.example.org/x"},
        {u"doi:10.1000/xyz.", u"123", u"doi:10.1000/xyz.123"},
        {u"10.12345/abc.", u"def", u"10.12345/abc.def"},
        {u"https://example.org/x,", u"2020", u"https://example.org/x, 2020"},
        {u"https://example.org/x", u"Retrieved", u"https://example.org/x Retrieved"},
        // A link never ends in an underscore: a capitalised word after it is its rest.
        {u"https://en.wikipedia.org/wiki/Gutenberg_", u"Bible",
         u"https://en.wikipedia.org/wiki/Gutenberg_Bible"},
        {u"of the", u"art", u"of the art"},
        {u"方法", u"研究", u"方法研究"},
        // A word broken after an opening quote or bracket.
        {u"\u201CPrepara-", u"tion of", u"\u201CPreparation of"},
        {u"(Charac-", u"terization)", u"(Characterization)"},
        // A link broken right after its scheme.
        {u"Available: http:", u"//www.example.org/a", u"Available: http://www.example.org/a"},
        {u"at HTTPS:/", u"/example.org", u"at HTTPS://example.org"},
        {u"Note:", u"see", u"Note: see"},
        // A Chinese line sets its link between its own text without a blank.
        {u"[EB/OL]．https:", u"//www.example.cn/a.html，2020．",
         u"[EB/OL]．https://www.example.cn/a.html，2020．"},
        {u"见www.example.", u"cn/a.html。", u"见www.example.cn/a.html。"},
    };
    for (const auto& j : joins)
        EXPECT_EQ(utf8(joinLines(j.before, j.after)), utf8(j.joined)) << utf8(j.before);

    // A hyphen at a line end is a compound's when the document joins the same word to another
    // with a hyphen inside a line and never writes the two parts as one word.
    HyphenEvidence evidence;
    evidence.addLine(u"[4] G. Author, \u201CObject-oriented design,\u201D and networks, 2010.");
    evidence.addLine(u"in (self-adaptive) systems");
    const Join compounds[] = {
        {u"object-", u"orientation in", u"object-orientation in"},
        {u"the self-", u"organising map", u"the self-organising map"},
        {u"net-", u"works", u"networks"},           // written whole elsewhere
        {u"Interna-", u"tional", u"International"}, // no evidence either way
    };
    for (const auto& j : compounds)
        EXPECT_EQ(utf8(joinLines(j.before, j.after, &evidence)), utf8(j.joined)) << utf8(j.before);
}

TEST(ReferenceEntries, ACompoundBrokenAtItsHyphenKeepsIt) {
    TextLineXml x = articleWithList("References");
    x.text("[1] A. Author, \u201CObject-oriented reading aids,\u201D 2020.", {72, 220, 520, 230},
           9);
    x.text("[2] B. Author, \u201CPrepara-", {72, 232, 520, 242}, 9);
    x.text("tion of object-", {84, 244, 520, 254}, 9);
    x.text("orientation,\u201D 2019.", {84, 256, 300, 266}, 9);
    const std::vector<std::string> entries = periodicalEntries(x);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], "[2] B. Author, \u201CPreparation of object-orientation,\u201D 2019. #3");
}

TEST(ReferenceEntries, TheListEndsAtAHeading) {
    const std::string kFirst = "[1] A. Author, \"First,\" 2020. #1";
    const std::string kSecond = "[2] B. Author, \"Second,\" 2019. #1";
    struct Case {
        std::string line;
        double size;
        std::vector<std::string> entries;
    } cases[] = {
        {"Appendix A", 12, {kFirst, kSecond}},
        {"附录", 16, {kFirst, kSecond}},
        // Type a little larger than the list's is no heading: the line goes on the entry.
        {"and more",
         9.5,
         {kFirst, "[2] B. Author, \"Second,\" 2019. and more #2",
          "[3] C. Author, \"Proof of the bound,\" 2018. #1"}},
    };
    for (const Case& c : cases) {
        TextLineXml x = articleWithList("References");
        x.text("[1] A. Author, \"First,\" 2020.", {72, 220, 520, 230}, 9);
        x.text("[2] B. Author, \"Second,\" 2019.", {72, 232, 520, 242}, 9);
        x.text(c.line, {72, 244, 160, 256}, c.size);
        // After the heading: a formula and a bracketed line of the appendix.
        x.text("[0, 1] = f(x)", {200, 280, 400, 292}, 9);
        x.text("[3] C. Author, \"Proof of the bound,\" 2018.", {72, 300, 520, 310}, 9);
        EXPECT_EQ(periodicalEntries(x), c.entries) << c.line;
    }
}

TEST(ReferenceEntries, AnEntryGoesOnAtTheHeadOfTheNextColumn) {
    TextLineXml x;
    x.page(1).text("Journal of Examples 12", {72, 40, 300, 50}, 9);
    x.text("Body text of the paper.", {72, 100, 290, 110});
    x.text("References", {72, 600, 150, 612}, 12);
    x.text("[1] A. Author, \"First,\" 2020.", {72, 620, 290, 630}, 9);
    x.text("[2] B. Author and C. Writer, \"A Study of", {72, 760, 290, 770}, 9);
    x.text("Things Set", {84, 772, 200, 782}, 9); // short: the foot of the left column
    x.text("Ragged Right,\" 2019.", {310, 100, 420, 110}, 9);
    x.text("[3] D. Author, \"Third,\" 2018.", {310, 112, 560, 122}, 9);
    EXPECT_EQ(periodicalEntries(x),
              (std::vector<std::string>{
                  "[1] A. Author, \"First,\" 2020. #1",
                  "[2] B. Author and C. Writer, \"A Study of Things Set Ragged Right,\" 2019. #3",
                  "[3] D. Author, \"Third,\" 2018. #1"}));
}

TEST(ReferenceEntries, OnlyABracketedNumberOpensAnEntry) {
    struct Case {
        std::string text;
        bool opens;
    } cases[] = {
        {"[1] A. Author, 2020.", true},
        {"[ 4]钱七．论文[D]．", true},
        {"［12］赵六．方法[M]．", true},
        {"[3 ] C. Writer.", true},
        {"[J]．示例学报，2020．", false},
        {"[0, 1] = f(x)", false},
        {"[x, y] \u2208 R", false},
        {"[1", false},
        {"[", false},
    };
    for (const Case& c : cases) {
        CMarkup bare("<text id=\"3\" text=\"" + c.text +
                     "\"><rect xMin=\"72\" yMin=\"100\" xMax=\"520\" yMax=\"110\"/></text>");
        bare.FindElem("text");
        std::vector<TextItem> entries;
        TextItem open;
        ReferenceWalk walk;
        collectReferenceLine(bare, entries, open, {1, 3}, walk);
        EXPECT_EQ(walk.state == kReferenceOpen, c.opens) << c.text;
        EXPECT_EQ(opensReferenceEntry(Utf8ToUtf16(c.text)), c.opens) << c.text;
    }
}

TEST(ReferenceEntries, MarksAfterOneThatCitesNothingStillCite) {
    TextLineXml x;
    x.page(1).text("Journal of Examples 12", {72, 40, 300, 50}, 9);
    x.text("As shown in", {72, 100, 200, 110});
    x.text("[9]", {202, 98, 212, 106}, 7); // cites no entry
    x.text("and in", {214, 100, 300, 110});
    x.text("[2]", {302, 98, 312, 106}, 7);
    x.text("and", {314, 100, 340, 110});
    x.text("[1]", {342, 98, 352, 106}, 7);
    x.text("References", {72, 200, 150, 212}, 12);
    x.text("[1] A. Author, \"First,\" J. Ex., 2020.", {72, 220, 520, 230}, 9);
    x.text("[2] B. Author, \"Second,\" J. Ex., 2019.", {72, 232, 520, 242}, 9);
    CMarkup layout = x.document();
    std::vector<ReferenceItem> references;
    testing::internal::CaptureStdout();
    EXPECT_EQ(extractPeriodicalReferences(layout, references), 0);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> upons;
    for (const ReferenceItem& item : references)
        upons.push_back(utf8(item.uponText.view()) + " " + utf8(item.text.view().substr(0, 3)));
    EXPECT_EQ(upons, (std::vector<std::string>{"[1] [1]", "[2] [2]"}));
}

// A running footer (a review mark and the page number) set larger than the list's type, in the
// page's footer band, is neither a heading nor a part of an entry: the list goes on on the next
// page. The same line in the page's body ends the list. An acknowledgements heading in the
// list's own type ends the last entry.
TEST(ReferenceEntries, RunningFooterAndAcknowledgments) {
    const std::string kFirst = "[1] A. Author, \"First,\" 2020. #1";
    const std::string kSecond =
        "[2] B. Author and C. Writer, \"A Long Title Running On,\" J. Ex., 2019. #2";
    const std::string kThird = "[3] D. Author, \"Third,\" 2018. #1";
    const struct {
        const char* name;
        double footerY;
        std::string closing; // the line after the list, in the list's own type
        std::vector<std::string> entries;
    } cases[] = {
        {"footer in the footer band", 800, "Acknowledgments", {kFirst, kSecond, kThird}},
        {"numbered heading", 800, "6 ACKNOWLEDGEMENTS", {kFirst, kSecond, kThird}},
        {"appendix heading", 800, "Appendix B", {kFirst, kSecond, kThird}},
        {"the same line in the page's body",
         500,
         "Acknowledgments",
         {kFirst, "[2] B. Author and C. Writer, \"A Long Title Running On,\" #1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x = articleWithList("References");
        x.text("[1] A. Author, \"First,\" 2020.", {72, 220, 520, 230}, 9);
        x.text("[2] B. Author and C. Writer, \"A Long Title Running On,\"", {72, 232, 520, 242}, 9);
        x.text("Preprint under review 3", {72, c.footerY, 520, c.footerY + 12}, 11);
        x.page(2).text("Journal of Examples", {72, 30, 300, 42}, 11);
        x.text("J. Ex., 2019.", {72, 100, 520, 110}, 9);
        x.text("[3] D. Author, \"Third,\" 2018.", {72, 112, 520, 122}, 9);
        x.text(c.closing, {72, 140, 200, 150}, 9);
        x.text("We thank the reviewers for their comments on the draft.", {72, 152, 520, 162}, 9);
        EXPECT_EQ(periodicalEntries(x), c.entries);
    }
}

// Page furniture among the list: what repeats at a page's top or foot, a running head's second
// item and a page number are passed over, whatever their size; an entry that opens a page, and
// a list line that stands once in the footer band, are the list's.
TEST(ReferenceEntries, PageFurnitureIsPassedOverAndTheListKept) {
    const std::string kFooter = "ACM Trans. Graph., Vol. 39, No. 4, Article 12. Publication date: "
                                "July 2020.";
    TextLineXml x;
    x.page(1).text("Journal of Examples 12", {72, 52, 300, 64}, 9);
    x.text("Body text of the paper.", {72, 100, 520, 110});
    x.text("References", {72, 600, 150, 612}, 12);
    x.text("[1] A. Author, \"First,\" J. Ex., 2020.", {72, 620, 520, 630}, 9);
    x.text("[2] B. Author and C. Writer, \"A Long Title Running", {72, 632, 520, 642}, 9);
    x.text(kFooter, {72, 790, 520, 800}, 9); // the list's own size, on every page
    // Page 2: a running head of two items, the second just below the band, on the head's line.
    x.page(2).text("Journal of Examples 13", {72, 52, 300, 64}, 9);
    x.text("B. Author et al.", {420, 55, 523, 69}, 9);
    x.text("On and On,\" J. Ex., 2019.", {72, 100, 520, 110}, 9);
    x.text("[3] D. Author, \"Third,\" 2018, a line that runs to the", {72, 768, 520, 778}, 9);
    x.text("column's foot and past it.", {72, 780, 300, 790}, 9); // in the band, once
    x.text("14", {290, 800, 300, 810}, 9);
    x.text(kFooter, {72, 790, 520, 800}, 9);
    // Page 3: the first item is an entry; the page has no running head.
    x.page(3).text("[4] E. Author, \"Fourth,\" 2017.", {72, 80, 520, 90}, 9);
    x.text("[5] F. Author, \"Fifth,\" 2016.", {72, 92, 520, 102}, 9);
    x.text(kFooter, {72, 790, 520, 800}, 9);
    EXPECT_EQ(periodicalEntries(x),
              (std::vector<std::string>{
                  "[1] A. Author, \"First,\" J. Ex., 2020. #1",
                  "[2] B. Author and C. Writer, \"A Long Title Running On and On,\" J. Ex., "
                  "2019. #2",
                  "[3] D. Author, \"Third,\" 2018, a line that runs to the column's foot and past "
                  "it. #2",
                  "[4] E. Author, \"Fourth,\" 2017. #1", "[5] F. Author, \"Fifth,\" 2016. #1"}));
}

// What follows the list: a back-matter head run in with its text ends the last entry, and a
// heading the reading order puts before the rest of the column above it does not cut the list.
TEST(ReferenceEntries, TheListEndsWhereTheBackMatterBegins) {
    TextLineXml x = articleWithList("References");
    x.text("[1] A. Author, \"First,\" 2020.", {72, 220, 520, 230}, 9);
    x.text("[2] B. Author, \"Second,\" 2019.", {72, 232, 520, 242}, 9);
    x.text("Acknowledgments. We are grateful to the reviewers for their careful reading.",
           {72, 244, 520, 254}, 9);
    x.text("[3] An appendix line that opens with a number.", {72, 256, 520, 266}, 9);
    EXPECT_EQ(periodicalEntries(x),
              (std::vector<std::string>{"[1] A. Author, \"First,\" 2020. #1",
                                        "[2] B. Author, \"Second,\" 2019. #1"}));

    TextLineXml columns;
    columns.page(1).text("Body text of the paper.", {72, 100, 290, 110});
    columns.text("References", {72, 600, 150, 612}, 12);
    columns.text("[1] A. Author, \"First,\" 2020.", {72, 620, 290, 630}, 9);
    columns.text("[2] B. Author, \"Second,\" 2019.", {72, 632, 290, 642}, 9);
    columns.text("[3] C. Author, \"Third,\" 2018.", {72, 644, 290, 654}, 9);
    columns.text("[4] D. Author and E. Writer, \"A Title at the", {72, 760, 290, 770}, 9);
    columns.text("Appendix A", {310, 400, 400, 412}, 12); // read before the column above it
    columns.text("Column's Foot,\" J. Ex., 2017.", {310, 100, 560, 110}, 9);
    columns.text("[5] F. Author, \"Fifth,\" 2016.", {310, 112, 560, 122}, 9);
    columns.text("The appendix text below its heading.", {310, 420, 560, 430}, 9);
    columns.text("[6] A numbered line of the appendix.", {72, 780, 290, 790}, 9);
    EXPECT_EQ(periodicalEntries(columns),
              (std::vector<std::string>{
                  "[1] A. Author, \"First,\" 2020. #1", "[2] B. Author, \"Second,\" 2019. #1",
                  "[3] C. Author, \"Third,\" 2018. #1",
                  "[4] D. Author and E. Writer, \"A Title at the Column's Foot,\" J. Ex., 2017. #2",
                  "[5] F. Author, \"Fifth,\" 2016. #1"}));
}

// The paper's own contents list names References too; the list's heading is the one before its
// first entry, also when a body line starts with a bracketed number. Every entry is an item,
// cited or not.
TEST(ReferenceEntries, TheHeadingBeforeTheListCountsAndEveryEntryIsAnItem) {
    TextLineXml x;
    x.page(1).text("Contents", {72, 100, 200, 112}, 12);
    x.text("1 Introduction", {72, 120, 400, 130});
    x.text("3", {500, 120, 510, 130});
    x.text("References", {72, 132, 400, 142});
    x.text("9", {500, 132, 510, 142});
    x.page(2).text("As shown in", {72, 100, 200, 110});
    x.text("[2]", {202, 98, 212, 106}, 7);
    x.text("[5] proposed a reading aid, and [1-6] follow it.", {72, 112, 520, 122});
    x.text("References", {72, 200, 150, 212}, 12);
    for (int i = 1; i <= 3; ++i)
        x.text("[" + std::to_string(i) + "] A. Author, \"Entry number " + std::to_string(i) +
                   ",\" J. Ex., 2020.",
               {72, 200.0 + 12 * i, 520, 210.0 + 12 * i}, 9);
    CMarkup layout = x.document();
    TextPosition heading;
    float size = 0;
    EXPECT_EQ(findReferencesPosition(layout, heading, size), 0);
    EXPECT_EQ(heading.pageNum, 2);
    EXPECT_EQ(heading.id, 3);
    EXPECT_EQ(size, 9.0f);
    std::vector<ReferenceItem> references;
    EXPECT_EQ(extractPeriodicalReferences(layout, references), 0);
    std::vector<std::string> upons;
    for (const ReferenceItem& item : references)
        upons.push_back(utf8(item.uponText.view()) + " " + utf8(item.text.view().substr(0, 3)));
    EXPECT_EQ(upons, (std::vector<std::string>{"null [1]", "[2] [2]", "null [3]"}));

    // A contents line with its page number is never the heading, and without any numbered line
    // the first heading line counts.
    TextLineXml plain;
    plain.page(1).text("References ........ 9", {72, 132, 400, 142});
    plain.page(2).text("References", {72, 200, 150, 212}, 12);
    plain.text("A. Author. First. J. Ex., 2020.", {72, 212, 520, 222}, 9);
    layout = plain.document();
    EXPECT_EQ(findReferencesPosition(layout, heading, size), 0);
    EXPECT_EQ(heading.pageNum, 2);
    EXPECT_EQ(heading.id, 0);
    EXPECT_EQ(size, 0.0f);
}
