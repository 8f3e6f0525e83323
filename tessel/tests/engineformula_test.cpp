// Formula recognition end to end: a generated PDF with a centred display equation between prose
// lines, read through the engine and the layout pass with the formula flag off and on.
#include "api/exportframe.h"
#include "api/pagelayout.h"
#include "api/textlinewriter.h"
#include "docora.h"
#include "layoutbuilders.h"
#include "markup.h"
#include "model/pdfblock.h"
#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/pdftext.h"
#include "model/rawpageloader.h"
#include "pdffixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The page as loaded, and with layOut after the layout pass.
std::vector<CPDFPage*> LoadEquationPage(bool layOut = true) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 100, 10, "This is the first prose line of the page.");
    pdf.text(72, 114, 10, "It goes on with a few more words here.");
    pdf.text(72, 128, 10, "And it ends the lead-in to the result.");
    pdf.text(260, 160, 12, "E=mc2 (1)");
    pdf.text(72, 210, 10, "Prose resumes well below the equation.");
    pdf.text(72, 224, 10, "And a last line closes the page.");
    const std::string path =
        (std::filesystem::temp_directory_path() / "tessel-engine-formula.pdf").string();
    pdf.save(path);
    std::vector<CPDFPage*> pages;
    void* doc = docora_4(path.c_str());
    if (doc != nullptr) {
        ZGetRawPagesWithHandle(doc, pages, 0, 99);
        docora_7(doc);
    }
    std::filesystem::remove(path);
    if (!layOut)
        return pages;
    testing::internal::CaptureStdout();
    RunPageLayout(pages, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    return pages;
}

bool HasEquationTextLine(const CPDFPage& page) {
    for (CPDFBase* element : page.m_basesWithTextLine)
        if (auto* line = dynamic_cast<CPDFText*>(element))
            if (line->GetText().find(u"E=mc2") != std::u16string::npos)
                return true;
    return false;
}

// Run in a fresh process: 0 when the flag starts off and the equation stays a text line.
int EquationWithoutTheFlag() {
    if (g_formulaFlag)
        return 2;
    std::vector<CPDFPage*> pages = LoadEquationPage();
    const bool ok =
        pages.size() == 1 && pages[0]->m_formulas.empty() && HasEquationTextLine(*pages[0]);
    DestroyPages(pages);
    return ok ? 0 : 1;
}

TEST(EngineFormula, DisplayEquationBecomesABlockOnlyWithTheFlag) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // re-runs the program: a fresh process
    EXPECT_EXIT(std::exit(EquationWithoutTheFlag()), testing::ExitedWithCode(0), "");

    // The switch is sticky; later tests get the state they started with.
    struct Restore {
        bool saved = g_formulaFlag;
        ~Restore() { g_formulaFlag = saved; }
    } restore;
    ApplyFormulaFlag(1);
    std::vector<CPDFPage*> pages = LoadEquationPage();
    ASSERT_EQ(pages.size(), 1u);
    const CPDFPage& page = *pages[0];
    ASSERT_EQ(page.m_formulas.size(), 1u);
    const CPDFBlock& block = *page.m_formulas[0];
    EXPECT_EQ(block.type, kPDFTypeFormula);
    EXPECT_LT(block.rect.x1, 260);
    EXPECT_GT(block.rect.x2, 300);
    EXPECT_GT(block.rect.y1, 130);
    EXPECT_LT(block.rect.y2, 200);
    EXPECT_FALSE(HasEquationTextLine(page));
    // The final element list holds its own copy of the block.
    EXPECT_EQ(std::count_if(page.m_basesWithTextLine.begin(), page.m_basesWithTextLine.end(),
                            [](const CPDFBase* e) { return e->type == kPDFTypeFormula; }),
              1);
    size_t formulaSections = 0;
    for (CPDFSection* section : page.m_basesWithSection)
        formulaSections += section->type == kPDFTypeFormula ? 1 : 0;
    EXPECT_EQ(formulaSections, 1u);
    DestroyPages(pages);

    // The text-line XML shows the block with its rectangle and no text line of the equation.
    std::vector<CPDFPage*> again = LoadEquationPage(false);
    CMarkup xml;
    testing::internal::CaptureStdout();
    EXPECT_EQ(WriteTextLineXml(again, xml), 0); // runs the layout pass and frees the pages
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string doc = layouttest::Flat(xml);
    const size_t at = doc.find("<block id=");
    ASSERT_NE(at, std::string::npos) << doc;
    EXPECT_EQ(doc.find("<rect", at), doc.find('>', at) + 1); // the rectangle comes first
    EXPECT_EQ(doc.find("E=mc2"), std::string::npos) << doc;
}

} // namespace
