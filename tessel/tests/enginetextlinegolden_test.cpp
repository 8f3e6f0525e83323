// The text-line, section and plain-text files of a generated multi-page document, byte for byte
// against stored copies: running heads over rules, two columns, ruled tables with captions, a
// picture and page numbers, so that the writers' page-by-page work has to give what the
// whole-document pass gave.
#include "api/tesselexports.h"
#include "docora.h"
#include "exportfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

void AddGoldenPages(testsupport::PdfFixture& pdf) {
    for (int p = 1; p <= 6; ++p) {
        pdf.addPage(595, 842);
        if (p == 1) {
            pdf.text(140, 90, 20, "Generated Layouts");
        } else {
            pdf.text(56, 40, 8, "Journal of Tests 2026");
            pdf.line(56, 48, 539, 48, 0.5);
        }
        for (int line = 0; line < 4; ++line) {
            const double y = 130 + 15 * line;
            const std::string n = std::to_string(line + 1);
            pdf.text(56, y, 9, "Left " + n + " p" + std::to_string(p));
            pdf.text(310, y, 9, "Right " + n);
        }
        if (p % 3 == 2) {
            pdf.text(200, 222, 9, "Table " + std::to_string(p / 3 + 1));
            for (int r = 0; r <= 3; ++r)
                pdf.line(80, 232 + 30 * r, 515, 232 + 30 * r, 0.6);
            for (int c = 0; c <= 2; ++c)
                pdf.line(80 + 217 * c, 232, 80 + 217 * c, 322, 0.6);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 2; ++c)
                    pdf.text(90 + 217 * c, 250 + 30 * r, 9, std::to_string(r) + "." + std::to_string(c));
        }
        if (p == 4)
            pdf.image(330, 500, 200, 120);
        pdf.text(292, 810, 8, std::to_string(p));
    }
}

} // namespace

// Each export of the same document against its stored file; the handle export writes the
// section file too.
TEST(ExportGolden, GeneratedDocumentGivesTheStoredFiles) {
    exporttest::TempFolder dir;
    const std::string pdfPath = dir / "golden.pdf";
    testsupport::PdfFixture pdf;
    AddGoldenPages(pdf);
    pdf.save(pdfPath);
    void* doc = docora_4(pdfPath.c_str());
    ASSERT_NE(doc, nullptr);
    exporttest::ScopedTmpDir tmp(dir.path()); // ZPDF2Section logs into the private folder
    const struct {
        const char* stored;
        std::function<int(const char* out)> run;
    } cases[] = {
        {"textline.xml", [&](const char* out) {
             return ZPDF2TextLineLocal(pdfPath.c_str(), out, 0, 0, nullptr, 0);
         }},
        {"section.xml", [&](const char* out) { return ZPDF2Section(pdfPath.c_str(), out, 0, 0, 0); }},
        {"section.xml", [&](const char* out) { return ZPDF2ParagraphWithHandle(doc, out, 0, 0, 0); }},
        {"plain.txt", [&](const char* out) { return ZPDF2TEXT(pdfPath.c_str(), out, 0, 0, 0); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string out = dir / ("out" + std::to_string(++n));
        testing::internal::CaptureStdout();
        const int code = c.run(out.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_EQ(code, 0) << c.stored;
        const std::string golden =
            exporttest::ReadBytes(std::string(PALIMO_SOURCE_DIR) + "/tessel/tests/golden/" + c.stored);
        const std::string got = exporttest::ReadBytes(out);
        if (got != golden) {
            // Kept for a look at the difference.
            const std::string kept =
                std::string(PALIMO_BINARY_DIR) + "/golden-actual-" + std::to_string(n) + "-" + c.stored;
            std::filesystem::copy_file(out, kept, std::filesystem::copy_options::overwrite_existing);
            ADD_FAILURE() << c.stored << " differs from the stored copy; written to " << kept;
        }
        EXPECT_GT(golden.size(), 200u) << c.stored;
    }
    docora_7(doc);
}

// The text-line file comes three ways: streamed page by page, written whole from the caller's
// document handle, and built in the caller's XML document. One set of element writers serves
// all three, so each must give the stored file.
TEST(ExportGolden, EveryTextLineRouteGivesTheStoredFile) {
    exporttest::TempFolder dir;
    const std::string pdfPath = dir / "golden.pdf";
    testsupport::PdfFixture pdf;
    AddGoldenPages(pdf);
    pdf.save(pdfPath);
    const std::string golden = exporttest::ReadBytes(std::string(PALIMO_SOURCE_DIR) +
                                                     "/tessel/tests/golden/textline.xml");
    void* doc = docora_4(pdfPath.c_str());
    ASSERT_NE(doc, nullptr);
    testing::internal::CaptureStdout();
    const std::string streamed = dir / "streamed.xml";
    const std::string whole = dir / "whole.xml";
    CMarkup built;
    const int codes[] = {ZPDF2TextLineLocal(pdfPath.c_str(), streamed.c_str(), 0, 0, nullptr, 0),
                         ZPDF2TextLineWithFileHandle2(doc, whole.c_str(), 0, 0, 0),
                         ZPDF2TextLineWithFileHandle(doc, &built, 0, 0, 0)};
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    docora_7(doc);
    for (int code : codes)
        EXPECT_EQ(code, 0);
    EXPECT_EQ(exporttest::ReadBytes(streamed), golden);
    EXPECT_EQ(exporttest::ReadBytes(whole), golden);
    EXPECT_EQ(built.GetDoc(), golden);
}
