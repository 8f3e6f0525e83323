// The first page step (word cleaning, image merging) and the layout pass around it.
#include "api/pagelayout.h"
#include "debuglog.h"
#include "layout/imagemerge.h"
#include "layout/wordcleaning.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdfword.h"
#include "rectexpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using layouttest::ExpectRects;

// Every word gets id 0 and the same font and size, so the tests tell words apart by rectangle and
// text alone.
CPDFWord* NewWord(double x1, double y1, double x2, double y2, const std::u16string& text) {
    return new CPDFWord(0, x1, y1, x2, y2, u"F", 10, y2, text);
}

std::vector<CPDFRect> Rects(const std::vector<CPDFImage*>& images) {
    std::vector<CPDFRect> out;
    for (const CPDFImage* image : images)
        out.push_back(image->rect);
    return out;
}

// Each word but "b" breaks one rule: "a" has no width (x1 and x2 are both 5), the third has no
// text, the fourth is null, and "c" has its bottom at 8 above its top at 9. A box of 1 by 1 is
// enough to stay.
TEST(PrepareData, EmptyWordsGo) {
    CPDFPage page(1, 600, 800);
    page.m_words = {NewWord(5, 5, 5, 15, u"a"), NewWord(0, 0, 1, 1, u"b"),
                    NewWord(0, 0, 10, 10, u""), nullptr, NewWord(0, 9, 10, 8, u"c")};
    RemoveEmptyWords(page.m_words);
    ASSERT_EQ(page.m_words.size(), 1u);
    EXPECT_EQ(page.m_words[0]->m_text, u"b");
}

TEST(PrepareData, RepeatedWordsGoOnlyWithTheFlag) {
    // The two values differ only in 0x100, the bit that turns the removal of repeats on.
    for (int flags : {0x4, 0x104}) {
        std::vector<CPDFPage*> pages{new CPDFPage(1, 600, 800)};
        pages[0]->m_words = {NewWord(10, 10, 20, 20, u"x"), NewWord(10.5, 10.5, 20.5, 20.5, u"x"),
                             NewWord(11, 11, 21, 21, u"x"), NewWord(10, 10, 20, 20, u"X")};
        testing::internal::CaptureStdout();
        RunPageLayout(pages, flags);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // Left edges are enough to name the survivors and their order: 10 appears twice, first for
        // "x" and last for "X".
        std::vector<double> lefts;
        for (const CPDFWord* w : pages[0]->m_words)
            lefts.push_back(w->rect.x1);
        // The second repeats the first; the third is 1.0 off on every edge (not below 1.0) and
        // the fourth differs in case.
        EXPECT_EQ(lefts, flags & 0x100 ? (std::vector<double>{10, 11, 10})
                                       : (std::vector<double>{10, 10.5, 11, 10}));
        DestroyPages(pages);
    }
}

TEST(PrepareData, ImageMergeCases) {
    // The limits show in pairs: shifts of 3 and 4 for repeats, gaps of 15 and 25 for joining. In
    // the repeat of a repeat, the second image is dropped as 3.0 off the first; the third is 3.0
    // off that dropped one but 6.0 off the first, and stays, so only images that were kept count.
    // In the last case but one, INFINITY minus INFINITY is NaN, which is below no limit, so a
    // plain difference cannot show that the two infinite edges agree; one image must still come
    // out.
    const struct {
        std::vector<CPDFRect> raw;
        std::vector<CPDFRect> merged;
        const char* why;
    } cases[] = {
        {{{0, 0, 100, 100}, {3, 3, 103, 103}}, {{0, 0, 100, 100}}, "repeat within 4.0"},
        {{{0, 0, 100, 100}, {4, 0, 104, 100}},
         {{0, 0, 100, 100}, {4, 0, 104, 100}},
         "4.0 is not a repeat"},
        {{{10, 10, 50, 50}, {0, 0, 200, 200}}, {{0, 0, 200, 200}}, "nested"},
        {{{0, 50.5, 100, 120}, {0, 0, 100, 50}}, {{0, 0, 100, 120}}, "stacked strips"},
        {{{0, 0, 100, 50}, {115, 0, 200, 50}}, {{0, 0, 200, 50}}, "gap of 15"},
        {{{0, 0, 100, 50}, {125, 0, 200, 50}},
         {{0, 0, 100, 50}, {125, 0, 200, 50}},
         "gap of 25"},
        {{{0, 0, 100, 50}, {60, 0, 160, 50}},
         {{0, 0, 100, 50}, {60, 0, 160, 50}},
         "overlap of 40"},
        {{{0, 0, 100, 50}, {30, 0, 90, 50}}, {{0, 0, 100, 50}}, "inside the first"},
        {{{0, 0, 100, 100}, {3, 0, 103, 100}, {6, 0, 106, 100}},
         {{0, 0, 100, 100}, {6, 0, 106, 100}},
         "a repeat of a repeat, 6.0 off the first"},
        {{{0, 0, 1e308, 100}, {0, 0, 1e308, 100}, {0, 0, INFINITY, 100}, {0, 0, INFINITY, 100}},
         {{0, 0, INFINITY, 100}},
         "far off the page"},
        {{}, {}, "no images"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // All raw images share the same id, pixel size and index, so a case depends on rectangles
        // alone.
        std::vector<CPDFImage*> raw;
        for (const CPDFRect& r : c.raw)
            raw.push_back(new CPDFImage(9, r.x1, r.y1, r.x2, r.y2, 1, 1, 0));
        std::vector<CPDFImage*> merged;
        MergeImages(raw, merged);
        ExpectRects(Rects(merged), c.merged);
        EXPECT_EQ(raw.size(), c.raw.size()); // the raw images stay
        for (CPDFImage* image : raw)
            delete image;
        // The merged images are objects of their own, so both lists have to be freed.
        for (CPDFImage* image : merged)
            delete image;
    }
}

// A page that draws one picture hundreds of times keeps 128 merged pictures, the largest, and
// of equal ones the earliest: the reading order weighs every pair of a page's parts.
TEST(PrepareData, AtMost128MergedImagesStay) {
    std::vector<CPDFImage*> raw;
    for (int i = 0; i < 200; ++i) { // apart enough that none joins another
        // A grid seven wide: between pictures of side 60, a step of 85 leaves a gap of 25, which
        // ImageMergeCases shows is not joined. Picture 150 is the only larger one, so it must be
        // kept for its size although 128 others come before it.
        const double x = 85.0 * (i % 7), y = 85.0 * (i / 7), side = i == 150 ? 70 : 60;
        raw.push_back(new CPDFImage(i, x, y, x + side, y + side, 1, 1, i));
    }
    std::vector<CPDFImage*> merged;
    MergeImages(raw, merged);
    ASSERT_EQ(merged.size(), 128u);
    std::vector<int32_t> indexes;
    for (const CPDFImage* image : merged)
        indexes.push_back(image->imageIndex);
    // Sorted by index so that the checks don't depend on the order in which MergeImages returns
    // the pictures.
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes.back(), 150);
    // The 128 places go to picture 150 and the 127 earliest of the equal ones, 0 to 126. With no
    // index repeated, 126 at position 126 means that none before it is absent.
    EXPECT_EQ(indexes[126], 126);
    for (CPDFImage* image : raw)
        delete image;
    for (CPDFImage* image : merged)
        delete image;
}

TEST(PrepareData, MergedImagesAreNumberedFromZero) {
    // The picture on the right comes first in the raw list, so numbering in raw order would give
    // it id 0. The two strips lie 0.5 apart and join; the result has the upper strip's imageIndex,
    // 4, and reaches down to the lower one's bottom, 120.
    std::vector<CPDFImage*> raw{new CPDFImage(40, 0, 200, 80, 260, 1, 1, 3),
                                new CPDFImage(41, 0, 0, 100, 50, 1, 1, 4),
                                new CPDFImage(42, 0, 50.5, 100, 120, 1, 1, 5)};
    std::vector<CPDFImage*> merged;
    MergeImages(raw, merged);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0]->id, 0); // the joined strips, first after sorting by left then top
    EXPECT_EQ(merged[0]->imageIndex, 4);
    EXPECT_DOUBLE_EQ(merged[0]->rect.y2, 120);
    EXPECT_EQ(merged[1]->id, 1);
    for (CPDFImage* image : raw)
        delete image;
    for (CPDFImage* image : merged)
        delete image;
}

TEST(PrepareData, ImageOrderingsWithTheirQuirks) {
    const CPDFImage a(0, 0, 0, 50, 100, 1, 1, 0);
    const CPDFImage b(0, 1.5, 1.5, 40, 80, 1, 1, 0); // tops and lefts within 2.0, bottoms not
    EXPECT_TRUE(CompareImageTopLeft(&b, &a)); // x2 decides there, not y2
    EXPECT_FALSE(CompareImageTopLeft(&a, &b));
    EXPECT_TRUE(CompareImageLeftTop(&b, &a)); // by x2 after x1 and y1 tie
    // Every edge is 1 off the same edge of a, within the tolerance, so the two tie and neither
    // goes before the other.
    const CPDFImage c(0, 1, 1, 51, 101, 1, 1, 0);
    EXPECT_FALSE(CompareImageLeftTop(&a, &c));
    EXPECT_FALSE(CompareImageLeftTop(&c, &a));
}

TEST(LayoutPass, AnnouncesEveryPageThenSplitsAfterMerging) {
    // The null entry between the pages checks that the pass steps over it and still reaches page
    // 4, which has no words or images.
    std::vector<CPDFPage*> pages{new CPDFPage(3, 600, 800), nullptr, new CPDFPage(4, 600, 800)};
    CPDFPage& page = *pages[0];
    // The first image ends at 60, above the running head's bottom at 100, and should move to
    // m_headerImages; the second starts at 200 and stays in m_images. The raw list keeps both.
    page.m_rawImages = {new CPDFImage(1, 0, 0, 60, 60, 1, 1, 0),
                        new CPDFImage(2, 0, 200, 60, 260, 1, 1, 1)};
    // Table recognition sets the header limit: a running head ending at 100 above a title.
    page.m_words = {new CPDFWord(0, 300, 90, 400, 100, u"F", 9, 100, u"Vol.3No.2"),
                    new CPDFWord(0, 300, 105, 500, 123, u"F", 18, 123, u"Title")};
    testlog::DebugLog log;
    testing::internal::CaptureStdout();
    RunPageLayout(pages, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // announced in the log instead
    const std::string text = log.text();
    EXPECT_LT(text.find(" - pageNumber:3\r\n"), text.find(" - pageNumber:4\r\n")) << text;
    // Needed beside the comparison above: find returns npos, the largest value, for a page that
    // was not announced, so a missing page 4 would pass as coming later.
    EXPECT_NE(text.find(" - pageNumber:4\r\n"), std::string::npos) << text;
    ASSERT_EQ(page.m_headerImages.size(), 1u);
    EXPECT_DOUBLE_EQ(page.m_headerImages[0]->rect.y2, 60);
    ASSERT_EQ(page.m_images.size(), 1u);
    EXPECT_EQ(page.m_rawImages.size(), 2u);
    EXPECT_TRUE(pages[2]->m_words.empty());
    EXPECT_TRUE(pages[2]->m_images.empty());
    // Frees the pages and empties the vector, so the reference page must not be used from here on.
    DestroyPages(pages);
    EXPECT_TRUE(pages.empty());
}

} // namespace
