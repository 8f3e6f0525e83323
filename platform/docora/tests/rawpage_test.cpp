// Raw page records for layout analysis (334, 335).
#include "testdocs.h"

#include "pdfedit.h"
#include "pdffixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace docoratest;

namespace {

template <class T> T at(const void* base, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(base) + offset, sizeof v);
    return v;
}

class DocoraRawPage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testsupport::PdfFixture f;
        f.addPage(600, 800);
        f.text(100, 200, 20, "Alpha Beta");
        f.text(100, 300, 10, "中文");
        f.line(50, 400, 550, 400, 0.5);
        f.rect(60, 500, 200, 100);
        f.image(300, 500, 120, 90, 40, 30);
        path = tempPath("raw.pdf");
        f.save(path);
    }
    void SetUp() override { doc = docora_4(path.c_str()); ASSERT_NE(doc, nullptr); }
    void TearDown() override { docora_7(doc); }
    static inline std::string path;
    void* doc = nullptr;
};

TEST_F(DocoraRawPage, PageWordsPathsAndImagesAtTheirOffsets)
{
    DocoraPageRec* rec = docora_334(doc, 1);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(at<int>(rec, 4), 1);
    EXPECT_EQ(at<int>(rec, 8), 60000);
    EXPECT_EQ(at<int>(rec, 12), 80000);
    EXPECT_EQ(at<int>(rec, 68), 0);
    EXPECT_EQ(at<int>(rec, 76), 60000);
    EXPECT_EQ(at<int>(rec, 80), 80000);

    ASSERT_EQ(at<int>(rec, 16), 3);
    auto** words = at<DocoraWordRec**>(rec, 20);
    const DocoraWordRec* alpha = words[0];
    EXPECT_EQ(utf8(at<char16_t*>(alpha, 86)), "Alpha");
    EXPECT_EQ(at<int>(alpha, 66), 5);
    EXPECT_NEAR(at<float>(alpha, 50), 2000, 1);
    EXPECT_NEAR(at<float>(alpha, 58), 20000, 1);
    const int* edges = at<int*>(alpha, 78);
    EXPECT_NEAR(edges[0], 10000, 60);
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(edges[i], edges[i + 1]);
    int top = std::min(at<int>(alpha, 70), at<int>(alpha, 74));
    int bottom = std::max(at<int>(alpha, 70), at<int>(alpha, 74));
    EXPECT_LT(top, 20000);
    EXPECT_GT(bottom, 20000);
    EXPECT_NE(std::string(alpha->fontName).find("Helvetica"), std::string::npos);
    EXPECT_EQ(utf8(words[1]->text), "Beta");
    EXPECT_GT(words[1]->edges[0], edges[5]);
    // The blank between the two words is dropped, but the second word records it and where it
    // begins; words that open a line record none.
    EXPECT_EQ(at<int>(alpha, 54), 0);
    EXPECT_EQ(at<int>(words[1], 54), 1);
    EXPECT_NEAR(at<int>(words[1], 62), edges[5], 1);
    EXPECT_EQ(at<int>(words[2], 54), 0);
    EXPECT_EQ(utf8(words[2]->text), "中文");
    EXPECT_EQ(int(words[2]->glyphCount), 2);
    EXPECT_NEAR(words[2]->edges[2] - words[2]->edges[0], 2000, 100); // two 10 pt ideographs

    ASSERT_EQ(at<int>(rec, 28), 2);
    auto** paths = at<DocoraPathRec**>(rec, 32);
    const DocoraPathRec* rule = paths[0];
    ASSERT_EQ(at<int>(rule, 12), 2);
    EXPECT_EQ(int(rule->type), 0);
    EXPECT_EQ(std::vector<int>(rule->kinds, rule->kinds + 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(std::vector<int>(rule->coords, rule->coords + 4), (std::vector<int>{5000, 40000, 55000, 40000}));
    const DocoraPathRec* box = paths[1];
    ASSERT_EQ(int(box->segmentCount), 1);
    EXPECT_EQ(int(box->kinds[0]), 2);
    std::vector<int> corners(box->coords, box->coords + 8);
    EXPECT_EQ(corners, (std::vector<int>{6000, 60000, 26000, 60000, 26000, 50000, 6000, 50000}));

    ASSERT_EQ(at<int>(rec, 40), 1);
    const DocoraImageRec* image = at<DocoraImageRec**>(rec, 44)[0];
    EXPECT_EQ(at<int>(image, 4), 40);
    EXPECT_EQ(at<int>(image, 8), 30);
    EXPECT_EQ(std::vector<int>({image->x1, image->y1, image->x2, image->y2}),
              (std::vector<int>{30000, 50000, 42000, 59000}));
    EXPECT_EQ(at<int>(image, 28), 0);
    docora_335(rec);
    docora_335(nullptr);
}

TEST(DocoraRawPageFonts, WordsPartWhereTheFontChangesOnALine)
{
    // Latin in Helvetica running straight into Chinese in the embedded font, and back, on one
    // baseline without a blank: one line, three words.
    testsupport::PdfFixture f;
    f.addPage(600, 800);
    f.text(100, 200, 20, "Alpha");
    f.text(151.2, 200, 20, "中文");
    f.text(191.2, 200, 20, "Beta");
    const std::string path = tempPath("raw-fonts.pdf");
    f.save(path);
    void* doc = docora_4(path.c_str());
    ASSERT_NE(doc, nullptr);
    DocoraPageRec* rec = docora_334(doc, 1);
    ASSERT_NE(rec, nullptr);
    std::vector<std::string> texts, fonts;
    for (int i = 0; i < rec->wordCount; ++i) {
        texts.push_back(utf8(rec->words[i]->text));
        fonts.push_back(rec->words[i]->fontName);
        EXPECT_EQ(int(rec->words[i]->blankBefore), 0) << i;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Alpha", "中文", "Beta"}));
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0], fonts[2]);
    EXPECT_NE(fonts[0], fonts[1]);
    docora_335(rec);
    docora_7(doc);
}

// The image entries read a page's images without its text; they list what the raw page lists,
// in the same order, also where text is drawn before, between and after the pictures.
TEST(DocoraRawPageImages, ImageEntriesListTheImagesOfTheRawPage)
{
    testsupport::PdfFixture f;
    f.addPage(600, 800);
    f.text(60, 80, 12, "Before the pictures");
    f.image(60, 100, 200, 150, 64, 48);
    f.text(60, 300, 12, "中文 between them");
    f.image(300, 320, 120, 90, 40, 30, true);
    f.image(80, 500, 300, 200, 90, 60);
    f.text(60, 760, 9, "After them");
    const std::string path = tempPath("raw-images.pdf");
    f.save(path);
    void* doc = docora_4(path.c_str());
    ASSERT_NE(doc, nullptr);
    DocoraPageRec* rec = docora_334(doc, 1);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->imageCount, 3);
    EXPECT_EQ(docora_59(doc, 1), rec->imageCount);
    for (int i = 0; i < rec->imageCount; ++i) {
        SCOPED_TRACE(i);
        const DocoraImageRec* image = rec->images[i];
        int info[8];
        docora_63(doc, 1, i, info);
        EXPECT_EQ(std::vector<int>(info, info + 4),
                  (std::vector<int>{image->x1, image->y1, image->x2, image->y2}));
        EXPECT_EQ(info[5], image->pixelWidth);
        EXPECT_EQ(info[6], image->pixelHeight);
    }
    docora_335(rec);
    docora_7(doc);
}

// A plot of two rules and two curves, each stroked eleven times, placed twice: the rules are
// recorded, the curves alone are not (the layout takes no part of them, and a page may stroke one
// a million times).
TEST(DocoraRawPagePaths, CurvesAloneAreNotRecorded)
{
    const std::string path = tempPath("raw-plots.pdf");
    std::ofstream(path, std::ios::binary) << testsupport::repeatedFormPdf(2);
    void* doc = docora_4(path.c_str());
    ASSERT_NE(doc, nullptr);
    DocoraPageRec* rec = docora_334(doc, 1);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(int(rec->pathCount), 2 * 2 * 11);
    for (int i = 0; i < rec->pathCount; ++i) {
        const DocoraPathRec* p = rec->paths[i];
        ASSERT_EQ(int(p->segmentCount), 2) << i;
        EXPECT_EQ(std::vector<int>(p->kinds, p->kinds + 2), (std::vector<int>{0, 1})) << i;
    }
    docora_335(rec);
    docora_7(doc);
}

TEST_F(DocoraRawPage, MissingPagesGiveNull)
{
    EXPECT_EQ(docora_334(doc, 0), nullptr);
    EXPECT_EQ(docora_334(doc, 2), nullptr);
    EXPECT_EQ(docora_334(nullptr, 1), nullptr);
}

} // namespace
