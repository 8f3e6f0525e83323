// Table of contents of a dissertation from generated text-line XML: the printed contents, then
// the headings in the body.
#include "extract/harrow.h"
#include "markup.h"
#include "model/codepage.h"
#include "textlinexml.h"

#include <gtest/gtest.h>

#include <string>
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

} // namespace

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
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kForHarrow ? "未寻找到目录\n" : "");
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
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't find catalogs\n");

    CMarkup none("<Other/>");
    testing::internal::CaptureStdout();
    EXPECT_EQ(h.getDissertationCatalogs(none), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "not find Pages node\n");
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
