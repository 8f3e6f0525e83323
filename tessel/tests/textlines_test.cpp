// Running-text words, text lines (with small-line absorption) and text blocks.
#include "layout/preparedata2.h"
#include "layout/textblocks.h"
#include "layout/textlines.h"
#include "layoutbuilders.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "resourcelimits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using layouttest::NewLine;
using layouttest::NewWord;
using layouttest::Word;

TEST(TextLines, CanAppendWordThresholds) {
    const struct {
        CPDFWord a, b;
        bool joins;
        const char* why;
    } cases[] = {
        {Word(70, 0, 100, 10, u"a"), Word(130, 0, 160, 10, u"b"), true, "gap 30 left of 150"},
        {Word(140, 0, 170, 10, u"a"), Word(200, 0, 230, 10, u"b"), false, "gap 30 right of 150"},
        {Word(161, 0, 181, 20, u"a", 20), Word(200, 0, 230, 20, u"b", 20), true, "19 < size 20"},
        {Word(159, 0, 179, 20, u"a", 20), Word(200, 0, 230, 20, u"b", 20), false, "21 > 20"},
        {Word(100, 0, 200, 10, u"a"), Word(90, 0, 240, 10, u"b"), false, "150 wide, starts left"},
        {Word(0, 0, 50, 5, u"a", 5, 4), Word(52, 0, 60, 5, u"b", 5, 11.9), true, "small, 7.9"},
        {Word(0, 0, 50, 5, u"a", 5, 24), Word(52, 0, 60, 5, u"b", 5, 4), true, "small, signed"},
        {Word(0, 0, 50, 12, u"a", 12, 10), Word(52, 3, 80, 13, u"b", 12, 11.5), true, "overlap"},
        {Word(0, 0, 50, 12, u"a", 12, 10), Word(52, 12, 80, 22, u"b", 12, 20), false, "apart"},
        {Word(0, 0, 50, 12, u"a", 12, 10), Word(60, 8, 80, 22, u"b", 12, 12), true, "gap 10"},
        {Word(0, 0, 50, 12, u"a", 12, 10), Word(62, 8, 80, 22, u"b", 12, 12), false, "gap 12"},
        {Word(0, 0, 50, 12, u"a", 16, 10), Word(80, 8, 90, 22, u"b", 16, 12), true, "large type"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanAppendWord(&c.a, &c.b), c.joins) << c.why;
}

struct Built {
    std::vector<std::unique_ptr<CPDFWord>> words;
    std::vector<CPDFText*> lines;
    ~Built() {
        for (CPDFText* line : lines)
            delete line;
    }
    void Add(CPDFWord* w) { words.emplace_back(w); }
    void Make() {
        std::vector<CPDFWord*> list;
        for (auto& w : words)
            list.push_back(w.get());
        MakeTextLines(list, lines);
    }
};

TEST(TextLines, RowsLinesAndTheirRectangles) {
    Built b;
    b.Add(NewWord(60, 100, 90, 110, u"world"));
    b.Add(NewWord(10, 100, 40, 110, u"Hello"));
    b.Add(NewWord(210, 100, 240, 110, u"far"));  // 120 past the row's end, right of 150
    b.Add(NewWord(10, 130, 40, 140, u"next")); // another row
    b.Make();
    ASSERT_EQ(b.lines.size(), 3u);
    EXPECT_EQ(b.lines[0]->m_text, u"Hello world");
    EXPECT_EQ(b.lines[0]->id, 0);
    EXPECT_DOUBLE_EQ(b.lines[0]->rect.x1, 10);
    EXPECT_DOUBLE_EQ(b.lines[0]->rect.x2, 90);
    EXPECT_EQ(b.lines[1]->m_text, u"far");
    EXPECT_EQ(b.lines[2]->m_text, u"next");
    EXPECT_EQ(b.lines[2]->id, 2);
}

TEST(TextLines, SmallLineJoinsTheLineAroundIt) {
    Built b;
    b.Add(NewWord(10, 100, 100, 112, u"one", 12, 110));
    b.Add(NewWord(105, 100, 200, 112, u"two", 12, 110));
    b.Add(NewWord(205, 100, 300, 112, u"three", 12, 110));
    b.Add(NewWord(150, 99, 155, 107, u"2", 5, 97)); // a superscript on a row of its own
    b.Make();
    ASSERT_EQ(b.lines.size(), 1u);
    const CPDFText& line = *b.lines[0];
    ASSERT_EQ(line.m_words.size(), 4u);
    EXPECT_EQ(line.m_words[2]->m_text, u"2"); // left to right again
    EXPECT_DOUBLE_EQ(line.rect.y1, 99);
    EXPECT_EQ(line.m_text, u"one two three"); // built before the absorption
}

TEST(TextLines, AbsorbedWordsFollowTheChain) {
    // X (small) is taken by Y first; Z finds X, already absorbed, and must reach Y.
    Built chain;
    chain.Add(NewWord(100, 100, 170, 112, u"X", 12, 110));
    chain.Add(NewWord(120, 101, 130, 110, u"Z", 5, 125));
    chain.Add(NewWord(0, 100, 300, 112, u"Y", 12, 140));
    chain.Make();
    ASSERT_EQ(chain.lines.size(), 1u);
    EXPECT_EQ(chain.lines[0]->m_words.size(), 3u);
    EXPECT_EQ(chain.lines[0]->id, 2);

    // Two small lines inside each other: the second would be sent back into itself.
    Built loop;
    loop.Add(NewWord(100, 100, 170, 112, u"P", 12, 110));
    loop.Add(NewWord(100, 100, 170, 112, u"Q", 12, 130));
    loop.Make();
    ASSERT_EQ(loop.lines.size(), 1u);
    EXPECT_EQ(loop.lines[0]->m_words.size(), 2u);
}

// A raised mark drawn between the lower and the upper line of a title set tight lies on a line
// with either of them; it carried the lower row into the upper one, whose words were then sorted
// in among the lower's. Marks that belong to a row (a subscript, one-letter words) keep it whole.
TEST(TextLines, AMarkBetweenTwoRowsJoinsNeither) {
    const struct {
        std::vector<CPDFWord> words; // in the content's order
        std::vector<std::u16string> lines;
        const char* why;
    } cases[] = {
        {{Word(100, 101, 130, 118, u"FOR", 14, 115), Word(135, 101, 200, 118, u"PAPERS", 14, 115),
          Word(200, 98.5, 206, 108.5, u"*", 8, 107), Word(110, 87, 190, 104, u"TITLE", 14, 101)},
         {u"FOR PAPERS*", u"TITLE"},
         "lower line, its star, upper line"},
        {{Word(10, 100, 20, 112, u"H", 12, 110), Word(20, 104, 25, 113, u"2", 7, 112),
          Word(25, 100, 35, 112, u"O", 12, 110), Word(40, 100, 50, 112, u"a", 12, 110),
          Word(55, 103, 60, 115, u"x", 12, 113), Word(65, 100, 90, 112, u"gas", 12, 110)},
         {u"H2O a x gas"},
         "a subscript and one-letter words"},
    };
    for (const auto& c : cases) {
        Built b;
        for (const CPDFWord& w : c.words)
            b.Add(new CPDFWord(w));
        b.Make();
        std::vector<std::u16string> texts;
        for (CPDFText* line : b.lines)
            texts.push_back(line->GetText());
        EXPECT_EQ(texts, c.lines) << c.why;
    }
}

struct Blocks {
    std::vector<CPDFText*> lines;
    std::vector<CPDFBlock*> blocks;
    std::vector<CPDFTable*> tables;
    std::vector<CPDFImage*> images;
    ~Blocks() {
        for (auto* p : lines)
            delete p;
        for (auto* p : blocks)
            delete p;
        for (auto* p : tables)
            delete p;
        for (auto* p : images)
            delete p;
    }
    size_t Make() {
        MakeBlocks(lines, blocks, tables, images);
        return blocks.size();
    }
};

// Every small line of the page is asked which line holds it. With a short text placed hundreds
// of thousands of times, that asked every line of the page for each (minutes); each line is now
// found among its neighbours: the first holder in list order still takes the words, and the
// count stays within the time limit, in a child process.
[[noreturn]] void ManySmallLinesUnderLimits(int count) {
    testsupport::limitThisProcess(0, 120);
    Built b;
    // Two wide lines around the first row, the first and last in list order: the first takes
    // its word.
    b.Add(NewWord(0, -1, 150, 11, u"holder", 12, 10));
    // One word to a row, each row 20 apart: every line small, none holding another.
    for (int i = 0; i < count; ++i)
        b.Add(NewWord(10 + (i % 40) * 12, i * 20.0, 20 + (i % 40) * 12, i * 20.0 + 10, u"w"));
    b.Add(NewWord(0, -1, 400, 11, u"later", 12, 10));
    b.Make();
    const bool ok = b.lines.size() == size_t(count) + 1 && b.lines[0]->m_words.size() == 2 &&
                    b.lines.back()->m_text == u"later";
    if (!ok)
        std::fprintf(stderr, "%zu lines\n", b.lines.size());
    std::exit(ok ? 0 : 1);
}

TEST(TextLines, SmallLinesOfAHugePageFindTheirHolderAmongTheirNeighbours) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ManySmallLinesUnderLimits(400000), testing::ExitedWithCode(0), "");
}

TEST(TextBlocks, JoiningRules) {
    const struct {
        CPDFRect next;
        size_t blocks;
        const char* why;
    } cases[] = {
        {{10, 114, 180, 126}, 1, "stacked"},
        {{10, 104, 180, 116}, 2, "less than 5.0 below the top"},
        {{10, 124, 180, 136}, 2, "gap of 12 is not within 12"},
        {{46, 114, 180, 126}, 2, "indented by 36, not within 3 x 12"},
        {{45, 114, 180, 126}, 1, "indented by 35"},
    };
    for (const auto& c : cases) {
        Blocks b;
        b.lines = {NewLine(10, 100, 200, 112), NewLine(c.next.x1, c.next.y1, c.next.x2, c.next.y2)};
        EXPECT_EQ(b.Make(), c.blocks) << c.why;
        if (c.blocks == 1) {
            EXPECT_DOUBLE_EQ(b.blocks[0]->rect.y2, c.next.y2);
            EXPECT_EQ(b.blocks[0]->members.size(), 2u);
        }
    }
}

TEST(TextBlocks, TablesImagesAndLaterLinesBlock) {
    Blocks table;
    table.lines = {NewLine(10, 100, 200, 112), NewLine(10, 114, 180, 126)};
    table.tables = {new CPDFTable(0, CPDFRect(150, 105, 300, 200))};
    EXPECT_EQ(table.Make(), 2u);

    Blocks later; // a later line inside the grown block keeps the two apart
    later.lines = {NewLine(10, 100, 200, 112), NewLine(10, 114, 180, 126),
                   NewLine(190, 120, 250, 130)};
    EXPECT_EQ(later.Make(), 3u);
    EXPECT_EQ(later.blocks[2]->id, 2);

    // Lines past 999 points down: a later line above them, outside their block, does not block
    // it (the block reached back to 999 and met it), and the block is the lines' own.
    Blocks low;
    low.lines = {NewLine(10, 1100, 200, 1112), NewLine(10, 1114, 180, 1126),
                 NewLine(10, 1010, 200, 1022)};
    EXPECT_EQ(low.Make(), 2u);
    EXPECT_EQ(low.blocks[0]->rect.y1, 1100.0);
    EXPECT_EQ(low.blocks[1]->rect.y1, 1010.0);

    Blocks thin; // an image overlapping by less than 15 high does not block
    thin.lines = {NewLine(10, 100, 200, 112), NewLine(10, 114, 180, 126)};
    thin.images = {new CPDFImage(0, 100, 116, 300, 400, 1, 1, 0)};
    EXPECT_EQ(thin.Make(), 1u);
}

TEST(PrepareData2, RunningWordsImagesTablesAndNumbering) {
    CPDFPage page(1, 600, 800);
    page.m_words = {NewWord(10, 10, 30, 20, u"inpic"), NewWord(50, 30, 100.5, 40, u"edge"),
                    NewWord(10, 300, 40, 310, u"body"), NewWord(60, 300, 90, 310, u"text"),
                    NewWord(410, 410, 440, 420, u"cell"), NewWord(10, 500, 40, 510, u"back")};
    page.m_images = {new CPDFImage(0, 0, 0, 100, 100, 1, 1, 0),
                     new CPDFImage(0, 0, 450, 700, 1500, 1, 1, 1)}; // page-sized
    page.m_tables = {new CPDFTable(0, CPDFRect(400, 400, 500, 450))};
    PrepareData2(page);
    EXPECT_DOUBLE_EQ(page.m_images[0]->rect.x2, 100.5);
    ASSERT_EQ(page.m_lineWords.size(), 3u);
    ASSERT_EQ(page.m_tables[0]->words.size(), 1u);
    EXPECT_EQ(page.m_tables[0]->words[0]->m_text, u"cell");
    ASSERT_EQ(page.m_base.size(), 6u); // three words, two images, one table
    for (size_t i = 0; i < page.m_base.size(); ++i)
        EXPECT_EQ(page.m_base[i]->id, static_cast<int>(i));
    EXPECT_EQ(page.m_base[3], page.m_images[0]);
    EXPECT_EQ(page.m_base[5], page.m_tables[0]);
    ASSERT_EQ(page.m_textLines.size(), 2u);
    EXPECT_EQ(page.m_textLines[0]->m_text, u"body text");
    EXPECT_EQ(page.m_blocks.size(), 2u);

    CPDFPage empty(2, 600, 800);
    empty.m_images = {new CPDFImage(0, 0, 0, 100, 100, 1, 1, 0)};
    PrepareData2(empty);
    EXPECT_TRUE(empty.m_textLines.empty());
    EXPECT_TRUE(empty.m_blocks.empty());
    EXPECT_EQ(empty.m_base.size(), 1u);
}

TEST(PrepareData2, FormulaBlocksTakeWordsNoTableTook) {
    CPDFPage page(1, 600, 800);
    page.m_words = {NewWord(110, 110, 130, 120, u"x"), NewWord(310, 110, 330, 120, u"y")};
    page.m_tables = {new CPDFTable(0, CPDFRect(100, 100, 200, 200))};
    auto* formula = new CPDFBlock(0);
    formula->type = kPDFTypeFormula;
    formula->rect = CPDFRect(100, 100, 400, 200);
    page.m_formulas = {formula};
    PrepareData2(page);
    EXPECT_EQ(page.m_tables[0]->words.size(), 1u);
    ASSERT_EQ(formula->innerWords.size(), 1u);
    EXPECT_EQ(formula->innerWords[0]->m_text, u"y");
    EXPECT_TRUE(page.m_lineWords.empty());
    EXPECT_EQ(page.m_base.size(), 1u); // formula blocks are not numbered here
}

} // namespace
