// The final page step: GetBase2, elements under their reading-order element, the final element
// list with the two halves of a visual line joined.
#include "layout/finalelements.h"
#include "layoutbuilders.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfline.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "resourcelimits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using layouttest::NewLine;
using layouttest::NewWord;

TEST(FinalStep, GetBase2NumbersLinesTablesAndKeptImages) {
    CPDFPage page(1, 600, 900);
    page.m_words.push_back(NewWord(0, 0, 1, 1, u"w"));
    page.m_textLines = {NewLine(0, 0, 10, 10, 7)};
    page.m_tables = {new CPDFTable(9, CPDFRect(0, 100, 100, 200))};
    page.m_images = {new CPDFImage(0, 0, 0, 561, 861, 1, 1, 0), new CPDFImage(0, 0, 0, 49, 19, 1, 1, 1),
                     new CPDFImage(0, 0, 0, 50, 19, 1, 1, 2), new CPDFImage(0, 0, 0, 49, 20, 1, 1, 3)};
    auto* formula = new CPDFBlock(5);
    formula->type = kPDFTypeFormula;
    page.m_formulas = {formula};
    page.m_rulingLines = {new CPDFLine(3, 0, 300, 100, 300, false)};
    page.GetBase2();
    const std::vector<CPDFBase*> expected{page.m_textLines[0], page.m_tables[0], page.m_images[2],
                                          page.m_images[3],    formula,          page.m_rulingLines[0]};
    EXPECT_EQ(page.m_base, expected);
    const std::vector<int> ids{0, 1, 2, 3, 5, 3};
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(page.m_base[i]->id, ids[i]) << i;

    delete page.m_words[0]; // without words the page-size picture stays
    page.m_words.clear();
    page.GetBase2();
    EXPECT_EQ(page.m_base.size(), 7u);
}

TEST(FinalStep, Blocks2BasesGroupsByReadingOrderElement) {
    std::vector<std::unique_ptr<CPDFBase>> own;
    auto add = [&](CPDFBase* e) {
        own.emplace_back(e);
        return e;
    };
    CPDFBase* first = add(NewLine(0, 0, 300, 100));
    CPDFBase* second = add(NewLine(0, 200, 300, 400));
    CPDFBase* right = add(NewLine(150, 210, 280, 220));
    CPDFBase* left = add(NewLine(10, 212, 140, 222));   // same row as right
    CPDFBase* below = add(NewLine(10, 300, 140, 310));
    CPDFBase* top = add(NewLine(10, 10, 100, 20));
    CPDFBase* outside = add(NewLine(400, 10, 500, 20));
    std::vector<CPDFBase*> out;
    Blocks2Bases({first, second}, {below, right, left, top, outside, first}, out);
    // The first element is inside itself; every other entry goes with its element, rows top
    // to bottom and left to right inside a row; the one outside both is dropped.
    EXPECT_EQ(out, (std::vector<CPDFBase*>{first, top, left, right, below}));
}

// Past the bound of paired elements every element is a block of its own, and each block was
// weighed against every base of the page (minutes for hundreds of thousands). Each block now
// takes the bases inside it found among its neighbours, in a child process under a time limit:
// a base inside two blocks still goes to the first in reading order.
[[noreturn]] void ManyBlocksUnderLimits(int count) {
    testsupport::limitThisProcess(0, 120);
    std::vector<std::unique_ptr<CPDFBase>> own;
    std::vector<CPDFBase*> blocks, bases;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 50) * 12.0, y = (i / 50) * 12.0;
        own.emplace_back(NewLine(x, y, x + 10, y + 10));
        blocks.push_back(own.back().get());
        own.emplace_back(NewLine(x + 1, y + 1, x + 9, y + 9));
        bases.push_back(own.back().get());
    }
    // A wide block last in reading order covers the first row: its bases stay with their own.
    own.emplace_back(NewLine(0, 0, 600, 10));
    blocks.push_back(own.back().get());
    std::vector<CPDFBase*> out;
    Blocks2Bases(blocks, bases, out);
    std::exit(out == bases ? 0 : 1);
}

TEST(FinalStep, Blocks2BasesOfAHugePageFindsEachBlocksBasesAmongItsNeighbours) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ManyBlocksUnderLimits(400000), testing::ExitedWithCode(0), "");
}

// Owns the words and lines of a MakeBasesWithTextLine case.
struct Final {
    std::vector<std::unique_ptr<CPDFWord>> words;
    std::vector<std::unique_ptr<CPDFBase>> in;
    std::vector<CPDFBase*> out;
    ~Final() {
        for (CPDFBase* e : out)
            delete e;
    }
    void Line(double x1, double y1, double x2, double y2, const std::u16string& text,
              double size = 10, double baseline = -1) {
        words.emplace_back(NewWord(x1, y1, x2, y2, text, size, baseline));
        auto* line = new CPDFText(42);
        line->m_words.push_back(words.back().get());
        line->rect = CPDFRect(x1, y1, x2, y2);
        line->ComputeMainFont();
        in.emplace_back(line);
    }
    void Make() {
        std::vector<CPDFBase*> list;
        for (auto& e : in)
            list.push_back(e.get());
        MakeBasesWithTextLine(list, out);
    }
};

TEST(FinalStep, HalvesOfOneVisualLineBecomeOneLine) {
    Final near;
    near.Line(0, 100, 100, 110, u"left");
    near.Line(130, 100, 200, 110, u"right"); // 30 apart, ten heights are 100
    near.in.emplace_back(new CPDFImage(8, 0, 200, 100, 300, 1, 1, 0));
    auto* formula = new CPDFBlock(9);
    formula->type = kPDFTypeFormula;
    near.in.emplace_back(formula);
    near.Make();
    ASSERT_EQ(near.out.size(), 3u);
    auto* line = dynamic_cast<CPDFText*>(near.out[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_words.size(), 2u);
    EXPECT_DOUBLE_EQ(line->rect.x2, 200);
    EXPECT_EQ(line->font.size, 10);
    EXPECT_EQ(near.out[1]->id, 1);
    EXPECT_EQ(near.out[2]->id, 2);
    EXPECT_EQ(near.out[2]->type, kPDFTypeFormula);

    Final far;
    far.Line(0, 100, 100, 110, u"left");
    far.Line(220, 100, 300, 110, u"right"); // 120 apart
    far.Make();
    ASSERT_EQ(far.out.size(), 2u);
    EXPECT_EQ(far.out[0]->id, 0);
    EXPECT_EQ(far.out[1]->id, 1);
    EXPECT_EQ(far.in[0]->id, 42); // the originals keep their ids
}

// Lines joined as halves of one line that are in truth stacked rows (boxes overlapping most
// of a height: capitals set solid, the lower row stretched upwards by a raised mark) read top to
// bottom with a blank at the break, whichever came first; real halves keep left to right.
TEST(FinalStep, JoinedRowsReadTopToBottom) {
    const struct {
        bool upperFirst;
        const char* why;
    } orders[] = {{false, "lower row first"}, {true, "upper row first"}};
    for (const auto& order : orders) {
        Final title;
        const auto upper = [&] { title.Line(200, 83, 370, 102, u"PREPARATION OF PAPERS", 14, 98); };
        const auto lower = [&] { title.Line(190, 92, 380, 116, u"FOR CONFERENCES*", 14, 112); };
        if (order.upperFirst) {
            upper();
            lower();
        } else {
            lower();
            upper();
        }
        title.Make();
        ASSERT_EQ(title.out.size(), 1u) << order.why;
        auto* line = dynamic_cast<CPDFText*>(title.out[0]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetText(), u"PREPARATION OF PAPERS FOR CONFERENCES*") << order.why;
    }

    Final raised; // a smaller run raised at the end of a line, and a line on after it
    raised.Line(0, 100, 100, 110, u"left", 10, 108);
    raised.Line(101, 96, 130, 104, u"sup", 6, 102);
    raised.Line(134, 100, 180, 110, u"after", 10, 108);
    raised.Make();
    ASSERT_EQ(raised.out.size(), 1u);
    EXPECT_EQ(dynamic_cast<CPDFText*>(raised.out[0])->GetText(), u"leftsup after");
}

} // namespace
