// A Chinese master's thesis as a PDF, through the text-line analysis and the extractor: title,
// author, abstract, keywords with their occurrences, and the table of contents placed at the
// body's headings.
#include "api/notepackageexports.h"
#include "api/pagelayout.h"
#include "exportfixture.h"
#include "extract/extractexports.h"
#include "markup.h"
#include "readingexport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using exporttest::RunReadingExport;
using exporttest::SectionTexts;
using exporttest::TempFolder;

// Repeats four sentences at a pitch of 20, so 12 lines from y 120 end at y 340. The first holds
// the keyword 深度学习 and the second 文本分类, which gives the keyword search its occurrences in the
// body.
void bodyLines(testsupport::PdfFixture& pdf, double y, int count) {
    const char* lines[] = {
        "深度学习方法在文本处理中得到了广泛应用，",
        "本章介绍文本分类任务的定义和评价方法，",
        "实验数据来自公开的新闻语料和评论语料，",
        "我们比较了多种模型在不同数据上的表现，",
    };
    for (int i = 0; i < count; ++i)
        pdf.text(72, y + 20 * i, 12, lines[i % 4]);
}

// Eight pages: cover, abstract, contents, then five of body. Printed page 1 is the fourth page of
// the file, so a printed number plus 3 gives the file's page; the page checks in both tests rest
// on this.
void ChineseThesis(testsupport::PdfFixture& pdf) {
    pdf.addPage(595, 842); // cover
    pdf.text(219.5, 120, 26, "硕士学位论文");
    // The title is split over two centred lines: 14 characters of size 20 are 280 wide, and (595 -
    // 280) / 2 is 157.5. The extractor has to join both lines and drop the label in front.
    pdf.text(157.5, 220, 20, "题目：基于深度学习的文本分类");
    pdf.text(257.5, 250, 20, "方法研究");
    pdf.text(220, 330, 14, "作者姓名：王小明");
    pdf.text(150, 400, 16, "Research on Text Classification");
    pdf.addPage(595, 842); // abstract
    pdf.text(281, 80, 16, "摘要");
    pdf.text(72, 120, 12, "本文研究基于深度学习的文本分类方法，");
    pdf.text(72, 140, 12, "提出了一种新的模型并在多个数据集上验证。");
    pdf.text(72, 170, 12, "关键词：深度学习；文本分类；数据挖掘");
    pdf.addPage(595, 842); // contents
    pdf.text(281, 80, 16, "目录");
    // The contents lines carry printed page numbers, 1 and 5, which differ from the pages 4 and 8
    // where the headings stand.
    pdf.text(100, 120, 12, "第一章 绪论…………1");
    pdf.text(100, 140, 12, "第二章 文本分类方法……5");
    pdf.addPage(595, 842); // body, printed page 1
    pdf.text(72, 80, 18, "第一章 绪论");
    bodyLines(pdf, 120, 12);
    // Three pages without a heading push the second chapter to page 8 of the file, printed page 5.
    // Adding or removing one changes the expected catalog pages.
    for (int p = 0; p < 3; ++p) {
        pdf.addPage(595, 842);
        bodyLines(pdf, 80, 12);
    }
    pdf.addPage(595, 842); // printed page 5
    pdf.text(72, 80, 18, "第二章 文本分类方法");
    bodyLines(pdf, 120, 12);
}

} // namespace

TEST(DissertationPdf, FrontMatterKeywordsAndContents) {
    TempFolder dir;
    testsupport::PdfFixture pdf;
    ChineseThesis(pdf);
    ASSERT_EQ(RunReadingExport(dir, pdf, "thesis.pdf", 1 | 2 | 4 | 8 | 32), 0);
    CMarkup doc;
    ASSERT_TRUE(doc.Load(dir / "result.xml"));
    using V = std::vector<std::string>;
    EXPECT_EQ(SectionTexts(doc, "Title"), (V{"基于深度学习的文本分类方法研究"}));
    EXPECT_EQ(SectionTexts(doc, "Authors"), (V{"王小明"}));
    EXPECT_EQ(SectionTexts(doc, "Abstract"),
              (V{"本文研究基于深度学习的文本分类方法，提出了一种新的模型并在多个数据集上验证。"}));
    EXPECT_EQ(SectionTexts(doc, "KeyWords"), (V{"深度学习", "文本分类", "数据挖掘"}));
    // Just the presence of occurrences is checked, as their number depends on how often bodyLines
    // repeats its sentences.
    EXPECT_FALSE(SectionTexts(doc, "InnerKeyWords").empty());
    V pages;
    // The headings' texts as the text-line analysis joined them.
    EXPECT_EQ(SectionTexts(doc, "Catalogs", &pages), (V{"第一章绪论", "第二章文本分类方法"}));
    // These are pages of the file, where the headings were found, not the 1 and 5 printed in the
    // contents.
    EXPECT_EQ(pages, (V{"4", "8"}));
}

// The same thesis through the catalog exports and, from its result, into a note package whose
// highlights lie on the keywords' occurrences.
TEST(DissertationPdf, CatalogExportsAndNotePackage) {
    TempFolder dir;
    testsupport::PdfFixture pdf;
    ChineseThesis(pdf);
    const std::string pdfPath = dir / "thesis.pdf";
    pdf.save(pdfPath);
    // Restores the flag in its destructor, so a failed ASSERT that leaves the test early cannot
    // carry the changed global into later tests.
    struct RestoreFormulaFlag {
        bool saved = g_formulaFlag;
        ~RestoreFormulaFlag() { g_formulaFlag = saved; } // the catalog export turns it on for good
    } restore;
    testing::internal::CaptureStdout();
    const std::string catalogXml = dir / "catalog.xml";
    const int catalogs = ZPDF2Catalogs(pdfPath.c_str(), catalogXml.c_str(), 0, 0, 0, 0);
    DocoraCatalogNode* first = ZPDF2Catalog1(pdfPath.c_str());
    const std::string result = dir / "result.xml";
    ASSERT_EQ(ZPDF2AuxiliaryReadingXml(pdfPath.c_str(), result.c_str(), 1 | 2 | 4 | 8 | 32, 0, 0,
                                       0, 0),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    ASSERT_EQ(catalogs, 0);
    CMarkup xml;
    ASSERT_TRUE(xml.Load(catalogXml));
    ASSERT_TRUE(xml.FindElem("catalog"));
    EXPECT_EQ(xml.GetAttrib("item-count"), "2");
    // Titles stand in CDATA sections.
    EXPECT_NE(exporttest::ReadBytes(catalogXml).find("<name><![CDATA["), std::string::npos);

    std::vector<int> pages;
    // The caller owns the list and frees it node by node; next has to be read before its node is
    // freed.
    for (DocoraCatalogNode* n = first; n != nullptr;) {
        EXPECT_EQ(n->kind, 0);
        pages.push_back(n->page);
        DocoraCatalogNode* next = n->next;
        std::free(n);
        n = next;
    }
    EXPECT_EQ(pages, (std::vector<int>{4, 8}));

    const std::string package = dir / "notes.xml";
    // The package is made from the extraction result, not from the PDF, so the reading export
    // above must have succeeded first.
    ASSERT_EQ(ZPDFAuxilirayReadingXml2ZekAnnotationXML(result.c_str(), package.c_str()), 0);
    CMarkup notes;
    ASSERT_TRUE(notes.Load(package));
    int highlights = 0;
    // Walks down by position: the root, its first child, then NoteItems inside that, whose Item
    // elements are counted when their Type is Highlight.
    notes.ResetPos();
    ASSERT_TRUE(notes.FindElem());
    notes.IntoElem();
    ASSERT_TRUE(notes.FindElem());
    notes.IntoElem();
    ASSERT_TRUE(notes.FindElem("NoteItems"));
    notes.IntoElem();
    while (notes.FindElem("Item"))
        highlights += notes.GetAttrib("Type") == "Highlight" ? 1 : 0;
    CMarkup extracted;
    ASSERT_TRUE(extracted.Load(result));
    EXPECT_GE(size_t(highlights), SectionTexts(extracted, "InnerKeyWords").size());
    // Needed beside the comparison above, which would also hold with no highlights and no
    // occurrences at all.
    EXPECT_GT(highlights, 0);
}
