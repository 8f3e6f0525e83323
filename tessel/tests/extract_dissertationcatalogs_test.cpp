// Table of contents of a dissertation from generated text-line XML: the printed contents, then
// the headings in the body.
#include "extract/harrow.h"
#include "markup.h"
#include "model/codepage.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace EXTRACT_NS;
using testsupport::TextLineXml;
using testsupport::TlRect;

namespace {

struct Entry {
    std::string text;
    int page;
    int nodeID;
};

std::vector<Entry> entries(const Harrow& h) {
    std::vector<Entry> out;
    for (const CatalogItem& c : h.catalogs) {
        EXPECT_EQ(c.parentID, 0);
        out.push_back({Utf16ToUtf8(c.text.str()), c.rect.pageNum, c.nodeID});
    }
    return out;
}

// The catalog is exactly `want`: heading texts with their pages, numbered from 1.
void expectCatalog(const Harrow& h, const std::vector<std::pair<std::string, int>>& want) {
    const std::vector<Entry> got = entries(h);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].first) << i;
        EXPECT_EQ(got[i].page, want[i].second) << want[i].first;
        EXPECT_EQ(got[i].nodeID, static_cast<int>(i) + 1);
    }
}

// The catalog read from x, without error, is exactly `want`.
void expectCatalogOf(const TextLineXml& x, const std::vector<std::pair<std::string, int>>& want) {
    CMarkup doc = x.document();
    Harrow h;
    EXPECT_EQ(h.getDissertationCatalogs(doc), 0);
    expectCatalog(h, want);
}

void runningHead(TextLineXml& x, int page) {
    x.page(page).text("某某大学硕士学位论文正文", {72, 30, 520, 40}, 9);
}

// A thesis with its contents on page 2 and the body from page 8.
TextLineXml thesis(double headingSize) {
    TextLineXml x;
    x.page(1).text("硕士学位论文", {200, 100, 395, 120}, 22);
    runningHead(x, 2);
    x.text("目录", {270, 60, 325, 76}, 16);
    x.text("第一章 绪论……1", {72, 100, 520, 112}, 12);
    x.text("1.1 研究背景……1", {72, 116, 520, 128}, 12);
    x.text("1.2 研究内容……3", {90, 132, 520, 144}, 12);
    x.text("第二章 相关工作……9", {72, 148, 520, 160}, 12);
    x.text("第三章 基于深度学习的文本分类方法研究", {72, 164, 520, 176}, 12);
    x.text("与实现……15", {72, 180, 520, 192}, 12);
    for (int p = 3; p < 8; ++p)
        runningHead(x, p);
    x.page(8).text("第一章 绪论", {72, 60, 300, 76}, headingSize);
    x.text("正文第一段的内容比较长", {72, 100, 520, 112}, 12);
    for (int p = 9; p <= 22; ++p) {
        runningHead(x, p);
        if (p == 16)
            x.text("第二章 相关工作", {72, 60, 300, 76}, headingSize);
        if (p == 22) {
            x.text("第三章 基于深度学习的", {72, 60, 300, 76}, headingSize);
            x.text("文本分类方法研究与实现", {72, 80, 300, 96}, headingSize);
        }
        x.text("正文内容的一行文字", {72, 100, 520, 112}, 12);
    }
    return x;
}

// A 30-page thesis as a university template lays it out: 摘要 and Abstract before the contents,
// spaced middle-dot leaders with Roman numbers for the front matter, the body's printed page
// numbers as lines of their own at the right margin, a notation table after the contents, one
// contents line worded unlike its heading, a printed number past the end and a reference list
// in a smaller size at the end. The body counts from page 7.
TextLineXml templateThesis() {
    TextLineXml x;
    x.page(1).text("某某大学博士学位论文", {150, 200, 445, 226}, 22);
    x.page(2).text("摘要", {270, 60, 325, 76}, 16);
    x.text("本文研究了文本分类方法的若干问题", {72, 100, 520, 112}, 12);
    x.page(3).text("Abstract", {250, 60, 345, 76}, 16);
    x.text("This thesis studies text classification.", {72, 100, 520, 112}, 12);

    const char* dots = " · · · · · · · · · · · · · · · ·";
    x.page(4).text("目录", {270, 60, 325, 76}, 16);
    x.text(std::string("摘要") + dots + " I", {72, 100, 520, 112}, 12);
    x.text(std::string("Abstract") + dots + " III", {72, 116, 520, 128}, 12);
    x.text(std::string("本论文专用术语的注释表") + dots + " VII", {72, 132, 520, 144}, 12);
    double y = 148;
    struct Line {
        const char* text;
        const char* page;
        double left;
    };
    const Line body[] = {
        {"第一章 绪论", "1", 72},
        {"1.1 研究背景", "1", 84},
        {"第二 相关工作", "4", 72},
        {"第三章 文本表示方法", "8", 72},
        {"第四章 基于深度学习的分类模型", "11", 72},
        {"4.1 模型结构", "11", 84},
        {"第五章 实验与分析", "14", 72},
        {"第六章 总结与展望", "17", 72},
        {"参考文献", "19", 72},
        {"附录 A 数据集说明", "22", 72},
        {"致谢", "40", 72},
        {"攻读博士学位期间发表的论文", "24", 72},
    };
    for (const Line& line : body) {
        if (y > 760) {
            x.text("V", {290, 800, 300, 810}, 9);
            x.page(5);
            y = 100;
        }
        x.text(std::string(line.text) + dots, {line.left, y, 500, y + 12}, 12);
        x.text(line.page, {505, y, 520, y + 12}, 12);
        y += 16 * 4;
    }
    x.page(6).text("本论文专用术语的注释表", {210, 60, 385, 76}, 16);
    x.text("CNN 卷积神经网络", {72, 100, 520, 112}, 12);
    x.text("RNN 循环神经网络", {72, 116, 520, 128}, 12);

    const std::pair<int, const char*> headings[] = {
        {7, "第一章 绪论"},
        {10, "第二章 相关工作"},
        {14, "第三章 文本表示方法"},
        {17, "第四章 基于深度学习的分类模型"},
        {20, "第五章 实验与分析"},
        {23, "第六章 总结与展望"},
        {25, "参考文献"},
        {28, "附录 A 数据集说明"},
        {29, "致谢"},
        {30, "攻读博士学位期间发表的论文"},
    };
    size_t next = 0;
    for (int p = 7; p <= 30; ++p) {
        runningHead(x, p);
        if (next < std::size(headings) && headings[next].first == p)
            x.text(headings[next++].second, {72, 60, 400, 76}, 16);
        if (p >= 25 && p <= 27) {
            for (int r = 0; r < 4; ++r)
                x.text("[" + std::to_string(r + 1) + "] 作者. 文献题名[J]. 期刊, 2020.",
                       {72, 100.0 + 14 * r, 520, 110.5 + 14 * r}, 10.5);
        } else {
            x.text("正文内容的一行文字", {72, 100, 520, 112}, 12);
        }
        x.text(std::to_string(p - 6), {290, 800, 300, 810}, 9);
    }
    return x;
}

} // namespace

TEST(DissertationCatalogs, TemplateThesisWithSpacedLeadersAndMarginNumbers) {
    // 第二章 is worded 第二 in the contents and is left out; every other heading stands on its
    // own page, 致谢 (printed 40, past the end) found by searching the body.
    expectCatalogOf(templateThesis(), {
                                          {"摘要", 2},
                                          {"Abstract", 3},
                                          {"本论文专用术语的注释表", 6},
                                          {"第一章 绪论", 7},
                                          {"第三章 文本表示方法", 14},
                                          {"第四章 基于深度学习的分类模型", 17},
                                          {"第五章 实验与分析", 20},
                                          {"第六章 总结与展望", 23},
                                          {"参考文献", 25},
                                          {"附录 A 数据集说明", 28},
                                          {"致谢", 29},
                                          {"攻读博士学位期间发表的论文", 30},
                                      });
}

TEST(DissertationCatalogs, LeaderFormsAndLowerCaseRomanNumbers) {
    TextLineXml x;
    x.page(1).text("目录", {270, 60, 325, 76}, 16);
    x.text("前言 … … … … … … … … ii", {72, 100, 520, 112}, 12);
    x.text("第一章 绪论．．．．．．．．．．1", {72, 116, 520, 128}, 12);
    x.text("第二章 方法・・・・・・・・・・3", {72, 132, 520, 144}, 12);
    x.page(2).text("前言", {72, 60, 300, 76}, 16);
    x.page(3).text("第一章 绪论", {72, 60, 300, 76}, 16);
    x.page(4).text("正文内容的一行文字", {72, 100, 520, 112}, 12);
    x.page(5).text("第二章 方法", {72, 60, 300, 76}, 16);
    expectCatalogOf(x, {{"前言", 2}, {"第一章 绪论", 3}, {"第二章 方法", 5}});
}

TEST(DissertationCatalogs, ContentsThenBodyHeadings) {
    CMarkup doc = thesis(16).document();
    Harrow h;
    EXPECT_EQ(h.getDissertationCatalogs(doc), 0);
    const std::vector<Entry> got = entries(h);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, "第一章 绪论");
    EXPECT_EQ(got[0].page, 8);
    EXPECT_EQ(got[1].text, "第二章 相关工作");
    EXPECT_EQ(got[1].page, 16);
    // A heading over two lines: its text joined, the rectangle of its first line's first word.
    EXPECT_EQ(got[2].text, "第三章 基于深度学习的文本分类方法研究与实现");
    EXPECT_EQ(got[2].page, 22);
    EXPECT_EQ(h.catalogs[2].rect.yMin, 60.0);
    EXPECT_EQ(h.catalogs[2].rect.xMin, 72.0);
    EXPECT_EQ(got[2].nodeID, 3);
    // A second call replaces the first result.
    EXPECT_EQ(h.getDissertationCatalogs(doc), 0);
    EXPECT_EQ(h.catalogs.size(), 3u);
}

// Headings in the entries' own size or larger are found; smaller ones are not.
TEST(DissertationCatalogs, HeadingSizeAgainstTheEntries) {
    Harrow h;
    for (double size : {12.1, 12.0}) {
        CMarkup doc = thesis(size).document();
        EXPECT_EQ(h.getDissertationCatalogs(doc), 0) << size;
        EXPECT_EQ(h.catalogs.size(), 3u) << size;
    }

    CMarkup smaller = thesis(11).document();
    testing::internal::CaptureStdout();
    EXPECT_EQ(h.getDissertationCatalogs(smaller), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(h.catalogs.empty());
}

TEST(DissertationCatalogs, NoContentsHead) {
    TextLineXml x;
    x.page(1).text("硕士学位论文", {200, 100, 395, 120}, 22);
    x.page(2).text("第一章 绪论……1", {72, 100, 520, 112}, 12);
    CMarkup doc = x.document();
    Harrow h;
    testing::internal::CaptureStdout();
    EXPECT_EQ(h.getDissertationCatalogs(doc), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    CMarkup none("<Other/>");
    testing::internal::CaptureStdout();
    EXPECT_EQ(h.getDissertationCatalogs(none), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(DissertationCatalogs, OverlongHeadingKeepsItsPlaceOnly) {
    std::string longTitle = "第一章";
    for (int i = 0; i < 300; ++i)
        longTitle += "文";
    TextLineXml x;
    x.page(1).text("硕士学位论文", {200, 100, 395, 120}, 22);
    x.page(2).text("目录", {270, 60, 325, 76}, 16);
    x.text(longTitle + "……1", {72, 100, 520, 112}, 12);
    x.page(3).text(longTitle, {72, 60, 520, 76}, 16);
    CMarkup doc = x.document();
    Harrow h;
    EXPECT_EQ(h.getDissertationCatalogs(doc), 0);
    ASSERT_EQ(h.catalogs.size(), 1u);
    EXPECT_TRUE(h.catalogs[0].text.empty());
    EXPECT_EQ(h.catalogs[0].rect.pageNum, 3);
}

// Contents on page 2 (printed page n is page n + 3), the body on pages 4 to 12, and no line that
// repeats the first chapter's contents line: where the body starts comes from the other
// entries, or the entries are searched in the body in order; never from the last page.
TEST(DissertationCatalogs, BodyStartWithoutTheFirstHeadingInOneLine) {
    struct Heading {
        int page;
        std::vector<std::string> lines;
    };
    const struct {
        const char* name;
        std::vector<Heading> headings;
        std::vector<std::pair<std::string, int>> want;
    } cases[] = {
        {"two entries agree on the offset",
         {{4, {"第一章", "绪论"}}, {7, {"第二章 方法"}}, {9, {"第三章 实验"}}},
         {{"第一章绪论", 4}, {"第二章 方法", 7}, {"第三章 实验", 9}}},
        {"no entry found in one line",
         {{4, {"第一章", "绪论"}}, {7, {"第二章", "方法"}}, {9, {"第三章", "实验"}}},
         {{"第一章绪论", 4}, {"第二章方法", 7}, {"第三章实验", 9}}},
        {"the agreeing entries outvote a stray one",
         {{4, {"第一章", "绪论"}},
          {5, {"第三章 实验"}},
          {7, {"第二章 方法"}},
          {9, {"第三章 实验"}}},
         {{"第一章绪论", 4}, {"第二章 方法", 7}, {"第三章 实验", 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x;
        x.page(1).text("硕士学位论文", {200, 100, 395, 120}, 22);
        x.page(2).text("目录", {270, 60, 325, 76}, 16);
        x.text("第一章 绪论……1", {72, 100, 520, 112}, 12);
        x.text("第二章 方法……4", {72, 116, 520, 128}, 12);
        x.text("第三章 实验……6", {72, 132, 520, 144}, 12);
        x.page(3); // blank
        size_t next = 0;
        for (int p = 4; p <= 12; ++p) {
            runningHead(x, p);
            double y = 60;
            while (next < c.headings.size() && c.headings[next].page == p) {
                for (const std::string& line : c.headings[next].lines) {
                    x.text(line, {72, y, 300, y + 16}, 16);
                    y += 20;
                }
                ++next;
            }
            x.text("正文内容的一行文字……", {72, 140, 520, 152}, 12);
        }
        expectCatalogOf(x, c.want);
    }
}

// A contents line whose CJK glyphs have no text reads one U+FFFD for each; such a unit matches
// any one character of the body heading (a bracket too), but a title of nothing else does not
// match a page-footer number of its length.
TEST(DissertationCatalogs, GlyphsWithoutTextMatchAnyCharacter) {
    TextLineXml x;
    x.page(1).text("目录", {270, 60, 325, 76}, 16);
    x.text("\uFFFD\uFFFD……1", {72, 100, 520, 112}, 10.5);
    x.text("第\uFFFD章 \uFFFD\uFFFD\uFFFD\uFFFD\uFFFD……2", {72, 116, 520, 128}, 10.5);
    x.text("第\uFFFD章 \uFFFD\uFFFD……3", {72, 132, 520, 144}, 10.5);
    x.page(2).text("正文内容的一行文字", {72, 100, 520, 112}, 10.5);
    x.text("12", {290, 800, 300, 812}, 12);
    x.page(3).text("第一章 绪论（上）", {72, 60, 300, 76}, 16);
    x.text("正文内容的一行文字", {72, 100, 520, 112}, 10.5);
    x.page(4).text("第三章 方法", {72, 60, 300, 76}, 16);
    expectCatalogOf(x, {{"第一章 绪论（上）", 3}, {"第三章 方法", 4}});
}

// Leaders are the run at the line's end: a title that is or holds an ellipsis keeps it, and is
// found in the body by its own wording, with a page (the "..." chapter) or without one (第二章's
// number leads past the end).
TEST(DissertationCatalogs, EllipsisInATitleIsNoLeader) {
    TextLineXml x;
    x.page(1).text("目录", {270, 60, 325, 76}, 16);
    x.text("第一章 绪论……1", {72, 100, 520, 112}, 12);
    x.text("第二章 ...……9", {72, 116, 520, 128}, 12);
    x.text("... · · · · · · 3", {72, 132, 520, 144}, 12);
    x.page(2).text("第一章 绪论", {72, 60, 300, 76}, 16);
    x.page(3).text("第二章 ...", {72, 60, 300, 76}, 16);
    x.page(4).text("...", {72, 60, 300, 76}, 16);
    expectCatalogOf(x, {{"第一章 绪论", 2}, {"第二章 ...", 3}, {"...", 4}});
}

// A contents over two facing pages whose left margins differ keeps the first-level lines of
// both; an end-matter heading followed by a note is taken on its entry's own page.
TEST(DissertationCatalogs, FacingContentsPagesAndAHeadingWithANote) {
    TextLineXml x;
    x.page(1).text("目录", {270, 60, 325, 76}, 16);
    x.text("第一章 绪论……1", {90, 100, 520, 112}, 12);
    x.text("1.1 背景……1", {102, 116, 520, 128}, 12);
    x.page(2).text("1.2 内容……2", {84, 100, 520, 112}, 12);
    x.text("第二章 方法……3", {72, 116, 520, 128}, 12);
    x.text("致谢……4", {72, 132, 520, 144}, 12);
    x.text("作者简介……5", {72, 148, 520, 160}, 12);
    x.page(3).text("第一章 绪论", {90, 60, 300, 76}, 16);
    x.page(4).text("正文内容的一行文字", {72, 100, 520, 112}, 12);
    x.page(5).text("第二章 方法", {90, 60, 300, 76}, 16);
    x.page(6).text("致谢", {72, 60, 300, 76}, 16);
    x.page(7).text("作者简介（含在学期间发表的论文）", {90, 60, 400, 76}, 16);
    expectCatalogOf(x, {{"第一章 绪论", 3},
                        {"第二章 方法", 5},
                        {"致谢", 6},
                        {"作者简介（含在学期间发表的论文）", 7}});
}

namespace {

// How a contents prints its page numbers.
enum class Numbers {
    Leaders,    // "第一章 绪论……1"
    Plain,      // "第一章 绪论 1", no leaders
    ItemsAfter, // an item of its own at the right margin, read after all the page's lines
    ItemsBefore // an item of its own at the right margin, read before its line
};

// One contents line; a title holding '\n' runs over two lines, the number on the second.
struct Row {
    std::string title;
    std::string page;
    double indent = 0;
};

// Contents rows from y on, 16 apart, at the left edge `left`; the numbers' right edge is at
// `right`.
void contentsRows(TextLineXml& x, const std::vector<Row>& rows, Numbers numbers, double y,
                  double left = 72, double right = 520) {
    std::vector<std::pair<std::string, TlRect>> after;
    for (const Row& row : rows) {
        std::string title = row.title;
        for (size_t cut = title.find('\n'); cut != std::string::npos; cut = title.find('\n')) {
            x.text(title.substr(0, cut), {left + row.indent, y, right - 40, y + 12}, 12);
            title.erase(0, cut + 1);
            y += 16;
        }
        const TlRect number{right - 15, y, right, y + 12};
        switch (numbers) {
        case Numbers::Leaders:
            x.text(title + "……" + row.page, {left + row.indent, y, right, y + 12}, 12);
            break;
        case Numbers::Plain:
            x.text(title + " " + row.page, {left + row.indent, y, right - 100, y + 12}, 12);
            break;
        case Numbers::ItemsAfter:
            x.text(title, {left + row.indent, y, right - 40, y + 12}, 12);
            after.emplace_back(row.page, number);
            break;
        case Numbers::ItemsBefore:
            x.text(row.page, number, 12);
            x.text(title, {left + row.indent, y, right - 40, y + 12}, 12);
            break;
        }
        y += 16;
    }
    for (const auto& [text, rect] : after)
        x.text(text, rect, 12);
}

// The cover (page 1), the abstract (page 2) and the contents' heading on page 3.
void frontPages(TextLineXml& x) {
    x.page(1).text("硕士学位论文", {200, 100, 395, 120}, 22);
    x.page(2).text("摘要", {270, 60, 325, 76}, 16);
    x.text("本文研究文本分类。", {72, 100, 520, 112}, 12);
    x.page(3).text("目录", {270, 60, 325, 76}, 16);
}

// Body pages from..to, each with a running head, its heading (size 16) when it has one, a line
// of text and its printed number (physical page minus offset) at the foot.
void bodyPages(TextLineXml& x, int from, int to, int offset,
               const std::vector<std::pair<int, std::string>>& headings) {
    for (int p = from; p <= to; ++p) {
        runningHead(x, p);
        for (const auto& [page, heading] : headings)
            if (page == p)
                x.text(heading, {72, 60, 400, 76}, 16);
        x.text("正文内容的一行文字", {72, 100, 520, 112}, 12);
        x.text(std::to_string(p - offset), {290, 800, 300, 810}, 9);
    }
}

} // namespace

// Every way of printing the page numbers gives the same entries: numbers read after all the
// page's lines or before their own line are paired with the line on their row; a wrapped title
// is joined, but the end-matter entries after an entry without its number yet stay apart; a
// number without leaders is cut from the title (the "2.0" inside one stays); the running heads
// of the second contents page (its Roman number and 目录 at the left edge) are no entries.
TEST(DissertationCatalogs, PageNumberForms) {
    const struct {
        const char* name;
        Numbers numbers;
    } cases[] = {
        {"leaders", Numbers::Leaders},
        {"without leaders", Numbers::Plain},
        {"number items after all lines", Numbers::ItemsAfter},
        {"number items before their lines", Numbers::ItemsBefore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x;
        x.page(1).text("硕士学位论文", {200, 100, 395, 120}, 22);
        x.page(2).text("目录", {270, 60, 325, 76}, 16);
        contentsRows(x,
                     {{"第一章 绪论", "1"},
                      {"1.1 研究背景", "1", 12},
                      {"第二章 基于深度学习的文本分类方法研究\n与实现", "5"}},
                     c.numbers, 100);
        x.text("I", {290, 800, 300, 810}, 9);
        x.page(3).text("II", {500, 30, 520, 40}, 9);
        x.text("目录", {72, 30, 100, 40}, 9);
        contentsRows(x,
                     {{"第三章 基于 Web 2.0", "8"},
                      {"参考文献", "10"},
                      {"致谢", "12"},
                      {"附录 A 数据集", "13"}},
                     c.numbers, 100);
        bodyPages(x, 4, 16, 3,
                  {{4, "第一章 绪论"},
                   {8, "第二章 基于深度学习的文本分类方法研究与实现"},
                   {11, "第三章 基于 Web 2.0"},
                   {13, "参考文献"},
                   {15, "致谢"},
                   {16, "附录 A 数据集"}});
        expectCatalogOf(x, {{"第一章 绪论", 4},
                            {"第二章 基于深度学习的文本分类方法研究与实现", 8},
                            {"第三章 基于 Web 2.0", 11},
                            {"参考文献", 13},
                            {"致谢", 15},
                            {"附录 A 数据集", 16}});
    }
}

// The page the first numbered entry's heading stands on is that entry's printed page, whatever
// its number: a thesis whose abstract pages are numbered in Arabic starts its first chapter on
// printed page 3, a manual its first section on printed page 2.
TEST(DissertationCatalogs, FirstNumberedEntryPrintedPastOne) {
    const struct {
        const char* name;
        std::vector<std::pair<int, std::string>> front; // pages before the contents
        std::vector<Row> rows;
        int body; // the first body page
        std::vector<std::pair<int, std::string>> headings;
        int last;
        std::vector<std::pair<std::string, int>> want;
    } cases[] = {
        {"abstract pages numbered 1 and 2",
         {{2, "摘要"}, {3, "Abstract"}},
         {{"第一章 绪论", "3"}, {"第二章 方法", "5"}, {"参考文献", "8"}},
         5,
         {{5, "第一章 绪论"}, {7, "第二章 方法"}, {10, "参考文献"}},
         10,
         {{"第一章 绪论", 5}, {"第二章 方法", 7}, {"参考文献", 10}}},
        {"a manual whose first section is printed 2",
         {},
         {{"1 概述", "2"}, {"2 安装", "4"}, {"3 使用", "7"}},
         3,
         {{3, "1 概述"}, {5, "2 安装"}, {8, "3 使用"}},
         9,
         {{"1 概述", 3}, {"2 安装", 5}, {"3 使用", 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x;
        x.page(1).text("某某大学", {200, 100, 395, 120}, 22);
        int page = 2;
        for (const auto& [at, head] : c.front) {
            x.page(at).text(head, {270, 60, 325, 76}, 16);
            x.text("摘要正文的一行文字", {72, 100, 520, 112}, 12);
            x.text(std::to_string(at - 1), {290, 800, 300, 810}, 9);
            page = at + 1;
        }
        x.page(page).text("目录", {270, 60, 325, 76}, 16);
        contentsRows(x, c.rows, Numbers::Leaders, 100);
        const int printedOne = c.body - std::stoi(c.rows.front().page) + 1;
        bodyPages(x, c.body, c.last, printedOne - 1, c.headings);
        expectCatalogOf(x, c.want);
    }
}

namespace {

// Code points of UTF-8 text.
size_t codePoints(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

// A contents in two columns on one page, each with spaced leaders and its own numbers at its
// right edge: both columns are read, the left one first, whether their rows are read row by
// row across both columns, column after column, or as one text line across both columns.
TEST(DissertationCatalogs, TwoColumnContents) {
    const std::vector<Row> left = {{"1 概述", "1"},
                                   {"1.1 用途", "1", 12},
                                   {"2 安装", "3"},
                                   {"2.1 环境", "3", 12},
                                   {"3 配置", "5"}};
    const std::vector<Row> right = {{"4 使用", "7"},
                                    {"4.1 界面", "7", 12},
                                    {"5 维护", "9"},
                                    {"6 故障处理", "11"},
                                    {"附录 术语", "12"}};
    // Every code point is 12 wide from x = 60: a column's titles start at code point `at` (its
    // sub-entries one further), its numbers at at + 18; the right column is at 21.
    auto row = [](std::string& line, const Row& r, size_t at) {
        line.append(at + static_cast<size_t>(r.indent / 12) - codePoints(line), ' ');
        line += r.title;
        while (codePoints(line) < at + 16)
            line += " ·";
        line.append(at + 18 - codePoints(line), ' ');
        line += r.page;
    };
    auto put = [](TextLineXml& x, const std::string& line, double y) {
        size_t lead = 0;
        while (line[lead] == ' ')
            ++lead;
        const double x0 = 60 + 12.0 * lead;
        x.text(line.substr(lead), {x0, y, x0 + 12.0 * codePoints(line.substr(lead)), y + 12}, 12);
    };
    enum class Read { RowByRow, ColumnAfterColumn, OneLine };
    const std::pair<const char*, Read> cases[] = {
        {"row by row", Read::RowByRow},
        {"column after column", Read::ColumnAfterColumn},
        {"one text line across both columns", Read::OneLine},
    };
    for (const auto& [name, read] : cases) {
        SCOPED_TRACE(name);
        TextLineXml x;
        x.page(1).text("产品手册", {200, 100, 395, 120}, 22);
        x.page(2).text("目录", {270, 60, 325, 76}, 16);
        for (size_t i = 0; i < left.size(); ++i) {
            const double y = 100 + 16.0 * i;
            std::string line;
            row(line, left[i], 0);
            if (read == Read::OneLine) {
                row(line, right[i], 21);
                put(x, line, y);
                continue;
            }
            put(x, line, y);
            if (read == Read::RowByRow) {
                std::string second;
                row(second, right[i], 21);
                put(x, second, y);
            }
        }
        for (size_t i = 0; read == Read::ColumnAfterColumn && i < right.size(); ++i) {
            std::string line;
            row(line, right[i], 21);
            put(x, line, 100 + 16.0 * i);
        }
        bodyPages(x, 3, 14, 2,
                  {{3, "1 概述"},
                   {5, "2 安装"},
                   {7, "3 配置"},
                   {9, "4 使用"},
                   {11, "5 维护"},
                   {13, "6 故障处理"},
                   {14, "附录 术语"}});
        expectCatalogOf(x, {{"1 概述", 3},
                            {"2 安装", 5},
                            {"3 配置", 7},
                            {"4 使用", 9},
                            {"5 维护", 11},
                            {"6 故障处理", 13},
                            {"附录 术语", 14}});
    }
}

// Lists of figures and tables after the contents have leader rows too, but rows that start
// with a label: they are no contents pages, their lines no entries, and their headings are
// found for the entries that name them.
TEST(DissertationCatalogs, ListsOfFiguresAfterTheContents) {
    const struct {
        const char* name;
        std::string figures;
        std::string figureRow;
        std::string tables;
        std::string tableRow;
    } cases[] = {
        {"Chinese labels", "插图索引", "图 1.1 系统结构", "表格索引", "表2-1 实验数据"},
        {"English labels", "List of Figures", "Figure 1 System overview", "List of Tables",
         "TABLE II Results"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x;
        frontPages(x);
        contentsRows(x,
                     {{"摘要", "I"},
                      {c.figures, "III"},
                      {c.tables, "IV"},
                      {"第一章 绪论", "1"},
                      {"第二章 方法", "3"}},
                     Numbers::Leaders, 100);
        x.page(4).text(c.figures, {250, 60, 400, 76}, 16);
        for (int r = 0; r < 3; ++r)
            x.text(c.figureRow + std::to_string(r) + "……" + std::to_string(r + 1),
                   {72, 100.0 + 16 * r, 520, 112.0 + 16 * r}, 12);
        x.page(5).text(c.tables, {250, 60, 400, 76}, 16);
        for (int r = 0; r < 3; ++r)
            x.text(c.tableRow + std::to_string(r) + "……" + std::to_string(r + 2),
                   {72, 100.0 + 16 * r, 520, 112.0 + 16 * r}, 12);
        bodyPages(x, 6, 9, 5, {{6, "第一章 绪论"}, {8, "第二章 方法"}});
        expectCatalogOf(
            x,
            {{"摘要", 2}, {c.figures, 4}, {c.tables, 5}, {"第一章 绪论", 6}, {"第二章 方法", 8}});
    }
}

// The front matter's entries are found before the body, also those after an entry whose
// heading stands nowhere (it alone is left out, the next searched from the last heading found).
// The row that lists the contents itself, with or without leaders, is no entry: it would only
// lead back to the contents' head.
TEST(DissertationCatalogs, FrontMatterAroundTheContents) {
    // A list of figures right after the contents may print its rows without labels: it is
    // still no contents page, and its head is found for its entry.
    const struct {
        const char* name;
        Numbers numbers;
        bool figuresFirst; // the list of figures right after the contents
        std::string figureRow;
        const char* figureHead;
    } cases[] = {
        {"leaders, labelled figures", Numbers::Leaders, false, "图 1.1 系统结构……2", "插图索引"},
        {"leaders, figures without labels right after the contents", Numbers::Leaders, true,
         "系统结构示意……2", "插图索引"},
        {"without leaders, figures without labels", Numbers::Plain, true, "系统结构示意 2",
         "插图目录"},
        {"numbers apart, labelled figures", Numbers::ItemsAfter, true, "图 1.1 系统结构……2",
         "插图目录"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x;
        frontPages(x);
        const int symbolsPage = c.figuresFirst ? 5 : 4;
        const int figuresPage = c.figuresFirst ? 4 : 5;
        std::vector<Row> rows = {{"摘要", "I"}, {"学位论文原创性声明", "II"}, {"目录", "III"}};
        if (c.figuresFirst)
            rows.push_back({c.figureHead, "IV"});
        rows.push_back({"符号说明", c.figuresFirst ? "V" : "IV"});
        if (!c.figuresFirst)
            rows.push_back({c.figureHead, "V"});
        rows.push_back({"第一章 绪论", "1"});
        rows.push_back({"第二章 方法", "3"});
        contentsRows(x, rows, c.numbers, 100);
        for (int p = 4; p <= 5; ++p) {
            if (p == symbolsPage) {
                x.page(p).text("符号说明", {250, 60, 400, 76}, 16);
                x.text("CNN 卷积神经网络", {72, 100, 520, 112}, 12);
                continue;
            }
            x.page(p).text(c.figureHead, {250, 60, 400, 76}, 16);
            for (int r = 0; r < 3; ++r)
                x.text(c.figureRow + std::to_string(r), {72, 100.0 + 16 * r, 520, 112.0 + 16 * r},
                       12);
        }
        bodyPages(x, 6, 9, 5, {{6, "第一章 绪论"}, {8, "第二章 方法"}});
        std::vector<std::pair<std::string, int>> want = {{"摘要", 2}};
        if (c.figuresFirst)
            want.emplace_back(c.figureHead, figuresPage);
        want.emplace_back("符号说明", symbolsPage);
        if (!c.figuresFirst)
            want.emplace_back(c.figureHead, figuresPage);
        want.emplace_back("第一章 绪论", 6);
        want.emplace_back("第二章 方法", 8);
        expectCatalogOf(x, want);
    }
}

// Latin headings compare without case, whichever side prints capitals.
TEST(DissertationCatalogs, LatinEntriesWithoutCase) {
    const struct {
        const char* name;
        std::vector<std::string> contents; // head and entries
        std::vector<std::string> body;     // abstract head and chapter headings
    } cases[] = {
        {"capitals in the contents",
         {"CONTENTS", "ABSTRACT", "CHAPTER 1 INTRODUCTION", "CHAPTER 2 METHODS"},
         {"Abstract", "Chapter 1 Introduction", "Chapter 2 Methods"}},
        {"capitals in the body",
         {"Contents", "Abstract", "Chapter 1 Introduction", "Chapter 2 Methods"},
         {"ABSTRACT", "CHAPTER 1 INTRODUCTION", "CHAPTER 2 METHODS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x;
        x.page(1).text("A Thesis", {200, 100, 395, 120}, 22);
        x.page(2).text(c.contents[0], {250, 60, 345, 76}, 16);
        contentsRows(x, {{c.contents[1], "I"}, {c.contents[2], "1"}, {c.contents[3], "4"}},
                     Numbers::Leaders, 100);
        x.page(3).text(c.body[0], {250, 60, 345, 76}, 16);
        x.text("This thesis studies text classification.", {72, 100, 520, 112}, 12);
        bodyPages(x, 4, 8, 3, {{4, c.body[1]}, {7, c.body[2]}});
        expectCatalogOf(x, {{c.body[0], 3}, {c.body[1], 4}, {c.body[2], 7}});
    }
}

// Contents shapes whose reading used to stop early on the contents page and lose every entry:
// page numbers set a little larger than the titles, the first chapter's heading below the
// entries on the contents page, contents printed in the headings' own size, and a running head
// on the second contents page that repeats the first entry.
TEST(DissertationCatalogs, ContentsPageReadToItsEnd) {
    const struct {
        const char* name;
        double entrySize;
        double numberSize; // 0: the number ends the line after leaders; else an item of its own
        double headingSize;
        bool firstOnContentsPage; // the first chapter starts below the entries
        bool runningHead;         // the contents go on to a second page headed by 第一章 绪论
        bool sections = false;    // each chapter row followed by a section row 2 pt smaller
    } cases[] = {
        {"page numbers 1 pt larger", 10.5, 12, 16, false, false},
        {"page numbers 1 pt larger, the first heading on the contents page", 10.5, 12, 16, true,
         false},
        {"the first heading on the contents page", 12, 0, 16, true, false},
        {"contents in the headings' size", 16, 0, 16, false, false},
        {"contents in the headings' size, numbers apart", 16, 16, 16, false, false},
        {"a running head repeating the first entry", 12, 0, 16, false, true},
        {"chapter rows larger than the section rows", 14, 14, 16, false, false, true},
        {"chapter rows larger than the section rows, the first heading on the contents page", 14,
         14, 16, true, false, true},
    };
    const std::pair<const char*, int> rows[] = {
        {"第一章 绪论", 1}, {"第二章 方法", 3}, {"第三章 实验", 5}, {"参考文献", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x;
        x.page(1).text("硕士学位论文", {200, 100, 395, 120}, 22);
        x.page(2).text("目录", {270, 80, 325, 96}, 20);
        double y = 120;
        for (size_t r = 0; r < std::size(rows); ++r) {
            if (c.runningHead && r == 2) {
                x.page(3).text("第一章 绪论", {72, 30, 300, 40}, 9);
                y = 120;
            }
            const std::string number = std::to_string(rows[r].second);
            if (c.numberSize == 0) {
                x.text(std::string(rows[r].first) + "……" + number, {72, y, 520, y + c.entrySize},
                       c.entrySize);
            } else {
                x.text(rows[r].first, {72, y, 300, y + c.entrySize}, c.entrySize);
                x.text(number, {505, y, 520, y + c.numberSize}, c.numberSize);
            }
            y += 2 * c.entrySize;
            if (c.sections) {
                const std::string section = std::to_string(r + 1) + ".1 背景";
                x.text(section, {72, y, 300, y + c.entrySize - 2}, c.entrySize - 2);
                x.text(number, {505, y, 520, y + c.entrySize - 2}, c.entrySize - 2);
                y += 2 * c.entrySize;
            }
        }
        const int body = c.firstOnContentsPage ? 2 : c.runningHead ? 4 : 3;
        if (c.firstOnContentsPage)
            x.text("第一章 绪论", {72, 400, 300, 416}, c.headingSize);
        for (int p = body; p <= body + 7; ++p) {
            if (p != 2) {
                x.page(p);
                runningHead(x, p);
            }
            if (p != body && (p - body) % 2 == 0)
                x.text(rows[(p - body) / 2].first, {72, 80, 300, 96}, c.headingSize);
            else if (p == body && !c.firstOnContentsPage)
                x.text(rows[0].first, {72, 80, 300, 96}, c.headingSize);
            x.text("正文内容的一行文字", {72, 500, 520, 510.5}, 10.5);
        }
        expectCatalogOf(x, {{"第一章 绪论", body},
                            {"第二章 方法", body + 2},
                            {"第三章 实验", body + 4},
                            {"参考文献", body + 6}});
    }
}

// A row across both columns of a two-column contents parts them into bands: the columns are
// still found (the row does not merge them into one), and the entries are read band after
// band, each band's left column before its right one, the full-width row between.
TEST(DissertationCatalogs, FullWidthRowBetweenTwoColumns) {
    struct Cell {
        const char* title;
        int page;
        double left;   // the title's left edge
        double number; // the number's right edge
    };
    const double y0 = 100;
    const std::vector<std::pair<double, std::vector<Cell>>> rows = {
        {y0, {{"1 概述", 1, 60, 272}, {"3 配置", 5, 312, 524}}},
        {y0 + 16, {{"2 安装", 3, 60, 272}, {"4 使用", 7, 312, 524}}},
        {y0 + 32, {{"5 代码示例", 9, 60, 524}}},
        {y0 + 48, {{"6 维护", 11, 60, 272}, {"8 附录", 15, 312, 524}}},
        {y0 + 64, {{"7 故障处理", 13, 60, 272}, {"参考文献", 17, 312, 524}}},
    };
    TextLineXml x;
    x.page(1).text("产品手册", {200, 100, 395, 120}, 22);
    x.page(2).text("目录", {270, 60, 325, 76}, 16);
    for (const auto& [y, cells] : rows)
        for (const Cell& cell : cells) {
            x.text(std::string(cell.title) + " · · · · · ·",
                   {cell.left, y, cell.number - 20, y + 12}, 12);
            x.text(std::to_string(cell.page), {cell.number - 12, y, cell.number, y + 12}, 12);
        }
    std::vector<std::pair<int, std::string>> headings;
    std::vector<std::pair<std::string, int>> want;
    for (const char* title : {"1 概述", "2 安装", "3 配置", "4 使用", "5 代码示例", "6 维护",
                              "7 故障处理", "8 附录", "参考文献"}) {
        headings.emplace_back(3 + 2 * static_cast<int>(want.size()), title);
        want.emplace_back(title, headings.back().first);
    }
    bodyPages(x, 3, 20, 2, headings);
    expectCatalogOf(x, want);
}

// A contents whose last page holds a single row still goes on there, whatever the form of its
// numbers.
TEST(DissertationCatalogs, ContentsEndingOnASingleRow) {
    for (Numbers numbers : {Numbers::Plain, Numbers::ItemsAfter, Numbers::Leaders}) {
        SCOPED_TRACE(static_cast<int>(numbers));
        TextLineXml x;
        x.page(1).text("硕士学位论文", {200, 100, 395, 120}, 22);
        x.page(2).text("目录", {270, 60, 325, 76}, 16);
        contentsRows(x, {{"第一章 绪论", "1"}, {"第二章 方法", "3"}, {"第三章 实验", "5"}}, numbers,
                     100);
        x.text("I", {290, 800, 300, 810}, 9);
        x.page(3);
        contentsRows(x, {{"参考文献", "7"}}, numbers, 100);
        x.text("II", {290, 800, 300, 810}, 9);
        bodyPages(x, 4, 11, 3,
                  {{4, "第一章 绪论"}, {6, "第二章 方法"}, {8, "第三章 实验"}, {10, "参考文献"}});
        expectCatalogOf(
            x, {{"第一章 绪论", 4}, {"第二章 方法", 6}, {"第三章 实验", 8}, {"参考文献", 10}});
    }
}

// Two-column contents pages in shapes the text-line layer gives: the items of a column out of
// their vertical order (第 9 章 listed above 第 8 章), and a title block's date-and-version line
// above the 目录 head (it ends in a number, yet is no contents row). Every entry is read, the
// left column first, each column top to bottom.
TEST(DissertationCatalogs, TwoColumnContentsInTheLayersShapes) {
    const char* const titles[] = {"第1章 概述", "第2章 安装", "第3章 配置", "第4章 使用",
                                  "第5章 维护", "第6章 接口", "第7章 示例", "第8章 调试",
                                  "第9章 部署", "第10章 附录"};
    const struct {
        const char* name;
        bool dateLine;
        std::vector<size_t> rightOrder; // the item order of the right column's rows
    } cases[] = {
        {"rows out of order in a column", false, {5, 6, 8, 7, 9}},
        {"a date line above the head", true, {5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLineXml x;
        x.page(1).text("产品手册", {200, 100, 395, 120}, 22);
        x.page(2);
        if (c.dateLine)
            x.text("2024/05/12 v1.2.3", {230, 36, 365, 46}, 10);
        x.text("目录", {270, 60, 325, 76}, 16);
        auto cell = [&](size_t i) {
            const bool right = i >= 5;
            const double y = 100 + 16.0 * static_cast<double>(i % 5);
            const double left = right ? 312 : 60;
            const double number = right ? 524 : 272;
            x.text(std::string(titles[i]) + " · · · · · ·", {left, y, number - 20, y + 12}, 12);
            x.text(std::to_string(1 + 2 * i), {number - 12, y, number, y + 12}, 12);
        };
        for (size_t i = 0; i < 5; ++i)
            cell(i);
        for (size_t i : c.rightOrder)
            cell(i);
        std::vector<std::pair<int, std::string>> headings;
        std::vector<std::pair<std::string, int>> want;
        for (size_t i = 0; i < std::size(titles); ++i) {
            headings.emplace_back(3 + 2 * static_cast<int>(i), titles[i]);
            want.emplace_back(titles[i], headings.back().first);
        }
        bodyPages(x, 3, 22, 2, headings);
        expectCatalogOf(x, want);
    }
}

// A row and its heading compare by the titles after their labels, whatever the labels' forms,
// when the numbers agree: Chinese numerals past ten, Roman numbers, full-width digits and
// appendix numbers are read as numbers. A heading numbered otherwise than its row, a section
// heading and another appendix are not the row's.
TEST(DissertationCatalogs, ChapterLabelsInOtherForms) {
    const struct {
        const char* row;
        const char* heading;
        bool found;
    } cases[] = {
        {"第十二章 结论", "12 结论", true},
        {"12 结论", "第十二章 结论", true},
        {"第二十一章 结论", "21. 结论", true},
        {"CHAPTER III RESULTS", "3 Results", true},
        {"Part II Methods", "2 Methods", true},
        {"IV. 结论", "第四章 结论", true},
        {"２ 方法", "第二章 方法", true},
        {"附录一 数据", "附录1 数据", true},
        {"Appendix B Data", "Appendix B: Data", true},
        {"结论", "第五章 结论", true},
        {"1 简介", "第二章 简介", false},
        {"2 方法", "2.1 方法", false},
        {"附录 A 数据", "附录B 数据", false},
        {"附录 A 数据", "数据", false},
        {"2019年 研究进展", "第二章 研究进展", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        TextLineXml x;
        frontPages(x);
        contentsRows(x, {{c.row, "1"}, {"参考文献", "3"}}, Numbers::Leaders, 100);
        bodyPages(x, 4, 7, 3, {{4, c.heading}, {6, "参考文献"}});
        std::vector<std::pair<std::string, int>> want = {{"参考文献", 6}};
        if (c.found)
            want.insert(want.begin(), {c.heading, 4});
        expectCatalogOf(x, want);
    }
}
