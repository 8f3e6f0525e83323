// The layout steps end to end on PDFs generated in the test and read through the engine.
#include "api/pagelayout.h"
#include "docora.h"
#include "model/pdfblock.h"
#include "model/pdfline.h"
#include "model/pdfpage.h"
#include "model/pdftext.h"
#include "model/rawpageloader.h"
#include "pdffixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Loads every page of the generated document and runs the layout pass over them.
std::vector<CPDFPage*> LayOut(const testsupport::PdfFixture& pdf, const char* name) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    pdf.save(path);
    std::vector<CPDFPage*> pages;
    void* doc = docora_4(path.c_str());
    EXPECT_NE(doc, nullptr);
    if (doc != nullptr) {
        EXPECT_TRUE(ZGetRawPagesWithHandle(doc, pages, 0, 99));
        docora_7(doc);
    }
    std::filesystem::remove(path);
    testing::internal::CaptureStdout();
    RunPageLayout(pages, 4);
    testing::internal::GetCapturedStdout();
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

} // namespace
