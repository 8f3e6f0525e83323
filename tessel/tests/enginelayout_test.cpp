// The layout steps end to end on PDFs generated in the test and read through the engine.
#include "api/pagelayout.h"
#include "generatedpages.h"
#include "model/codepage.h"
#include "model/pdfblock.h"
#include "model/pdfline.h"
#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/pdftext.h"
#include "readingpages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads every page of the generated document and runs the layout pass over them.
std::vector<CPDFPage*> LayOut(const testsupport::PdfFixture& pdf, const char* name) {
    std::vector<CPDFPage*> pages = enginetest::LoadGeneratedPages(pdf, name);
    testing::internal::CaptureStdout();
    RunPageLayout(pages, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return pages;
}

TEST(EngineLayout, TwoTextLinesAndARule) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 100, 12, "Layout analysis works");
    pdf.text(72, 116, 12, "on generated pages");
    pdf.line(72, 130, 400, 130);
    pdf.rect(72, 300, 300, 0.5, true); // a thin filled bar: its two long edges join
    std::vector<CPDFPage*> pages = LayOut(pdf, "tessel-engine-layout-lines.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const CPDFPage& page = *pages[0];
    ASSERT_EQ(page.m_textLines.size(), 2u);
    EXPECT_EQ(page.m_textLines[0]->m_text, u"Layout analysis works");
    EXPECT_EQ(page.m_textLines[1]->m_text, u"on generated pages");
    EXPECT_NEAR(page.m_textLines[0]->font.size, 12, 0.1);
    ASSERT_EQ(page.m_blocks.size(), 1u);
    EXPECT_EQ(page.m_blocks[0]->members.size(), 2u);
    ASSERT_EQ(page.m_rulingLines.size(), 2u);
    EXPECT_NEAR(page.m_rulingLines[0]->rect.y1, 130, 1.0);
    EXPECT_NEAR(page.m_rulingLines[0]->rect.x1, 72, 1.0);
    EXPECT_NEAR(page.m_rulingLines[0]->rect.x2, 400, 1.0);
    EXPECT_NEAR(page.m_rulingLines[1]->rect.y1, 300, 1.0);
    DestroyPages(pages);
}

// The texts of the final element list, in reading order.
std::vector<std::u16string> FinalTexts(CPDFPage& page) {
    std::vector<std::u16string> texts;
    for (CPDFBase* element : page.m_basesWithTextLine)
        if (auto* line = dynamic_cast<CPDFText*>(element))
            texts.push_back(line->GetText());
    return texts;
}

TEST(EngineLayout, TwoColumnsUnderATitle) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    // The right column is drawn first, so only the layout can put the left one before it.
    for (int i = 0; i < 4; ++i)
        pdf.text(320, 150 + 14 * i, 10, "right column line " + std::to_string(i + 1));
    for (int i = 0; i < 4; ++i)
        pdf.text(72, 150 + 14 * i, 10, "left column line " + std::to_string(i + 1));
    pdf.text(200, 80, 20, "A Spanning Title");
    std::vector<CPDFPage*> pages = LayOut(pdf, "tessel-engine-layout-columns.pdf");
    ASSERT_EQ(pages.size(), 1u);
    CPDFPage& page = *pages[0];
    const std::vector<std::u16string> expected{
        u"A Spanning Title",    u"left column line 1",  u"left column line 2",
        u"left column line 3",  u"left column line 4",  u"right column line 1",
        u"right column line 2", u"right column line 3", u"right column line 4"};
    EXPECT_EQ(FinalTexts(page), expected);
    for (size_t i = 0; i < page.m_basesWithTextLine.size(); ++i)
        EXPECT_EQ(page.m_basesWithTextLine[i]->id, static_cast<int>(i));
    ASSERT_GE(page.m_basesWithSection.size(), 3u);
    EXPECT_EQ(page.m_basesWithSection[0]->GetText(), u"A Spanning Title");
    EXPECT_FALSE(page.m_gapLines.empty()); // the band under the title
    DestroyPages(pages);
}

// The table of page shapes whose reading order is pinned, each laid out from its PDF: the parts
// come in reading order in the final element list, the list the text-line file is written
// from. Among them two columns whose right column starts higher, with columns of unequal width
// or a line reaching into the margin, read left column first, and a thesis page's margin notes
// come after the body, not inside it.
TEST(EngineLayout, PageShapesKeepTheirReadingOrder) {
    for (const testsupport::ReadingPage& shape : testsupport::readingPages()) {
        SCOPED_TRACE(shape.name);
        testsupport::PdfFixture pdf;
        shape.draw(pdf);
        std::vector<CPDFPage*> pages = LayOut(pdf, "tessel-engine-layout-shapes.pdf");
        ASSERT_EQ(pages.size(), 1u);
        std::vector<std::string> texts;
        for (const std::u16string& text : FinalTexts(*pages[0]))
            texts.push_back(Utf16ToUtf8(text));
        EXPECT_EQ(testsupport::partsInOrder(texts, shape.parts), shape.parts);
        DestroyPages(pages);
    }
}

} // namespace
