// The translation test exports on generated documents: every code of the path form, the page
// range and the handle form.
#include "api/tesselexports.h"
#include "exportfixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using exporttest::TempFolder;

std::string Save(const TempFolder& dir, const std::string& name,
                 const testsupport::PdfFixture& pdf) {
    const std::string path = dir / name;
    pdf.save(path);
    return path;
}

TEST(TranslationExports, CodesOfGeneratedDocuments) {
    const TempFolder dir;
    testsupport::PdfFixture english, scanned, chinese, blank, mixed;
    exporttest::EnglishPages(english, 3);
    exporttest::ScannedPages(scanned);
    chinese.addPage();
    chinese.text(72, 100, 12, "这是一篇中文文档 with a little English");
    blank.addPage();
    blank.line(72, 100, 300, 100);
    // Chinese on page 1 only: the range decides what the language check sees.
    mixed.addPage();
    mixed.text(72, 100, 12, "中文页面");
    mixed.addPage();
    mixed.text(72, 100, 12, "An English page of the document");
    const std::string englishPath = Save(dir, "english.pdf", english);
    const std::string mixedPath = Save(dir, "mixed.pdf", mixed);
    const struct {
        std::string path;
        int maxPages, start, end, code;
    } cases[] = {
        {englishPath, 2000, 0, 0, 0},
        {englishPath, 2, 0, 0, 2},
        {englishPath, 2, 3, 3, 2}, // the limit counts the whole document
        {Save(dir, "scanned.pdf", scanned), 2000, 0, 0, 1},
        {dir / "missing.pdf", 2000, 0, 0, 3},
        {Save(dir, "chinese.pdf", chinese), 2000, 0, 0, 6},
        {Save(dir, "blank.pdf", blank), 2000, 0, 0, 7},
        {mixedPath, 2000, 0, 0, 6},
        {mixedPath, 2000, 2, 2, 0},
    };
    testing::internal::CaptureStdout(); // the text-line export writes nothing there
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.start) + "/" + std::to_string(c.end));
        EXPECT_EQ(IsTranslationAllowed(c.path.c_str(), c.maxPages, c.start, c.end), c.code);
        // Taken in the text-line export's own reading of the pages: the same code, the same file.
        const std::string alone = dir / "alone.xml";
        const std::string withTest = dir / "with-test.xml";
        const int written = ZPDF2TextLineLocal(c.path.c_str(), alone.c_str(), c.start, c.end,
                                               nullptr, 0);
        int code = -1;
        EXPECT_EQ(ZPDF2TextLineLocalWithTranslationTest(c.path.c_str(), withTest.c_str(), c.start,
                                                        c.end, nullptr, 0, c.maxPages, &code),
                  written);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(exporttest::ReadBytes(withTest), exporttest::ReadBytes(alone));
        std::remove(alone.c_str());
        std::remove(withTest.c_str());
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(IsTranslationAllowed(nullptr, 2000, 0, 0), 3);
}

TEST(TranslationExports, HandleFormLooksAtTheWholeDocument) {
    const TempFolder dir;
    testsupport::PdfFixture mixed;
    mixed.addPage();
    mixed.text(72, 100, 12, "中文页面");
    mixed.addPage();
    mixed.text(72, 100, 12, "An English page of the document");
    void* doc = docora_4(Save(dir, "mixed.pdf", mixed).c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(IsTranslationAllowedWithHandle(doc, 2000), 6);
    EXPECT_EQ(docora_9(doc), 2); // still open
    docora_7(doc);
    EXPECT_EQ(IsTranslationAllowedWithHandle(nullptr, 2000), 3);
}

} // namespace
