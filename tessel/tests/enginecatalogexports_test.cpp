// The catalog exports' failure paths on generated documents: nothing is written and no node
// comes back when the document does not open, is scanned or has no table of contents.
#include "api/pagelayout.h"
#include "api/tesselexports.h"
#include "exportfixture.h"

#include <gtest/gtest.h>

namespace {

using exporttest::Exists;
using exporttest::TempFolder;

class CatalogExports : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override {
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        g_formulaFlag = false;
    }
    TempFolder m_dir;
};

TEST_F(CatalogExports, NothingComesOfDocumentsWithoutACatalog) {
    testsupport::PdfFixture english, scanned;
    exporttest::EnglishPages(english, 2);
    exporttest::ScannedPages(scanned);
    const std::string englishPath = m_dir / "english.pdf";
    const std::string scannedPath = m_dir / "scanned.pdf";
    english.save(englishPath);
    scanned.save(scannedPath);
    const std::string out = m_dir / "catalog.xml";
    const std::string missing = m_dir / "missing.pdf";

    EXPECT_EQ(ZPDF2Catalogs(missing.c_str(), out.c_str(), 0, 0, 0, 0), -1);
    EXPECT_EQ(ZPDF2Catalogs(scannedPath.c_str(), out.c_str(), 0, 0, 0, 1), -2);
    EXPECT_NE(ZPDF2Catalogs(englishPath.c_str(), out.c_str(), 0, 0, 0, 0), 0);
    EXPECT_FALSE(Exists(out));
    EXPECT_TRUE(g_formulaFlag); // the scanned call asked for formulas

    g_formulaFlag = false;
    EXPECT_EQ(ZPDF2Catalog1(missing.c_str()), nullptr);
    EXPECT_EQ(ZPDF2Catalog1(scannedPath.c_str()), nullptr);
    EXPECT_EQ(ZPDF2Catalog1(englishPath.c_str()), nullptr);
    EXPECT_TRUE(g_formulaFlag); // the single-list form always turns formulas on
}

} // namespace
