// Tables of contents of generated theses read through the text-line analysis and the extractor:
// the contents pages as university templates lay them out, then the body's headings.
#include "api/tesselexports.h"
#include "contentsshapes.h"
#include "exportfixture.h"
#include "markup.h"
#include "readingexport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using exporttest::RunReadingExport;
using exporttest::SectionTexts;
using exporttest::TempFolder;

using Catalog = std::vector<std::pair<std::string, int>>;

// The catalog of the reading export's result for the document saved as pdfName: each entry's
// text and page.
Catalog readCatalog(const TempFolder& dir, const testsupport::PdfFixture& pdf,
                    const std::string& pdfName = "thesis.pdf") {
    EXPECT_EQ(RunReadingExport(dir, pdf, pdfName, 32), 0);
    CMarkup doc;
    EXPECT_TRUE(doc.Load(dir / "result.xml"));
    std::vector<std::string> pages;
    const std::vector<std::string> texts = SectionTexts(doc, "Catalogs", &pages);
    EXPECT_EQ(texts.size(), pages.size());
    Catalog got;
    for (size_t i = 0; i < texts.size() && i < pages.size(); ++i)
        got.emplace_back(texts[i], std::stoi(pages[i]));
    return got;
}

struct Shape {
    bool noText = false; // the contents' CJK glyphs set in a font without ToUnicode
    bool facing = false; // odd pages have a wider left margin than even ones
};

double leftMargin(const Shape& shape, int page) {
    return shape.facing && page % 2 == 1 ? 96 : 72;
}

struct ContentsLine {
    const char* title;
    const char* page;
    int level;
};

// The contents line's title and leaders; its CJK glyphs but those of the chapter word in the
// font without text when asked.
void contentsTitle(testsupport::PdfFixture& pdf, const Shape& shape, double x, double y,
                   const std::string& title) {
    const std::string leaders = " · · · · · · · · · ·";
    const size_t chapter = std::string("第一章 ").size(); // as long as every chapter word
    if (shape.noText && title.rfind("第", 0) == 0) {
        pdf.text(x, y, 12, title.substr(0, chapter - 1));
        pdf.garbledText(x + 40, y, 12, title.substr(chapter), false);
        pdf.text(x + 40 + 12 * 8, y, 12, leaders);
    } else {
        pdf.text(x, y, 12, title + leaders);
    }
}

// A thesis: cover, 摘要 and Abstract with Roman page numbers, two contents pages with spaced
// leaders and the page numbers as a right-hand column, a blank page, then the body from page 7
// (printed page 1), with its references in a smaller size.
void thesis(testsupport::PdfFixture& pdf, const Shape& shape) {
    pdf.addPage(595, 842);
    pdf.text(219.5, 120, 26, "硕士学位论文");
    pdf.addPage(595, 842);
    pdf.text(281, 80, 16, "摘要");
    pdf.text(leftMargin(shape, 2), 120, 12, "本文研究文本分类方法的若干问题。");
    pdf.text(290, 800, 9, "I");
    pdf.addPage(595, 842);
    pdf.text(260, 80, 16, "Abstract");
    pdf.text(leftMargin(shape, 3), 120, 12, "This thesis studies text classification.");
    pdf.text(290, 800, 9, "II");

    const ContentsLine lines[] = {
        {"摘要", "I", 0},
        {"Abstract", "II", 0},
        {"第一章 绪论（研究背景与意义）", "1", 0},
        {"1.1 研究背景", "1", 1},
        {"1.2 研究内容", "3", 1},
        {"第二章 ...", "5", 0},
        {"2.1 模型", "5", 1},
        {"第三章 实验与分析", "8", 0},
        {"参考文献", "11", 0},
        {"作者简介", "13", 0},
    };
    int page = 4;
    pdf.addPage(595, 842);
    pdf.text(281, 80, 16, "目录");
    double y = 130;
    for (const ContentsLine& line : lines) {
        if (y > 700) {
            pdf.text(290, 800, 9, "III");
            pdf.addPage(595, 842);
            ++page;
            y = 100;
        }
        contentsTitle(pdf, shape, leftMargin(shape, page) + 12 * line.level, y, line.title);
        pdf.text(520, y, 12, line.page);
        y += 120;
    }
    pdf.text(290, 800, 9, "IV");
    pdf.addPage(595, 842); // blank

    const std::pair<int, const char*> headings[] = {
        {1, "第一章 绪论（研究背景与意义）"},
        {5, "第二章 ..."},
        {8, "第三章 实验与分析"},
        {11, "参考文献"},
        {13, "作者简介（含在学期间发表的论文）"},
    };
    size_t next = 0;
    for (int printed = 1; printed <= 13; ++printed) {
        pdf.addPage(595, 842);
        const double x = leftMargin(shape, printed + 6);
        double y = 100;
        if (next < std::size(headings) && headings[next].first == printed) {
            pdf.text(x, 80, 18, headings[next++].second);
            y = 130;
        }
        if (printed >= 11 && printed <= 12) {
            pdf.text(x, y, 10.5, "[1] 作者. 文献题名[J]. 期刊, 2020, 12(3): 45-67.");
            pdf.text(x, y + 16, 10.5, "[2] 作者. 书名[M]. 北京: 出版社, 2019: 1");
        } else {
            pdf.text(x, y, 12, "实验结果表明……模型的效果较好。");
            pdf.text(x, y + 20, 12, "正文内容的一行文字，说明了方法的细节。");
        }
        pdf.text(290, 800, 9, std::to_string(printed));
    }
}

} // namespace

// Every variant gives the body's headings on their pages: the first chapter's heading with its
// note stops the contents, "第二章 ..." keeps its dots, the end-matter heading carries the note
// its contents line lacks, and the titles whose glyphs have no text take the body's wording.
TEST(DissertationCatalogPdf, ThesisVariants) {
    const Catalog all = {
        {"摘要", 2},
        {"Abstract", 3},
        {"第一章绪论（研究背景与意义）", 7},
        {"第二章 ...", 11},
        {"第三章实验与分析", 14},
        {"参考文献", 17},
        {"作者简介（含在学期间发表的论文）", 19},
    };
    const struct {
        const char* name;
        Shape shape;
        Catalog want;
    } cases[] = {
        {"plain", {false, false}, all},
        {"contents glyphs without text", {true, false}, all},
        {"facing pages", {false, true}, all},
        {"both", {true, true}, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        testsupport::PdfFixture pdf;
        thesis(pdf, c.shape);
        EXPECT_EQ(readCatalog(dir, pdf), c.want);
    }
}

// A manual whose contents stands in two columns on one page, each with spaced leaders and its
// numbers at its own right edge, its sub-entries indented, and whose first section is printed 2.
// The text lines run across both columns; they are cut at the second column's edge, both
// columns are read, the left one first, and every section is found on its page.
TEST(DissertationCatalogPdf, TwoColumnManualContents) {
    const ContentsLine left[] = {
        {"1 概述", "2", 0}, {"1.1 用途", "2", 1}, {"2 安装", "4", 0},
        {"2.1 环境", "4", 1}, {"3 配置", "6", 0},
    };
    const ContentsLine right[] = {
        {"4 使用", "8", 0}, {"4.1 界面", "8", 1}, {"5 维护", "10", 0},
        {"6 故障处理", "11", 0}, {"附录 术语", "12", 0},
    };
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(219.5, 120, 26, "产品使用手册");
    pdf.addPage(595, 842);
    pdf.text(281, 80, 16, "目录");
    for (size_t i = 0; i < std::size(left); ++i) {
        const double y = 130 + 40 * static_cast<double>(i);
        for (const auto& [line, edge] : {std::pair{left[i], 50.0}, std::pair{right[i], 315.0}}) {
            pdf.text(edge + 12 * line.level, y, 12, std::string(line.title) + " · · · · · ·");
            pdf.text(edge + 220, y, 12, line.page);
        }
    }
    const std::pair<int, const char*> headings[] = {
        {2, "1 概述"}, {4, "2 安装"}, {6, "3 配置"}, {8, "4 使用"},
        {10, "5 维护"}, {11, "6 故障处理"}, {12, "附录 术语"},
    };
    size_t next = 0;
    for (int printed = 2; printed <= 12; ++printed) {
        pdf.addPage(595, 842);
        double y = 100;
        if (next < std::size(headings) && headings[next].first == printed) {
            pdf.text(72, 80, 18, headings[next++].second);
            y = 130;
        }
        pdf.text(72, y, 12, "本手册说明产品的安装与使用方法。");
        pdf.text(290, 800, 9, std::to_string(printed));
    }
    TempFolder dir;
    const Catalog want = {
        {"1 概述", 3},  {"2 安装", 5},      {"3 配置", 7},    {"4 使用", 9},
        {"5 维护", 11}, {"6 故障处理", 12}, {"附录术语", 13},
    };
    EXPECT_EQ(readCatalog(dir, pdf, "manual.pdf"), want);
}

namespace {

// The names and pages of the catalog export's file for the document read last; empty when the
// export found no catalog.
Catalog exportedCatalog(const TempFolder& dir) {
    const std::string out = dir / "catalog.xml";
    testing::internal::CaptureStdout();
    const int code = ZPDF2Catalogs((dir / "thesis.pdf").c_str(), out.c_str(), 0, 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Catalog got;
    CMarkup xml;
    if (code != 0 || !xml.Load(out))
        return got;
    auto take = [&xml, &got] {
        xml.FindElem("name");
        std::string name = xml.GetData();
        xml.FindElem("dest");
        got.emplace_back(std::move(name), std::stoi(xml.GetAttrib("page")));
    };
    // The first node's name and dest stand in "items", each next node in an "item" of its own.
    if (xml.FindElem("catalog") && xml.IntoElem() && xml.FindElem("items") && xml.IntoElem()) {
        take();
        while (xml.FindElem("item")) {
            xml.IntoElem();
            take();
            xml.OutOfElem();
        }
    }
    return got;
}

// Every shape's document gives its catalog through the reading export and the catalog export.
void expectShapes(const std::vector<testsupport::ContentsShape>& shapes) {
    for (const testsupport::ContentsShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        TempFolder dir;
        testsupport::PdfFixture pdf;
        testsupport::drawContentsShape(pdf, shape);
        EXPECT_EQ(readCatalog(dir, pdf), shape.catalog);
        EXPECT_EQ(exportedCatalog(dir), shape.catalog);
    }
}

} // namespace

// A contents row and its heading in the body may label the chapter in different forms (1,
// 第一章, 第1章, 一、, Chapter 1, 附录 A): the titles after the labels are compared, and the
// numbers where both carry one.
TEST(DissertationCatalogPdf, RowsLabelledOtherwiseThanTheirHeadings) {
    expectShapes(testsupport::contentsLabelShapes());
}

// A heading with the school's name before the row's words is the row's heading.
TEST(DissertationCatalogPdf, HeadingsAfterTheSchoolsName) {
    expectShapes(testsupport::contentsSchoolNameShapes());
}

// A row that lists the contents itself is no entry: the contents' head, however it is printed,
// never comes out as one.
TEST(DissertationCatalogPdf, ContentsHeadIsNoEntry) {
    expectShapes(testsupport::contentsHeadShapes());
}

// A row whose printed page is the page before its heading's (an index or bibliography opening a
// fresh page) finds the heading on the next page; a heading compares with its row without the
// glosses in parentheses the row leaves out; a contents headed Table of Contents, or with the
// page's number beside its head, is read as contents.
TEST(DissertationCatalogPdf, RowsAPageBeforeTheirHeadingsGlossesAndHeads) {
    expectShapes(testsupport::contentsRowShapes());
}

// A contents set in two columns drawn across the page row by row, with a gutter narrower than a
// wide word gap, gives every row of both columns, also where each page number stands a little
// below its title.
TEST(DissertationCatalogPdf, ContentsInTwoColumns) {
    expectShapes(testsupport::contentsColumnShapes());
}
