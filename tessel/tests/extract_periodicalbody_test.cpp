// Abstract, keywords, keyword occurrences and links of an article, read from generated
// text-line XML.
#include "debuglog.h"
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

std::string u8(std::u16string_view text) {
    return Utf16ToUtf8(std::u16string(text));
}

std::vector<std::string> texts(const std::vector<TextItem>& items) {
    std::vector<std::string> out;
    for (const TextItem& item : items)
        out.push_back(u8(item.text.view()));
    return out;
}

using Strings = std::vector<std::string>;

LongTextItem abstractOf(const TextLineXml& x, TextPosition head) {
    CMarkup doc = x.document();
    LongTextItem abstract;
    EXPECT_EQ(extractPeriodicalAbstract(doc, abstract, head, 1), 0);
    return abstract;
}

// The keywords after an abstract whose last line is (page 1, lastId) at y 100..110.
std::vector<TextItem> keywordsOf(const TextLineXml& x, int lastId, int expected = 0) {
    CMarkup doc = x.document();
    LongTextItem abstract;
    abstract.text.assign(u"摘要");
    abstract.rects.push_back(ExtractRect{72, 520, 100, 110, 1, lastId});
    std::vector<TextItem> keywords;
#if EXTRACT_FOR_HARROW
    EXPECT_EQ(extractPeriodicalKeywords(doc, abstract, keywords), expected);
#else
    EXPECT_EQ(extractPeriodicalKeywords(doc, abstract, keywords, 1), expected);
#endif
    return keywords;
}

std::vector<TextItem> occurrencesOf(const TextLineXml& x, const Strings& words) {
    std::vector<TextItem> keywords;
    for (const std::string& w : words) {
        TextItem k;
        k.text.assign(Utf8ToUtf16(w));
        k.rects.push_back(ExtractRect{72, 520, 100, 110, 1, 2});
        keywords.push_back(k);
    }
    CMarkup doc = x.document();
    std::vector<TextItem> found;
    EXPECT_EQ(findInnerKeywords(doc, keywords, found), 0);
    return found;
}

std::vector<TextItem> linksOf(const TextLineXml& x) {
    CMarkup doc = x.document();
    std::vector<TextItem> links;
    EXPECT_EQ(extractHrefs(doc, links), 0);
    return links;
}

} // namespace

TEST(PeriodicalAbstract, GoesOnBelowTheRunningHeaderOfTheNextPage) {
    TextLineXml x;
    x.page(1).text("摘要：本文研究数据挖掘方法", {72, 700, 520, 710});
    x.text("提出一种新的算法", {72, 714, 520, 724});
    x.page(2).text("学报 第12卷", {72, 30, 520, 40}, 9);
    x.text("页眉下的行", {72, 36, 520, 41.5});
    x.text("不同字号的行", {72, 50, 520, 62}, 12);
    x.text("并验证了其效果", {72, 70, 520, 80});
    x.text("实验表明方法有效", {72, 100, 520, 110});
    x.text("关键词：数据挖掘", {72, 120, 520, 130});
    x.text("后面的正文", {72, 140, 520, 150});
    const LongTextItem a = abstractOf(x, {1, 0});
    EXPECT_EQ(u8(a.text.view()),
              "本文研究数据挖掘方法提出一种新的算法并验证了其效果实验表明方法有效");
    EXPECT_EQ(a.rects.size(), 4u);
}

TEST(PeriodicalAbstract, FootnotesAndProseEnd) {
    // An id gap low on the page and a dash line start a footnote block; a line higher up (the
    // next column) ends it.
    TextLineXml x;
    x.page(1).text("摘要 本文研究数据挖掘", {72, 100, 280, 110});
    x.text("提出一种新的算法", {72, 114, 280, 124});
    x.nextId(5).text("基金项目：国家自然科学基金", {72, 700, 280, 710});
    x.text("作者简介：张三", {72, 714, 280, 724});
    x.text("并验证了其效果", {310, 100, 520, 110});
    x.text("——————", {310, 690, 520, 700});
    x.text("收稿日期：2020", {310, 704, 520, 714});
    x.text("实验表明方法有效", {310, 114, 520, 124});
    x.text("The English line", {310, 128, 520, 138}); // no ideograph: the end
    x.text("不再读的行", {310, 142, 520, 152});
    const LongTextItem a = abstractOf(x, {1, 0});
    EXPECT_EQ(u8(a.text.view()), "本文研究数据挖掘提出一种新的算法并验证了其效果实验表明方法有效");
    EXPECT_EQ(a.rects.size(), 4u);

    // The note on the missing element goes to the log at debug level; standard output is the
    // calling program's.
    CMarkup none("<Other/>");
    LongTextItem empty;
    testlog::DebugLog log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(extractPeriodicalAbstract(none, empty, {1, 0}, 1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(log.text().find(" - not find Pages node\r\n"), std::string::npos) << log.text();
}

TEST(PeriodicalAbstract, StopsBeforeTheCapacity) {
    std::string line;
    for (int i = 0; i < 1000; ++i)
        line += "数";
    TextLineXml x;
    x.page(1).text("摘要：" + line, {72, 100, 520, 110});
    for (int i = 1; i < 12; ++i)
        x.text(line, {72, 100.0 + 14 * i, 520, 110.0 + 14 * i});
    const LongTextItem a = abstractOf(x, {1, 0});
    EXPECT_EQ(a.text.size(), 10000u);
    EXPECT_EQ(a.rects.size(), 10u);

    // A head line that alone would overflow keeps its rectangle only.
    TextLineXml y;
    y.page(1).text("摘要 " + line + line + line + line + line + line + line + line + line + line +
                       line,
                   {72, 100, 520, 110});
    y.text("本文研究", {72, 114, 520, 124});
    const LongTextItem b = abstractOf(y, {1, 0});
    EXPECT_EQ(u8(b.text.view()), "本文研究");
    EXPECT_EQ(b.rects.size(), 2u);
}

TEST(PeriodicalKeywords, BlockTexts) {
    struct Case {
        const char* line;
        Strings expected;
    } cases[] = {
        {"关键词：数据挖掘；机器学习；推荐系统；", {"数据挖掘", "机器学习", "推荐系统"}},
        {"关键词：数据挖掘，机器学习，", {"数据挖掘", "机器学习", ""}},
        {"关键词：数据挖掘；机器学习 中图分类号：TP391", {"数据挖掘", "机器学习"}},
        {"关键词 数据挖掘 机器学习", {"数据挖掘", "机器学习"}},
        {"关键词：关键词：数据挖掘；机器学习", {"数据挖掘", "机器学习"}},
        {"[关键词] 数据挖掘", {"数据挖掘"}},
    };
    for (const Case& c : cases) {
        TextLineXml x;
        x.page(1).text("标题", {72, 60, 520, 80}, 18);
        x.text("摘要：本文", {72, 100, 520, 110});
        x.text(c.line, {72, 114, 520, 124});
        x.text("基金项目：自然科学基金", {72, 128, 520, 138}, 9);
        const std::vector<TextItem> k = keywordsOf(x, 1);
        EXPECT_EQ(texts(k), c.expected) << c.line;
        for (const TextItem& item : k)
            EXPECT_EQ(item.rects.size(), 1u);
    }
    TextLineXml none;
    none.page(1).text("摘要：本文", {72, 100, 520, 110});
    none.text("正文", {72, 114, 520, 124});
    EXPECT_TRUE(keywordsOf(none, 0, -1).empty());
}

TEST(PeriodicalKeywords, BlockEnds) {
    // Continued on a line of the same size and spacing; a shorter line closes the block.
    TextLineXml x;
    x.page(1).text("摘要：本文", {72, 100, 520, 110});
    x.text("关键词：数据挖掘；机器", {72, 114, 520, 124});
    x.text("学习；推荐系统", {72, 128, 300, 138});
    x.text("深度学习；强化学习", {72, 142, 520, 152});
    EXPECT_EQ(texts(keywordsOf(x, 0)), (Strings{"数据挖掘", "机器学习", "推荐系统"}));

    // A line further away than the block's line spacing, or in another size, ends it.
    TextLineXml y;
    y.page(1).text("摘要：本文", {72, 100, 520, 110});
    y.text("关键词：数据挖掘；机器学习", {72, 114, 520, 124});
    y.text("推荐系统", {72, 160, 520, 170});
    EXPECT_EQ(texts(keywordsOf(y, 0)), (Strings{"数据挖掘", "机器学习"}));
    TextLineXml z;
    z.page(1).text("摘要：本文", {72, 100, 520, 110});
    z.text("关键词：数据挖掘；机器学习", {72, 114, 520, 124});
    z.text("推荐系统", {72, 128, 520, 138}, 9);
    EXPECT_EQ(texts(keywordsOf(z, 0)), (Strings{"数据挖掘", "机器学习"}));

    // After a break in the ids, a line of the same column is passed over and the block goes on
    // at the top of the next column.
    TextLineXml c;
    c.page(1).text("摘要：本文", {72, 680, 280, 690});
    c.text("关键词：数据挖掘；机器", {72, 694, 280, 704});
    c.nextId(8).text("左栏的正文内容", {72, 708, 280, 718});
    c.text("学习；推荐系统", {310, 80, 520, 90});
    c.text("作者简介：张三", {310, 94, 520, 104});
    const std::vector<TextItem> k = keywordsOf(c, 0);
    EXPECT_EQ(texts(k), (Strings{"数据挖掘", "机器学习", "推荐系统"}));
    ASSERT_FALSE(k.empty());
    EXPECT_EQ(k[0].rects.size(), 2u);
}

TEST(InnerKeywords, OccurrencesInLinesAndAcrossLines) {
    TextLineXml x;
    x.page(1).text("页眉", {72, 30, 520, 40}, 9);
    x.text("关键词：数据挖掘", {72, 100, 520, 110});
    x.text("数据挖掘与机器学习和数据挖掘", {72, 200, 352, 210}); // 14 glyphs of 20
    x.text("本文使用了数据", {72, 214, 212, 224});
    x.text("挖掘方法进行研究", {72, 228, 232, 238});
    const std::vector<TextItem> found = occurrencesOf(x, {"数据挖掘", "机器学习"});
    // After each find the search starts again with the first keyword, so 机器学习 before the
    // second 数据挖掘 is passed over.
    ASSERT_EQ(texts(found), (Strings{"数据挖掘", "数据挖掘", "数据挖掘"}));
    EXPECT_DOUBLE_EQ(found[0].rects[0].xMin, 72);
    EXPECT_DOUBLE_EQ(found[0].rects[0].xMax, 152);
    EXPECT_DOUBLE_EQ(found[1].rects[0].xMin, 272);
    EXPECT_DOUBLE_EQ(found[1].rects[0].xMax, 352); // at the line's end
    const TextItem& split = found[2];
    ASSERT_EQ(split.rects.size(), 2u);
    EXPECT_DOUBLE_EQ(split.rects[0].xMin, 172);
    EXPECT_DOUBLE_EQ(split.rects[0].xMax, 212);
    EXPECT_EQ(split.rects[0].id, 3);
    EXPECT_DOUBLE_EQ(split.rects[1].xMin, 72);
    EXPECT_DOUBLE_EQ(split.rects[1].xMax, 112);
    EXPECT_EQ(split.rects[1].id, 4);
}

TEST(InnerKeywords, RemainderAtItsStartAndLongLines) {
    // What is left of the first line is only the keyword's start: no occurrence.
    TextLineXml x;
    x.page(1).text("页眉", {72, 30, 520, 40}, 9);
    x.text("关键词：数据挖掘", {72, 100, 520, 110});
    x.text("机器学习数据", {72, 200, 192, 210});
    x.text("挖掘方法", {72, 214, 152, 224});
    EXPECT_EQ(texts(occurrencesOf(x, {"数据挖掘", "机器学习"})), (Strings{"机器学习"}));

    // A line of 300 characters is searched to its end.
    std::string filler;
    for (int i = 0; i < 296; ++i)
        filler += "文";
    TextLineXml y;
    y.page(1).text("页眉", {72, 30, 520, 40}, 9);
    y.text("关键词：数据挖掘", {72, 100, 520, 110});
    y.text(filler + "数据挖掘", {0, 200, 600, 210});
    const std::vector<TextItem> found = occurrencesOf(y, {"数据挖掘"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_DOUBLE_EQ(found[0].rects[0].xMin, 592);
    EXPECT_DOUBLE_EQ(found[0].rects[0].xMax, 600);

    // Lines above the keyword block and under the running header are not searched.
    TextLineXml z;
    z.page(1).text("数据挖掘学报", {72, 30, 520, 40}, 9);
    z.text("数据挖掘的研究", {72, 50, 520, 60});
    z.text("关键词：数据挖掘", {72, 100, 520, 110});
    EXPECT_TRUE(occurrencesOf(z, {"数据挖掘"}).empty());
}

TEST(Hrefs, LinksOverLines) {
    TextLineXml x;
    x.page(1).text("详见 http://www.exam-", {72, 100, 520, 110});
    x.text("第3页", {72, 114, 520, 124}); // too short to be read
    x.text("ple.com/data. 更多内容", {72, 128, 520, 138});
    x.text("网址 https://a.org/x 说明", {72, 142, 520, 152});
    x.text("短 http:a", {72, 156, 520, 166});
    x.page(2).text("最后 http://open.org/end", {72, 100, 520, 110});
    const std::vector<TextItem> links = linksOf(x);
    EXPECT_EQ(texts(links), (Strings{"http://www.example.com/data", "https://a.org/x"}));
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].rects.size(), 2u);
}
