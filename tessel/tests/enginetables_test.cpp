// Table recognition end to end: a generated PDF with a captioned ruled table, read through the
// engine and the layout pass, and written as text-line XML.
#include "api/pagelayout.h"
#include "api/textlinewriter.h"
#include "generatedpages.h"
#include "layoutbuilders.h"
#include "markup.h"
#include "model/pdfline.h"
#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/pdftable.h"
#include "model/pdftext.h"
#include "model/pdfword.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A title, a captioned table of four rules with two columns and three rows, and prose below.
std::vector<CPDFPage*> LoadCaptionedTable() {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 80, 20, "A Study of Tables");
    pdf.text(72, 140, 10, "Table 1 Results");
    for (double y : {150.0, 170.0, 190.0, 210.0})
        pdf.line(72, y, 500, y);
    for (int row = 0; row < 3; ++row) {
        pdf.text(80, 164 + 20 * row, 9, "Name" + std::to_string(row));
        pdf.text(300, 164 + 20 * row, 9, "Value" + std::to_string(row));
    }
    pdf.line(72, 400, 500, 400); // a rule outside the table stays a ruling line
    pdf.text(72, 250, 10, "Some prose after the table.");
    return enginetest::LoadGeneratedPages(pdf, "tessel-engine-tables.pdf");
}

TEST(EngineTables, CaptionedRuledTable) {
    std::vector<CPDFPage*> pages = LoadCaptionedTable();
    ASSERT_EQ(pages.size(), 1u);
    testing::internal::CaptureStdout();
    RunPageLayout(pages, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const CPDFPage& page = *pages[0];
    ASSERT_EQ(page.m_tables.size(), 1u);
    const CPDFTable& table = *page.m_tables[0];
    EXPECT_EQ(table.titleEn, u"Table1Results");
    EXPECT_TRUE(table.titleCh.empty());
    EXPECT_NEAR(table.tableRect.y1, 150, 1.0);
    EXPECT_NEAR(table.tableRect.y2, 210, 1.0);
    EXPECT_LT(table.rect.y1, 140); // the element covers its caption
    ASSERT_EQ(table.hLines.size(), 4u);
    ASSERT_GE(table.vLines.size(), 3u);
    EXPECT_EQ(table.vLines.front().type, kTableLineFrame);
    EXPECT_EQ(table.vLines[1].type, kTableLineInferred);
    EXPECT_GE(table.words.size(), 6u); // the cells (and the caption the element covers)
    EXPECT_GT(page.m_headerLimit, 0.0);
    EXPECT_LT(page.m_headerLimit, 150.0);
    ASSERT_EQ(page.m_rulingLines.size(), 1u); // the table's own rules are no ruling lines
    EXPECT_NEAR(page.m_rulingLines[0]->rect.y1, 400, 1.0);
    DestroyPages(pages);
}

TEST(EngineTables, TableInTheTextLineXml) {
    std::vector<CPDFPage*> pages = LoadCaptionedTable();
    CMarkup xml;
    testing::internal::CaptureStdout();
    EXPECT_EQ(WriteTextLineXml(pages, xml), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string doc = layouttest::Flat(xml);
    EXPECT_NE(doc.find("<table id="), std::string::npos) << doc;
    EXPECT_NE(doc.find("<titleEn"), std::string::npos);
    EXPECT_NE(doc.find("type=\"2\""), std::string::npos);
    EXPECT_NE(doc.find("<HLines><HLine xLeft=\"72.000\""), std::string::npos) << doc;
    // One ruling line remains outside the table.
    size_t lines = 0;
    for (size_t at = doc.find("<line "); at != std::string::npos; at = doc.find("<line ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u);
}

// A page of a typesetting book: two code examples, each in a frame of four drawn rules, with a
// sentence of the text between them.
TEST(EngineTables, FramedCodeExamplesAreNoTables) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 80, 10, "We begin with the first example of the book, shown in a frame:");
    const auto frame = [&](double top, double bottom) {
        pdf.line(72, top, 520, top);
        pdf.line(72, bottom, 520, bottom);
        pdf.line(72, top, 72, bottom);
        pdf.line(520, top, 520, bottom);
    };
    frame(90, 160);
    pdf.text(80, 105, 9, "\\documentclass{article}");
    pdf.text(80, 117, 9, "\\begin{document}");
    pdf.text(80, 129, 9, "  Hello, world!");
    pdf.text(80, 141, 9, "\\end{document}");
    pdf.text(72, 180, 9, "The second example adds a title and an author before the text itself.");
    frame(195, 265);
    pdf.text(80, 210, 9, "\\title{A Title}");
    pdf.text(80, 222, 9, "\\author{Some One}");
    pdf.text(80, 234, 9, "\\maketitle");
    pdf.text(80, 246, 9, "\\end{document}");
    pdf.text(72, 290, 10, "More text follows after the examples.");
    std::vector<CPDFPage*> pages = enginetest::LoadGeneratedPages(pdf, "tessel-engine-code.pdf");
    ASSERT_EQ(pages.size(), 1u);
    testing::internal::CaptureStdout();
    RunPageLayout(pages, 4);
    testing::internal::GetCapturedStdout();
    const CPDFPage& page = *pages[0];
    EXPECT_TRUE(page.m_tables.empty());
    std::vector<std::u16string> sections;
    for (CPDFSection* section : page.m_basesWithSection)
        sections.push_back(section->GetText());
    const std::u16string sentence =
        u"The second example adds a title and an author before the text itself.";
    EXPECT_NE(std::find(sections.begin(), sections.end(), sentence), sections.end());
    size_t codeLines = 0;
    for (const CPDFText* line : page.m_textLines)
        codeLines += !line->m_words.empty() && line->m_words[0]->m_text[0] == u'\\';
    EXPECT_EQ(codeLines, 7u); // every line of code stays a text line
    DestroyPages(pages);
}

} // namespace
