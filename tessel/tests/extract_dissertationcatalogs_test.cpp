// Table of contents of a dissertation from generated text-line XML: the printed contents, then
// the headings in the body.
#include "extract/harrow.h"
#include "markup.h"
#include "model/codepage.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace EXTRACT_NS;
using testsupport::TextLineXml;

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
        {"第一章 绪论", "1", 72},          {"1.1 研究背景", "1", 84},
        {"第二 相关工作", "4", 72},        {"第三章 文本表示方法", "8", 72},
        {"第四章 基于深度学习的分类模型", "11", 72}, {"4.1 模型结构", "11", 84},
        {"第五章 实验与分析", "14", 72},    {"第六章 总结与展望", "17", 72},
        {"参考文献", "19", 72},            {"附录 A 数据集说明", "22", 72},
        {"致谢", "40", 72},                {"攻读博士学位期间发表的论文", "24", 72},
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
        {7, "第一章 绪论"},          {10, "第二章 相关工作"},   {14, "第三章 文本表示方法"},
        {17, "第四章 基于深度学习的分类模型"}, {20, "第五章 实验与分析"}, {23, "第六章 总结与展望"},
        {25, "参考文献"},            {28, "附录 A 数据集说明"}, {29, "致谢"},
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

TEST(DissertationCatalogs, HeadingSizeAgainstTheEntries) {
    CMarkup slightly = thesis(12.1).document();
    Harrow h;
    EXPECT_EQ(h.getDissertationCatalogs(slightly), 0);
    EXPECT_EQ(h.catalogs.size(), 3u);

    CMarkup same = thesis(12).document();
    testing::internal::CaptureStdout();
    EXPECT_EQ(h.getDissertationCatalogs(same), -1);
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
         {{4, {"第一章", "绪论"}}, {5, {"第三章 实验"}}, {7, {"第二章 方法"}},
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
