// Construction, copies and small accessors of the page elements and the page.
#include "layout/geometry.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfline.h"
#include "model/pdfpage.h"
#include "model/pdfpath.h"
#include "model/pdfsection.h"
#include "model/pdftable.h"
#include "model/pdftext.h"
#include "model/pdfword.h"

#include <gtest/gtest.h>

namespace {

// Pins down what other code may rely on in the page elements: tolerant rectangle equality, start
// values, bounded access, growing boxes and what a copy keeps or resets. Lists inside elements
// hold plain pointers, and copies share them, so the element tests can keep their objects on the
// stack. The page tests use new instead, because ClearAll destroys what the page's lists hold.
// ExpectRect compares the edges one by one, since the tolerant equality of CPDFRect would hide
// small errors.
void ExpectRect(const CPDFRect& r, double x1, double y1, double x2, double y2) {
    EXPECT_DOUBLE_EQ(r.x1, x1);
    EXPECT_DOUBLE_EQ(r.y1, y1);
    EXPECT_DOUBLE_EQ(r.x2, x2);
    EXPECT_DOUBLE_EQ(r.y2, y2);
}

TEST(ElementModel, RectEqualityStopsAtTheToleranceEdge) {
    const CPDFRect base(0, 0, 10, 10);
    EXPECT_TRUE(base == CPDFRect(3.9, 0, 10, 10));
    EXPECT_FALSE(base == CPDFRect(4.0, 0, 10, 10));
    EXPECT_FALSE(base == CPDFRect(0, 0, 10, 14.0));
    // Each edge is judged by itself: all four are off by 3.9 here, and the rectangles still count
    // as equal. Such equality does not carry on, as left edges at 0, 3.9 and 7.8 match pairwise
    // but not first to last.
    EXPECT_TRUE(base == CPDFRect(-3.9, 3.9, 6.1, 13.9));
    // The area is (4 - 1) * (8 - 2) = 18 and the centre (1 + 4) / 2 = 2.5.
    EXPECT_DOUBLE_EQ(CPDFRect(1, 2, 4, 8).GetArea(), 18.0);
    EXPECT_DOUBLE_EQ(CPDFRect(1, 2, 4, 8).CenterX(), 2.5);
    EXPECT_DOUBLE_EQ(CPDFRect(4, 2, 1, 8).GetWidth(), -3.0); // never normalised
}

TEST(ElementModel, ConstructorDefaults) {
    CPDFWord word(3, 1, 2, 3, 4, u"F", 9, 3.5, u"w");
    EXPECT_EQ(word.type, kPDFTypeText);
    EXPECT_EQ(word.wordType, kWordNormal);
    EXPECT_EQ(word.count, 0);
    EXPECT_TRUE(word.glyphEdges.empty());
    CPDFTextBase text(1);
    EXPECT_EQ(text.font.name, u"Tsimshian");
    EXPECT_EQ(text.font.size, 0.0);
    EXPECT_EQ(CPDFImage(1, 0, 0, 1, 1, 2, 3, 4).type, kPDFTypeImage);
    EXPECT_EQ(CPDFLine(1).type, kPDFTypeLine);
    EXPECT_FALSE(CPDFLine(1).horiz);
    EXPECT_EQ(CPDFTable(1, CPDFRect()).type, kPDFTypeTable);
    EXPECT_FALSE(CPDFSection(2).m_con);
    CPDFPath outline(5, false);
    outline.AddMoveTo(1, 2);
    outline.AddLineTo(3, 4);
    // A move and a line each add one operation and one point, so the two lists run in step here.
    EXPECT_EQ(outline.ops, (std::vector<int32_t>{kPathMoveTo, kPathLineTo}));
    ASSERT_EQ(outline.points.size(), 2u);
    EXPECT_EQ(outline.points[1].x, 3.0);
}

TEST(ElementModel, SetGlyphsTakesEngineHundredths) {
    CPDFWord word(1, 0, 0, 0, 0, u"F", 10, 0, u"ab");
    // Two glyphs have three edges, one more than the count, so the array must hold count + 1
    // values. Each is divided by 100: 250 becomes 2.5.
    const int32_t positions[] = {100, 250, 400};
    word.SetGlyphs(2, 120, 980, positions);
    EXPECT_EQ(word.glyphCount, 2);
    EXPECT_EQ(word.glyphEdges, (std::vector<double>{1.0, 2.5, 4.0}));
    EXPECT_DOUBLE_EQ(word.charsYMin, 1.2);
    EXPECT_DOUBLE_EQ(word.charsYMax, 9.8);
    // A negative count is treated as 0, which still leaves 0 + 1 = 1 edge to read. The new edges
    // replace the three from the first call.
    word.SetGlyphs(-3, 0, 0, positions); // a bad count reads nothing past the first edge
    EXPECT_EQ(word.glyphCount, 0);
    EXPECT_EQ(word.glyphEdges.size(), 1u);
}

TEST(ElementModel, GetCharAtIsBounded) {
    CPDFTextBase text(1);
    text.m_text = u"ab";
    // Indexes below 0 or from the length on give 0 instead of reading outside the text.
    EXPECT_EQ(text.GetCharAt(-1), 0);
    EXPECT_EQ(text.GetCharAt(0), u'a');
    EXPECT_EQ(text.GetCharAt(1), u'b');
    EXPECT_EQ(text.GetCharAt(2), 0);
}

TEST(ElementModel, NewBlockStartsInvertedUntilAnElementJoins) {
    CPDFBlock block(1);
    // The low edges start high and the high edges at 0, so an empty block has no valid area and
    // its rectangle must not be used as one.
    ExpectRect(block.rect, 999, 999, 0, 0);
    CPDFLine line(2, 10, 20, 30, 40, false);
    block.AddElement(&line);
    ExpectRect(block.rect, 10, 20, 30, 40);
    ASSERT_EQ(block.elements.size(), 1u);
    // The first element gives its rectangle whole also past 999 or the page's top left: a union
    // with the start rectangle kept 999 (or 0) as an edge, so that on a page over 999 points
    // every block reached back to 999, all of them overlapped, and each base was weighed against
    // thousands of blocks. What joins later is united as before.
    CPDFLine beyond(4, 1000, 1200, 1200, 1250, false);
    CPDFLine before(5, -30, -20, -10, -5, false);
    for (CPDFLine* first : {&beyond, &before}) {
        CPDFBlock far(3);
        far.AddElement(first);
        ExpectRect(far.rect, first->rect.x1, first->rect.y1, first->rect.x2, first->rect.y2);
    }
    // The block already has an element, so this one is united with it: the left edge stays min(10,
    // 1000) = 10 and the right becomes max(30, 1200) = 1200.
    block.AddElement(&beyond);
    ExpectRect(block.rect, 10, 20, 1200, 1250);
    CPDFBlock lines(6);
    // Cover follows the same rule without an element: the first rectangle is taken whole, so the
    // left edge is 1000 and not 999, and the second only moves the bottom to 1310.
    lines.Cover(beyond.rect);
    lines.Cover(CPDFRect(1100, 1300, 1150, 1310));
    ExpectRect(lines.rect, 1000, 1200, 1200, 1310);
}

TEST(ElementModel, CopiesShareElementsAndResetWhatTheyMust) {
    CPDFWord word(1, 0, 0, 5, 5, u"F", 10, 4, u"w");
    CPDFBlock formula(8);
    // Type and count get values other than their defaults, so that the reset in the copy can be
    // seen.
    formula.type = kPDFTypeFormula;
    formula.count = 3;
    formula.rect = CPDFRect(1, 2, 3, 4);
    formula.innerWords = {&word};
    formula.members = {&word};
    const CPDFBlock copy(formula);
    EXPECT_EQ(copy.type, kPDFTypeText);
    EXPECT_EQ(copy.count, 0);
    EXPECT_EQ(copy.id, 8);
    ExpectRect(copy.rect, 1, 2, 3, 4);
    // Equal lists mean equal pointers here: the copy refers to the same words and does not clone
    // them.
    EXPECT_EQ(copy.innerWords, formula.innerWords);
    EXPECT_EQ(copy.members, formula.members);

    CPDFText line(4);
    line.rect = CPDFRect(0, 0, 9, 9);
    line.font = CPDFFontInfo(u"Song", 12);
    line.count = 2;
    line.m_text = u"w";
    line.AppendWords({&word});
    const CPDFText lineCopy(line);
    EXPECT_EQ(lineCopy.id, 4);
    // As with blocks, a copied text starts counting at 0 again, while id, font and words carry
    // over.
    EXPECT_EQ(lineCopy.count, 0);
    EXPECT_EQ(lineCopy.font.name, u"Song");
    EXPECT_EQ(lineCopy.m_words, line.m_words);

    CPDFImage image(2, 0, 0, 60, 60, 300, 200, 7);
    image.title = u"图";
    image.titleRect = CPDFRect(0, 61, 10, 70);
    const CPDFImage imageCopy(image);
    EXPECT_EQ(imageCopy.imageIndex, 7);
    EXPECT_EQ(imageCopy.pixelHeight, 200.0);
    EXPECT_EQ(imageCopy.title, u"图");
    EXPECT_TRUE(imageCopy.titleRect == image.titleRect);

    CPDFTable table(5, CPDFRect(0, 0, 10, 10));
    table.words = {&word};
    // Lines are held by value, so the copied table has its own, unlike the words it shares.
    table.hLines = {TableLine{CPDFRect(0, 1, 10, 1), kTableLineFrame}};
    const CPDFTable tableCopy(table);
    EXPECT_EQ(tableCopy.words, table.words);
    EXPECT_EQ(tableCopy.hLines.size(), 1u);
}

TEST(ElementModel, ListOperationsReplaceOrAppendPointers) {
    CPDFWord a(1, 0, 0, 1, 1, u"F", 10, 1, u"a");
    CPDFWord b(2, 2, 0, 3, 1, u"F", 10, 1, u"b");
    CPDFText line(1);
    line.AppendWords({&a});
    // Appending does not look for duplicates, so a stands in the list twice.
    line.AppendWords({&b, &a});
    EXPECT_EQ(line.m_words, (std::vector<CPDFWord*>{&a, &b, &a}));
    CPDFSection section(0);
    section.SetMembers({&a});
    // SetMembers discards the earlier list, where AppendWords would have extended it.
    section.SetMembers({&b});
    EXPECT_EQ(section.m_members, (std::vector<CPDFBase*>{&b}));
}

CPDFImage* ImageWithBottom(double y2) { return new CPDFImage(0, 0, y2 - 10, 10, y2, 1, 1, 0); }

TEST(Page, SplitHeaderImagesMovesOnlyImagesAboveTheLimit) {
    CPDFPage page(1, 600, 800);
    CPDFImage* above = ImageWithBottom(99.9);
    CPDFImage* onLimit = ImageWithBottom(100.0);
    CPDFImage* below = ImageWithBottom(300.0);
    // The image that moves stands between two that stay, so the last check also shows that their
    // order is kept.
    page.m_images = {onLimit, above, below};
    page.SplitHeaderImages(); // limit 0.0: nothing moves
    EXPECT_EQ(page.m_images.size(), 3u);
    page.m_headerLimit = 100.0;
    // The bottom edge must lie strictly above the limit: 99.9 moves and 100.0 stays.
    page.SplitHeaderImages();
    EXPECT_EQ(page.m_headerImages, (std::vector<CPDFImage*>{above}));
    EXPECT_EQ(page.m_images, (std::vector<CPDFImage*>{onLimit, below}));
}

TEST(Page, ClearAllDestroysOwnedListsOnceAndPassesOverNulls) {
    CPDFPage page(3, 600, 800);
    page.ClearAll(); // an empty page stays empty
    auto* word = new CPDFWord(1, 0, 0, 1, 1, u"F", 10, 1, u"a");
    auto* line = new CPDFText(1);
    line->m_words = {word};
    page.m_words = {word, nullptr};
    // The word is now reachable from two page lists and from the line, yet it may be destroyed
    // only once.
    page.m_lineWords = {word};
    page.m_textLines = {line};
    // This copy is an object of its own that must be destroyed too, although it shares its word
    // with the original.
    page.m_basesWithTextLine = {new CPDFText(*line)};
    // The line is already in m_textLines, so m_base must be emptied without destroying it again.
    page.m_base = {line};
    page.m_paths = {new CPDFPath(1, true), nullptr};
    page.m_formulas = {new CPDFBlock(1)};
    page.m_basesWithSection = {new CPDFSection(0)};
    page.m_tables = {new CPDFTable(1, CPDFRect())};
    page.m_whiteSpaceRects = {CPDFRect()};
    page.m_pageBox = CPDFRect(0, 0, 600, 800);
    page.ClearAll(); // AddressSanitizer reports a leak or a double free here
    EXPECT_TRUE(page.m_words.empty());
    EXPECT_TRUE(page.m_lineWords.empty());
    EXPECT_TRUE(page.m_base.empty());
    EXPECT_TRUE(page.m_whiteSpaceRects.empty());
    // Clearing a vector alone would keep its storage; a capacity of 0 shows that the memory was
    // given back.
    EXPECT_EQ(page.m_words.capacity(), 0u);
    EXPECT_EQ(page.m_pageNumber, 3);
    EXPECT_DOUBLE_EQ(page.m_pageBox.y2, 800.0); // scalars keep their values
    // A second call must find nothing left to destroy; a pointer still in a list would be freed
    // twice here.
    page.ClearAll();
}

} // namespace
