// Page loading and the layout pass through the real engine on a generated document.
#include "api/pagelayout.h"
#include "debuglog.h"
#include "docora.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdfpath.h"
#include "model/pdfword.h"
#include "model/rawpageloader.h"
#include "pdffixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Builds a three-page PDF in the temp folder, loads it through the engine into page objects and
// checks their words, paths and images, then runs the layout pass over the same pages. The engine
// handle is closed before the checks begin, so they read only what the pages hold, and
// DestroyPages frees those at the end. FindWord gives the checks the first word whose text matches
// exactly, or null; the pointer still belongs to the page.
const CPDFWord* FindWord(const CPDFPage& page, const std::u16string& text) {
    for (const CPDFWord* w : page.m_words)
        if (w->m_text == text)
            return w;
    return nullptr;
}

TEST(EnginePages, GeneratedDocumentLoadsWordsPathsAndImages) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string path = (dir / "tessel-engine-pages.pdf").string();
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 100, 12, "Hello World");
    pdf.line(72, 110, 300, 110);
    pdf.image(72, 200, 100, 80, 64, 48);
    pdf.addPage(595, 842);
    pdf.text(100, 300, 20, "中文测试");
    pdf.addPage(400, 600);
    pdf.image(50, 50, 200, 100, 32, 16);
    pdf.save(path);

    void* doc = docora_4(path.c_str());
    ASSERT_NE(doc, nullptr);
    std::vector<CPDFPage*> pages;
    // The range 0 to 99 reaches past the end of the document and still counts as success, yielding
    // just the three pages that exist.
    EXPECT_TRUE(ZGetRawPagesWithHandle(doc, pages, 0, 99));
    docora_7(doc); // the pages hold copies of everything
    std::filesystem::remove(path);
    ASSERT_EQ(pages.size(), 3u);

    const CPDFPage& first = *pages[0];
    EXPECT_EQ(first.m_pageNumber, 1);
    EXPECT_NEAR(first.m_width, 595, 0.01);
    EXPECT_NEAR(first.m_pageBox.y2, 842, 0.01);
    const CPDFWord* hello = FindWord(first, u"Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_NEAR(hello->rect.x1, 72, 1.0);
    EXPECT_NEAR(hello->baseline, 100, 1.0);
    EXPECT_NEAR(hello->font.size, 12, 0.1);
    EXPECT_EQ(hello->glyphCount, 5);
    // Five glyphs have six edges, because the right edge of the last glyph is stored too; that one
    // must equal the word's own right edge.
    ASSERT_EQ(hello->glyphEdges.size(), 6u);
    EXPECT_DOUBLE_EQ(hello->glyphEdges.back(), hello->rect.x2);
    ASSERT_NE(FindWord(first, u"World"), nullptr);
    EXPECT_GT(FindWord(first, u"World")->rect.x1, hello->rect.x2);

    bool rule = false;
    // Ops and points are read with the same index, looking for a move directly followed by a line.
    // Comparing i + 1 with the size keeps a path without ops out of the loop, where size() - 1
    // would wrap around.
    for (const CPDFPath* p : first.m_paths)
        for (size_t i = 0; i + 1 < p->ops.size(); ++i)
            rule = rule || (p->ops[i] == kPathMoveTo && p->ops[i + 1] == kPathLineTo &&
                            std::abs(p->points[i].y - 110) < 1 &&
                            std::abs(p->points[i + 1].x - 300) < 1);
    EXPECT_TRUE(rule);
    ASSERT_EQ(first.m_rawImages.size(), 1u);
    const CPDFImage& image = *first.m_rawImages[0];
    EXPECT_NEAR(image.rect.x1, 72, 0.5);
    // The image was placed at y 200 with height 80, so its lower edge is 280; the 64 by 48 pixels
    // are independent of that placed size.
    EXPECT_NEAR(image.rect.y2, 280, 0.5);
    EXPECT_EQ(image.pixelWidth, 64);
    EXPECT_EQ(image.pixelHeight, 48);

    const CPDFWord* chinese = FindWord(*pages[1], u"中文测试");
    ASSERT_NE(chinese, nullptr);
    EXPECT_NEAR(chinese->font.size, 20, 0.1);
    EXPECT_NEAR(pages[2]->m_height, 600, 0.01);

    // Each page is announced in the log at debug level, nothing on standard output.
    {
        testlog::DebugLog log;
        testing::internal::CaptureStdout();
        RunPageLayout(pages, 4);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const std::string text = log.text();
        const size_t first = text.find(" - pageNumber:1\r\n");
        const size_t third = text.find(" - pageNumber:3\r\n");
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_NE(third, std::string::npos) << text;
        EXPECT_LT(first, third);
    }
    // The loaded image was checked in m_rawImages above; after the layout pass it is expected in
    // m_images.
    EXPECT_EQ(pages[0]->m_images.size(), 1u);
    DestroyPages(pages);
}

} // namespace
