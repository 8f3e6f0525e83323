// Title, author, abstract and keywords of a dissertation, read from generated text-line XML.
// This file also runs against harrow's build of the extractor, where the family-name table and
// the worker signatures differ.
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

using Strings = std::vector<std::string>;

Strings texts(const std::vector<TextItem>& items) {
    Strings out;
    for (const TextItem& item : items)
        out.push_back(u8(item.text.view()));
    return out;
}

struct Titles {
    int32_t result = 0;
    TextItem ch;
    TextItem en;
};

Titles titlesOf(const TextLineXml& x) {
    CMarkup doc = x.document();
    Titles t;
    t.result = extractDissertationTitle(doc, t.en, t.ch);
    return t;
}

std::vector<TextItem> authorsOf(const TextLineXml& x, TextPosition endOfTitle) {
    CMarkup doc = x.document();
    std::vector<TextItem> authors;
#if EXTRACT_FOR_HARROW
    EXPECT_EQ(extractDissertationAuthors(doc, authors, endOfTitle), 0);
#else
    std::vector<TextItem> unused;
    EXPECT_EQ(extractDissertationAuthors(doc, authors, unused, endOfTitle), 0);
    EXPECT_TRUE(unused.empty());
#endif
    return authors;
}

LongTextItem abstractOf(CMarkup doc) {
    LongTextItem abstract;
#if EXTRACT_FOR_HARROW
    EXPECT_EQ(extractDissertationAbstract(doc, abstract), 0);
#else
    EXPECT_EQ(extractDissertationAbstract(doc, abstract, 1), 0);
#endif
    return abstract;
}

std::vector<TextItem> keywordsOf(CMarkup doc, TextPosition after, int32_t expected = 0) {
    std::vector<TextItem> keywords;
#if EXTRACT_FOR_HARROW
    EXPECT_EQ(extractDissertationKeyWords(doc, keywords, after), expected);
#else
    EXPECT_EQ(extractDissertationKeyWords(doc, keywords, after, 1), expected);
#endif
    return keywords;
}

// The xml with `from` replaced by `to` once.
std::string edited(std::string xml, const std::string& from, const std::string& to) {
    const size_t at = xml.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        xml.replace(at, from.size(), to);
    return xml;
}

} // namespace

TEST(DissertationTitle, ChineseTitle) {
    // Without a marker: the largest run of equal lines on page 1, lines in parentheses aside.
    TextLineXml cover;
    cover.page(1).text("（内部资料，注意保密）", {72, 40, 520, 80}, 30);
    cover.text("某某大学研究生院", {72, 100, 520, 112}, 12);
    cover.text("第二行文字内容", {72, 120, 520, 140}, 20);
    cover.text("第三行标题内容", {72, 150, 520, 170}, 20);
    cover.text("第四行更大字号", {72, 180, 520, 204}, 24);
    cover.text("第五行较小", {72, 210, 520, 226}, 16);
    Titles t = titlesOf(cover);
    EXPECT_EQ(t.result, 0);
    EXPECT_EQ(u8(t.ch.text.view()), "第三行标题内容");
    ASSERT_EQ(t.ch.rects.size(), 1u);
    EXPECT_EQ(t.ch.rects[0].id, 3);
    EXPECT_TRUE(t.en.text.empty());

    // After the marker: the 题目 label is cut; a much shorter second line closes the title.
    TextLineXml marked;
    marked.page(1).text("硕士学位论文", {200, 60, 395, 80}, 22);
    marked.text("题目：基于深度学习的文本分类方法", {100, 120, 495, 138}, 18);
    marked.text("研究与实现", {200, 142, 395, 160}, 18);
    marked.text("第三行同样字号的文字", {100, 164, 495, 182}, 18);
    t = titlesOf(marked);
    EXPECT_EQ(u8(t.ch.text.view()), "基于深度学习的文本分类方法研究与实现");
    EXPECT_EQ(t.ch.rects.size(), 2u);

    // One ideograph before the label and no colon: the label goes with what stands before it,
    // so the title does not begin with "题目".
    TextLineXml prefixed;
    prefixed.page(1).text("硕士学位论文", {200, 60, 395, 80}, 22);
    prefixed.text("总题目 城市交通数据分析方法", {100, 120, 495, 138}, 18);
    prefixed.text("作者姓名：王小明", {200, 160, 395, 172}, 12);
    EXPECT_EQ(u8(titlesOf(prefixed).ch.text.view()), "城市交通数据分析方法");

    // A smaller line ends the title before it.
    TextLineXml ended;
    ended.page(1).text("某某大学博士学位论文", {150, 60, 445, 80}, 22);
    ended.text("城市交通数据分析方法", {100, 120, 495, 138}, 18);
    ended.text("作者姓名：王小明", {200, 160, 395, 172}, 12);
    EXPECT_EQ(u8(titlesOf(ended).ch.text.view()), "城市交通数据分析方法");

    // A marker on page 2 whose title is still open at page 3: the page-1 candidate, after the
    // rectangle of the unfinished run.
    TextLineXml late;
    late.page(1).text("封面大字标题", {100, 100, 495, 130}, 22);
    late.page(2).text("学位论文原创性声明", {150, 60, 445, 80}, 16);
    late.text("本人郑重声明所呈交的论文", {72, 100, 520, 112}, 12);
    late.page(3).text("本人郑重声明所呈交的论文", {72, 100, 520, 112}, 12);
    t = titlesOf(late);
    EXPECT_EQ(u8(t.ch.text.view()), "封面大字标题");
    ASSERT_EQ(t.ch.rects.size(), 2u);
    EXPECT_EQ(t.ch.rects[0].pageNum, 2);
    EXPECT_EQ(t.ch.rects[1].pageNum, 1);

    // A title of 1024 units or more keeps its rectangles and an empty text.
    std::string longLine;
    for (int i = 0; i < 1100; ++i)
        longLine += "题";
    TextLineXml overlong;
    overlong.page(1).text("硕士学位论文", {200, 60, 395, 80}, 22);
    overlong.text(longLine, {100, 120, 495, 138}, 18);
    overlong.text("作者姓名：王小明", {200, 160, 395, 172}, 12);
    t = titlesOf(overlong);
    EXPECT_TRUE(t.ch.text.empty());
    EXPECT_EQ(t.ch.rects.size(), 1u);

    TextLineXml empty;
    empty.page(1);
    EXPECT_EQ(titlesOf(empty).result, -1);
}

TEST(DissertationTitle, EnglishTitle) {
    TextLineXml x;
    x.page(1).text("硕士学位论文", {200, 60, 395, 80}, 22);
    x.text("基于深度学习的文本分类方法", {100, 120, 495, 138}, 18);
    x.text("作者姓名：王小明", {200, 160, 395, 172}, 12);
    x.page(2).text("Research on Something", {72, 100, 520, 114}, 14);
    x.text("A Study of Text", {72, 130, 520, 146}, 16);
    x.text("Classification Meth-", {72, 150, 400, 166}, 16); // shorter, but hyphenated
    x.text("ods for Data Sets", {72, 170, 395, 186}, 16);
    x.text("Short", {72, 190, 200, 206}, 16); // shorter: the title closes with it
    x.text("Another Title Line", {72, 210, 520, 226}, 16);
    x.text("Abstract", {72, 300, 200, 316}, 18);
    x.text("Much Larger Line After", {72, 320, 520, 350}, 24);
    const Titles t = titlesOf(x);
    EXPECT_EQ(t.result, 0);
    // Lines are joined as printed, without a separator.
    EXPECT_EQ(u8(t.en.text.view()), "A Study of TextClassification Meth-ods for Data SetsShort");
    EXPECT_EQ(t.en.rects.size(), 4u);
}

TEST(DissertationAuthors, LabelAndBareName) {
    struct Case {
        const char* line;
        int page;
        TextPosition endOfTitle;
        Strings expected;
    } cases[] = {
        {"作者姓名：王小明", 1, {}, {"王小明"}},
        {"研究生：Wang Xiaoming", 1, {}, {"Wang Xiaoming"}},
        {"作者姓名：王小明 指导教师：李四", 1, {}, {"王小明"}},
        {"作者姓名：王小明指导教师李四", 1, {}, {""}},
        {"作者姓名：", 1, {}, {}},
        {"作者姓名：王小明", 3, {}, {}}, // labels count on pages 1 and 2 only
        {"王小明", 2, {1, 5}, {"王小明"}},
        {"王小明", 2, {2, 5}, {}}, // before the title's end on its page
        {"王小明", 6, {}, {}},
        {"期刊", 2, {}, kForHarrow ? Strings{"期刊"} : Strings{}},
    };
    for (const Case& c : cases) {
        TextLineXml x;
        for (int p = 1; p < c.page; ++p)
            x.page(p).text("封面内容较长的一行文字说明", {72, 100, 520, 112});
        x.page(c.page).nextId(3).text(c.line, {72, 300, 520, 312});
        const std::vector<TextItem> authors = authorsOf(x, c.endOfTitle);
        EXPECT_EQ(texts(authors), c.expected) << c.line << " page " << c.page;
        if (!authors.empty()) {
            ASSERT_EQ(authors[0].rects.size(), 1u);
            EXPECT_EQ(authors[0].rects[0].pageNum, c.page);
            EXPECT_EQ(authors[0].rects[0].id, 3);
        }
    }
}

TEST(DissertationAbstract, HeadsSizesAndPages) {
    // The head is left out; a line as large as the head closes only its page.
    TextLineXml x;
    x.page(1).text("摘　要", {250, 60, 345, 80}, 16);
    x.text("本文研究了数据挖掘的方法，", {72, 100, 520, 112}, 12);
    x.text("摘要", {72, 116, 520, 128}, 12); // a head in the body size is body
    x.text("第一章", {72, 140, 520, 156}, 16);
    x.text("同一页上不再读", {72, 160, 520, 172}, 12);
    x.page(2).text("并提出了新的算法。", {72, 100, 520, 112}, 12);
    x.text("小字号的行", {72, 116, 520, 126}, 10);
    x.text("关键词：数据挖掘", {72, 130, 520, 142}, 12);
    x.text("后面的行", {72, 146, 520, 158}, 12);
    LongTextItem a = abstractOf(x.document());
    EXPECT_EQ(u8(a.text.view()), "本文研究了数据挖掘的方法，摘要并提出了新的算法。");
    EXPECT_EQ(a.rects.size(), 3u);

    // A larger head later restarts the abstract.
    TextLineXml y;
    y.page(1).text("摘要", {250, 60, 345, 74}, 14);
    y.text("目录里的一行", {72, 100, 520, 112}, 12);
    y.page(3).text("摘　要", {250, 60, 345, 80}, 16);
    y.text("真正的摘要内容", {72, 100, 520, 112}, 12);
    a = abstractOf(y.document());
    EXPECT_EQ(u8(a.text.view()), "真正的摘要内容");
    ASSERT_EQ(a.rects.size(), 1u);
    EXPECT_EQ(a.rects[0].pageNum, 3);

    // Pages after 20 are never read.
    TextLineXml z;
    for (int p = 1; p <= 20; ++p)
        z.page(p).text("正文内容", {72, 100, 520, 112}, 12);
    z.page(21).text("摘要", {250, 60, 345, 80}, 16);
    z.text("不会读到的内容", {72, 100, 520, 112}, 12);
    EXPECT_TRUE(abstractOf(z.document()).rects.empty());
}

TEST(DissertationAbstract, CapacityAndMissingFont) {
    std::string line;
    for (int i = 0; i < 1000; ++i)
        line += "数";
    TextLineXml x;
    x.page(1).text("摘要", {250, 60, 345, 80}, 16);
    for (int i = 0; i < 12; ++i)
        x.text(line, {72, 100.0 + 14 * i, 520, 110.0 + 14 * i}, 12);
    const LongTextItem a = abstractOf(x.document());
    EXPECT_EQ(a.text.size(), 10000u);
    EXPECT_EQ(a.rects.size(), 10u);

    TextLineXml y;
    y.page(1).text("摘要", {250, 60, 345, 80}, 16);
    y.text("缺少字体的行", {72, 100, 520, 112}, 12);
    CMarkup doc(edited(y.xml(), "<fontInfo name=\"SimSun\" size=\"12.000\" />", ""));
    LongTextItem b;
    testing::internal::CaptureStdout();
#if EXTRACT_FOR_HARROW
    EXPECT_EQ(extractDissertationAbstract(doc, b), -1);
#else
    EXPECT_EQ(extractDissertationAbstract(doc, b, 1), -1);
#endif
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

#if !EXTRACT_FOR_HARROW
TEST(DissertationAbstract, EnglishHeads) {
    TextLineXml x;
    x.page(1).text("摘要", {250, 60, 345, 80}, 16);
    x.text("中文摘要内容", {72, 100, 520, 112}, 12);
    x.page(2).text("Abstract", {250, 60, 345, 80}, 16);
    x.text("This thesis studies data mining", {72, 700, 520, 712}, 12);
    x.text("and its applications.", {72, 716, 520, 728}, 12);
    // On the next page a line that starts with an ideograph ends an English abstract.
    x.page(3).text("中文开头的行", {72, 100, 520, 112}, 12);
    x.text("and more.", {72, 116, 520, 128}, 12);
    CMarkup doc = x.document();
    LongTextItem a;
    EXPECT_EQ(extractDissertationAbstract(doc, a, 2), 0);
    EXPECT_EQ(u8(a.text.view()), "This thesis studies data miningand its applications.");
}
#endif

TEST(DissertationKeywords, BlockRules) {
    auto page = [](TextLineXml& x) -> TextLineXml& {
        return x.page(1).text("摘要内容的最后一行", {72, 100, 520, 112}, 12);
    };
    // A size change ends the block.
    TextLineXml a;
    page(a).text("关键词：数据挖掘；机器学习", {72, 120, 520, 132}, 12);
    a.text("推荐系统", {72, 136, 520, 146}, 10.5);
    std::vector<TextItem> k = keywordsOf(a.document(), {1, 0});
    EXPECT_EQ(texts(k), (Strings{"数据挖掘", "机器学习"}));
    EXPECT_EQ(k[0].rects.size(), 1u);

    // A line indented more than 100 is not part of the block.
    TextLineXml b;
    page(b).text("关键词：数据挖掘；机器学习", {72, 120, 520, 132}, 12);
    b.text("推荐系统", {173, 136, 520, 148}, 12);
    EXPECT_EQ(texts(keywordsOf(b.document(), {1, 0})), (Strings{"数据挖掘", "机器学习"}));

    // A short last line ends the block, included.
    TextLineXml c;
    page(c).text("关键词：数据挖掘；机器", {72, 120, 520, 132}, 12);
    c.text("学习；推荐系统", {72, 136, 300, 148}, 12);
    c.text("深度学习", {72, 152, 520, 164}, 12);
    k = keywordsOf(c.document(), {1, 0});
    EXPECT_EQ(texts(k), (Strings{"数据挖掘", "机器学习", "推荐系统"}));
    EXPECT_EQ(k[0].rects.size(), 2u);

    // The block size is that of the last word that is not a list number.
    TextLineXml d;
    page(d).text("1 关键词：数据挖掘；机器", {72, 120, 520, 132}, 12);
    d.text("学习", {72, 136, 200, 148}, 12);
    std::string xml =
        edited(d.xml(), "text=\"1 关键词：数据挖掘；机器\"", "text=\"1关键词：数据挖掘；机器\"");
    const size_t word = xml.find("text=\"1\" count=");
    xml.replace(xml.find("size=\"12.000\"", word), 13, "size=\"16.000\"");
    k = keywordsOf(CMarkup(xml), {1, 0});
    ASSERT_FALSE(k.empty());
    EXPECT_EQ(k.back().rects.size(), 2u);
    EXPECT_EQ(u8(k.back().text.view()), "机器学习");

    // Lines up to the abstract's end are passed over; a head three pages on is not read.
    TextLineXml e;
    e.page(4).text("关键词：在摘要之前", {72, 90, 520, 100}, 12);
    e.text("摘要内容的最后一行", {72, 100, 520, 112}, 12);
    e.page(7).text("关键词：数据挖掘", {72, 120, 520, 132}, 12);
    EXPECT_TRUE(keywordsOf(e.document(), {4, 1}, -1).empty());
}

TEST(DissertationKeywords, MissingRectReadsAsZero) {
    TextLineXml x;
    x.page(1).text("摘要内容的最后一行", {72, 100, 520, 112}, 12);
    x.text("关键词：数据挖掘；机器", {72, 120, 520, 132}, 12);
    x.text("学习", {72, 136, 200, 148}, 12);
    const std::string rect =
        "<rect xMin=\"72.000\" yMin=\"136.000\" xMax=\"200.000\" yMax=\"148.000\" />";
    testing::internal::CaptureStdout();
    const std::vector<TextItem> k = keywordsOf(CMarkup(edited(x.xml(), rect, "")), {1, 0});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(texts(k), (Strings{"数据挖掘", "机器学习"}));
    ASSERT_EQ(k[0].rects.size(), 2u);
    EXPECT_EQ(k[0].rects[1].xMax, 0.0);
}
