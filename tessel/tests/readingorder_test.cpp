// Reading order: column blocks, the bases, gap lines and the ordering of the bases.
#include "layout/baseorder.h"
#include "layout/columnblocks.h"
#include "layout/textarea.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfline.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "model/pdfword.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CPDFBlock* NewBlock(double x1, double y1, double x2, double y2, int32_t id = 0) {
    auto* block = new CPDFBlock(id);
    block->rect = CPDFRect(x1, y1, x2, y2);
    return block;
}

// Owns the elements of a synthetic case and the column blocks made from them.
struct Columns {
    std::vector<std::unique_ptr<CPDFBase>> owned;
    std::vector<CPDFBase*> elements;
    std::vector<CPDFBlock*> columns;
    std::vector<CPDFTable*> tables;
    std::vector<CPDFImage*> images;
    ~Columns() {
        for (auto* p : columns)
            delete p;
        for (auto* p : images)
            delete p;
    }
    void Add(const CPDFRect& r) {
        owned.emplace_back(NewBlock(r.x1, r.y1, r.x2, r.y2));
        elements.push_back(owned.back().get());
    }
    size_t SideBySide() {
        JoinSideBySide(elements, columns, tables, images);
        return columns.size();
    }
};

TEST(ReadingOrder, JoinSideBySideCases) {
    const struct {
        std::vector<CPDFRect> elements;
        std::vector<CPDFRect> images;
        size_t columns;
        const char* why;
    } cases[] = {
        {{{0, 100, 200, 112}, {203, 100, 300, 112}}, {}, 1, "gap of 3"},
        {{{0, 100, 200, 112}, {206, 100, 300, 112}}, {}, 2, "gap of 6"},
        {{{0, 100, 200, 112}, {150, 100, 300, 112}}, {}, 2, "overlap of 50"},
        {{{102, 100, 200, 112}, {0, 100, 100, 160}}, {}, 1, "the tall one joins a low group"},
        {{{0, 100, 100, 160}, {102, 100, 200, 112}}, {}, 2, "a tall group takes nobody"},
        {{{0, 100, 100, 112}, {100.5, 100, 550.5, 112}}, {}, 1, "wide, edge to edge"},
        {{{0, 100, 100, 112}, {102, 100, 552, 112}}, {}, 2, "wide, 2.0 off"},
        {{{0, 100, 100, 112}, {103, 116, 200, 126}}, {}, 1, "vertical gap of 4"},
        {{{0, 100, 100, 130}, {103, 100, 200, 130}}, {{180, 110, 300, 120}}, 1, "thin image"},
        {{{0, 100, 100, 130}, {103, 100, 200, 130}}, {{180, 110, 300, 125}}, 2, "20 x 15 image"},
        {{{0, 1100, 200, 1112}, {203, 1100, 300, 1112}}, {}, 1, "gap of 3, 1,100 down the page"},
        {{{1000, 100, 1200, 112}, {960, 100, 995, 112}}, {}, 2, "gap of 5 on the left, past 999"},
    };
    for (const auto& c : cases) {
        Columns k;
        for (const CPDFRect& r : c.elements)
            k.Add(r);
        for (const CPDFRect& r : c.images)
            k.images.push_back(new CPDFImage(0, r.x1, r.y1, r.x2, r.y2, 1, 1, 0));
        EXPECT_EQ(k.SideBySide(), c.columns) << c.why;
        EXPECT_EQ(k.columns[0]->id, 0);
    }
}

TEST(ReadingOrder, JoinOverlappingScansForwardOnce) {
    const CPDFRect a(0, 0, 100, 50), b(90, 40, 200, 90), c(190, 80, 300, 120);
    for (const bool bFirst : {true, false}) {
        std::vector<CPDFBlock*> columns{NewBlock(a.x1, a.y1, a.x2, a.y2)};
        for (const CPDFRect& r : bFirst ? std::vector<CPDFRect>{b, c} : std::vector<CPDFRect>{c, b})
            columns.push_back(NewBlock(r.x1, r.y1, r.x2, r.y2));
        JoinOverlapping(columns, {}, {});
        // C meets A's group only once B has grown it.
        ASSERT_EQ(columns.size(), bFirst ? 1u : 2u);
        EXPECT_DOUBLE_EQ(columns[0]->rect.x2, bFirst ? 300 : 200);
        for (CPDFBlock* block : columns)
            delete block;
    }
    std::vector<CPDFBlock*> tall{NewBlock(0, 0, 100, 50), NewBlock(50, 0, 150, 101)};
    JoinOverlapping(tall, {}, {});
    EXPECT_EQ(tall.size(), 2u); // a candidate taller than 100 joins nothing
    for (CPDFBlock* block : tall)
        delete block;
}

TEST(ReadingOrder, GetBaseFiltersImagesAndContainedLines) {
    for (const bool withWords : {true, false}) {
        CPDFPage page(1, 600, 900);
        if (withWords)
            page.m_words.push_back(new CPDFWord(0, 0, 0, 1, 1, u"F", 1, 1, u"w"));
        page.m_columnBlocks = {NewBlock(0, 0, 100, 50)};
        page.m_tables = {new CPDFTable(0, CPDFRect(0, 100, 300, 200))};
        page.m_images = {new CPDFImage(0, 0, 0, 600, 900, 1, 1, 0),
                         new CPDFImage(0, 0, 300, 40, 319, 1, 1, 1),
                         new CPDFImage(0, 0, 400, 40, 420, 1, 1, 2)};
        page.m_rulingLines = {new CPDFLine(0, 0, 100, 300, 100, false), // on the table's border
                              new CPDFLine(1, 0, 500, 300, 500, false),
                              new CPDFLine(2, 10, 500, 200, 500, false)}; // inside the one before
        page.GetBase();
        std::vector<CPDFBase*> expected{page.m_columnBlocks[0], page.m_tables[0]};
        if (!withWords)
            expected.push_back(page.m_images[0]);
        expected.push_back(page.m_images[2]);
        if (withWords) // else the page-size picture holds it
            expected.push_back(page.m_rulingLines[1]);
        EXPECT_EQ(page.m_base, expected);
        for (size_t i = 0; i < page.m_base.size(); ++i)
            EXPECT_EQ(page.m_base[i]->id, static_cast<int>(i));
        EXPECT_EQ(page.m_rulingLines[0]->id, 0); // left out: keeps its id
    }
}

std::vector<CPDFRect> Gaps(int pageNumber, const std::vector<CPDFRect>& rects, double bottom) {
    std::vector<std::unique_ptr<CPDFBase>> owned;
    std::vector<CPDFBase*> bases;
    CPDFRect bound = rects.empty() ? CPDFRect() : rects[0];
    for (const CPDFRect& r : rects) {
        owned.emplace_back(NewBlock(r.x1, r.y1, r.x2, r.y2));
        bases.push_back(owned.back().get());
        bound.Union(r);
    }
    std::vector<CPDFLine*> out;
    MakeGapLines(pageNumber, bound, bottom, bases, out);
    std::vector<CPDFRect> rectsOut;
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i]->id, static_cast<int>(i));
        EXPECT_FALSE(out[i]->horiz);
        rectsOut.push_back(out[i]->rect);
        delete out[i];
    }
    return rectsOut;
}

TEST(ReadingOrder, GapLineThresholds) {
    const std::vector<CPDFRect> eleven{{0, 0, 100, 99}, {0, 111, 100, 200}};  // rows 100..110
    const std::vector<CPDFRect> twelve{{0, 0, 100, 99}, {0, 112, 100, 200}};  // rows 100..111
    EXPECT_EQ(Gaps(0, eleven, 800).size(), 1u);
    EXPECT_EQ(Gaps(1, eleven, 800).size(), 0u);
    EXPECT_EQ(Gaps(1, twelve, 800).size(), 1u);
    const std::vector<CPDFRect> band = Gaps(1, {{10.4, 0, 300.6, 99}, {0, 121, 100, 200}}, 800);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_DOUBLE_EQ(band[0].x1, 0);
    EXPECT_DOUBLE_EQ(band[0].y1, 101);
    EXPECT_DOUBLE_EQ(band[0].x2, 301);
    EXPECT_DOUBLE_EQ(band[0].y2, 120);
    EXPECT_TRUE(Gaps(0, {}, 800).empty());
    // A narrow base leaves its rows empty.
    EXPECT_EQ(Gaps(1, {{0, 0, 100, 99}, {0, 100, 0.4, 120}, {0, 121, 100, 200}}, 800).size(), 1u);
}

TEST(ReadingOrder, GapProfileStopsAtThePageBottom) {
    // One element ten million units below the page: the profile still ends at the page.
    const std::vector<CPDFRect> gaps = Gaps(1, {{0, 0, 100, 50}, {0, 9.99e6, 100, 1e7}}, 200);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_DOUBLE_EQ(gaps[0].y1, 52);
    EXPECT_DOUBLE_EQ(gaps[0].y2, 200);
}

// Bases with ids in the order given, ordered; returns the ids in reading order.
std::vector<int> Order(const std::vector<CPDFRect>& rects, std::vector<int> ids = {}) {
    std::vector<std::unique_ptr<CPDFBase>> owned;
    std::vector<CPDFBase*> bases;
    for (size_t i = 0; i < rects.size(); ++i) {
        const CPDFRect& r = rects[i];
        owned.emplace_back(NewBlock(r.x1, r.y1, r.x2, r.y2, ids.empty() ? static_cast<int>(i) : ids[i]));
        bases.push_back(owned.back().get());
    }
    std::vector<CPDFBase*> out;
    OrderBases(bases, out);
    std::vector<int> order;
    for (const CPDFBase* b : out)
        order.push_back(b->id);
    return order;
}

TEST(ReadingOrder, OrderBasesRules) {
    EXPECT_TRUE(Order({}).empty());
    // Two columns under a spanning title (collected last).
    EXPECT_EQ(Order({{50, 100, 290, 200}, {50, 210, 290, 300}, {310, 100, 550, 200},
                     {310, 210, 550, 300}, {50, 50, 550, 70}}),
              (std::vector<int>{4, 0, 1, 2, 3}));
    // One column stacked top to bottom, collected in another order.
    EXPECT_EQ(Order({{0, 200, 100, 250}, {10, 0, 110, 50}, {0, 100, 100, 150}}),
              (std::vector<int>{1, 2, 0}));
    // Equal tops that overlap precede each other: the greater id goes first.
    EXPECT_EQ(Order({{0, 0, 100, 50}, {50, 0, 150, 50}}), (std::vector<int>{1, 0}));
    // Everyone has two predecessors: ascending id.
    EXPECT_EQ(Order({{0, 0, 100, 50}, {10, 0, 110, 50}, {20, 0, 120, 50}}, {2, 0, 1}),
              (std::vector<int>{0, 1, 2}));
    // A tall base that starts at the top of the page bridges the gap between two blocks far
    // below its top, so neither block follows the other: ascending id under it.
    EXPECT_EQ(Order({{100, 0, 300, 400}, {0, 300, 150, 350}, {250, 310, 400, 360}}, {0, 2, 1}),
              (std::vector<int>{0, 1, 2}));
    // A centred title of two lines above a short head at the left margin, too close for a gap
    // line, and the abstract under it: the title first, whatever the ids.
    const std::vector<CPDFRect> titlePage{
        {150, 70, 450, 95}, {170, 94, 430, 119}, {54, 117, 110, 130}, {54, 132, 540, 160}};
    EXPECT_EQ(Order(titlePage, {2, 3, 0, 1}), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(Order(titlePage, {3, 2, 1, 0}), (std::vector<int>{3, 2, 1, 0}));
    // Two columns, the left one in two blocks: its lower block still precedes the right column.
    EXPECT_EQ(Order({{310, 100, 550, 300}, {50, 100, 290, 250}, {50, 260, 290, 500}}),
              (std::vector<int>{1, 2, 0}));
    // Two columns, the left one starting 50 pt lower than the right one's first block: left to
    // right all the same, also when the left column is one block or starts with a short head,
    // when the columns differ in width, and when a line of the right column reaches into the
    // margin (the block holding it reaching to the page's edge, or a block of its own).
    const std::vector<std::vector<CPDFRect>> offsetColumns{
        {{310, 100, 550, 140}, {310, 150, 550, 700}, {50, 150, 290, 700}},
        {{310, 100, 550, 140}, {310, 150, 550, 700}, {50, 150, 290, 162}, {50, 170, 290, 700}},
        {{310, 100, 550, 140}, {310, 150, 550, 700}, {50, 150, 120, 162}, {50, 170, 290, 700}},
        {{285, 100, 550, 140}, {285, 150, 550, 700}, {50, 150, 265, 700}},
        {{335, 100, 550, 140}, {335, 150, 550, 700}, {50, 150, 315, 700}},
        {{310, 100, 550, 140}, {310, 150, 590, 700}, {50, 150, 290, 700}},
        {{310, 100, 590, 140}, {310, 150, 550, 700}, {50, 150, 290, 700}},
    };
    for (const std::vector<CPDFRect>& page : offsetColumns) {
        std::vector<int> leftFirst;
        for (size_t k = 2; k < page.size(); ++k)
            leftFirst.push_back(int(k));
        leftFirst.push_back(0);
        leftFirst.push_back(1);
        EXPECT_EQ(Order(page), leftFirst);
    }
    EXPECT_EQ(Order({{310, 100, 550, 140}, {310, 150, 550, 690}, {310, 690, 590, 702},
                     {50, 150, 290, 700}}),
              (std::vector<int>{3, 0, 1, 2}));
    // A centred title across two columns just above a short head at the top of the left
    // column, the right column level with the head: title, head, left column, right column.
    EXPECT_EQ(Order({{150, 60, 445, 110}, {50, 121, 97, 135}, {50, 151, 285, 465},
                     {310, 121, 545, 459}},
                    {3, 0, 1, 2}),
              (std::vector<int>{3, 0, 1, 2}));
    // A thesis page's body in two blocks (split where notes in the left margin were drawn)
    // and the notes beside the second: the body first. A side head level with the second
    // block's first line still goes before it.
    EXPECT_EQ(Order({{90, 100, 500, 210}, {90, 212, 500, 706}, {25, 389, 82, 420}}),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Order({{90, 100, 500, 210}, {90, 212, 500, 706}, {25, 213, 82, 226}}),
              (std::vector<int>{0, 2, 1}));
}

TEST(ReadingOrder, TextAreaOfPageShapes) {
    using Gutters = std::vector<std::pair<double, double>>;
    const struct {
        std::vector<CPDFRect> bases;
        double left, right;
        Gutters gutters;
        const char* why;
    } cases[] = {
        {{{50, 150, 285, 700}, {310, 100, 545, 140}, {310, 150, 545, 700}},
         50, 545, {{285, 310}}, "two columns"},
        {{{50, 150, 285, 700}, {310, 100, 545, 140}, {310, 150, 545, 690}, {310, 690, 590, 702}},
         50, 545, {{285, 310}}, "a line of its own reaching the page's edge"},
        {{{150, 60, 445, 110}, {50, 121, 97, 135}, {50, 151, 285, 465}, {310, 121, 545, 459}},
         50, 545, {{285, 310}}, "a title across the gutter"},
        {{{90, 100, 500, 706}, {25, 389, 82, 420}}, 90, 500, {}, "notes in the margin"},
        {{{150, 70, 450, 95}, {54, 97, 110, 110}}, 54, 450, {}, "a head under a title, not beside"},
        {{{54, 100, 540, 150}, {54, 160, 250, 700}, {300, 160, 540, 700}},
         54, 540, {{250, 300}}, "columns under a paragraph across"},
        {{{54, 100, 540, 300}, {54, 310, 250, 400}, {300, 310, 540, 400}},
         54, 540, {}, "short columns under a tall paragraph across"},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<CPDFBase>> owned;
        std::vector<CPDFBase*> bases;
        for (const CPDFRect& r : c.bases) {
            owned.emplace_back(NewBlock(r.x1, r.y1, r.x2, r.y2));
            bases.push_back(owned.back().get());
        }
        owned.emplace_back(new CPDFLine(0, 0, 720, 595, 780, false)); // a gap line: left out
        bases.push_back(owned.back().get());
        const TextArea area = FindTextArea(bases);
        EXPECT_DOUBLE_EQ(area.left, c.left) << c.why;
        EXPECT_DOUBLE_EQ(area.right, c.right) << c.why;
        EXPECT_EQ(area.gutters, c.gutters) << c.why;
    }

    TextArea columns;
    columns.left = 50;
    columns.right = 545;
    columns.gutters = {{285, 310}};
    EXPECT_TRUE(columns.IsCentredAcross({150, 60, 445, 110}));
    EXPECT_FALSE(columns.IsCentredAcross({285, 100, 545, 140})); // a wider right column's head
    EXPECT_FALSE(columns.IsCentredAcross({100, 60, 320, 110})); // across, but off the middle
    EXPECT_FALSE(columns.IsCentredAcross({290, 60, 305, 110})); // centred, not across
    TextArea single = columns;
    single.gutters.clear();
    EXPECT_TRUE(single.IsCentredAcross({290, 60, 305, 110}));
    EXPECT_TRUE(single.IsInLeftMargin({5, 300, 50, 340}));
    EXPECT_FALSE(single.IsInLeftMargin({5, 300, 52, 340})); // reaches into the area
    single.left = 225;                                       // a short narrow column at its left:
    EXPECT_FALSE(single.IsInLeftMargin({50, 150, 200, 250})); // wider than a third of the area
    EXPECT_TRUE(FindTextArea({}).gutters.empty());
}

TEST(ReadingOrder, IsLeftOfInBandCases) {
    const auto base = [](double x1, double y1, double x2, double y2) {
        return std::unique_ptr<CPDFBlock>(NewBlock(x1, y1, x2, y2));
    };
    auto a = base(0, 100, 100, 150);
    auto b = base(200, 120, 300, 200);
    auto c = base(50, 160, 250, 170); // bridges the gap between a and b
    EXPECT_TRUE(IsLeftOfInBand(a.get(), b.get(), {a.get(), b.get()}));
    EXPECT_FALSE(IsLeftOfInBand(a.get(), b.get(), {a.get(), b.get(), c.get()}));
    auto narrow = base(50, 160, 200, 170); // ends where b starts
    EXPECT_TRUE(IsLeftOfInBand(a.get(), b.get(), {a.get(), b.get(), narrow.get()}));

    // A head under a centred title, at its left: read after it, unless the head's column goes
    // on up beside the title (then the title heads the next column).
    auto title = base(150, 70, 450, 95);
    auto head = base(54, 97, 110, 110);
    auto beside = base(54, 60, 120, 92);
    EXPECT_FALSE(IsLeftOfInBand(head.get(), title.get(), {title.get(), head.get()}));
    EXPECT_TRUE(IsLeftOfInBand(head.get(), title.get(), {beside.get(), title.get(), head.get()}));

    auto row = base(0, 0, 100, 20);
    auto reach3 = base(97, 0, 150, 20);
    auto reach5 = base(95, 0, 150, 20);
    EXPECT_TRUE(IsLeftOfInBand(row.get(), reach3.get(), {}));
    EXPECT_FALSE(IsLeftOfInBand(reach3.get(), row.get(), {})); // centre rule
    EXPECT_FALSE(IsLeftOfInBand(row.get(), reach5.get(), {}));

    auto over = base(0, 0, 100, 50);
    auto past = base(95, 10, 200, 60); // starts inside and reaches past by a 5.0 strip
    EXPECT_FALSE(IsAboveInColumn(past.get(), over.get()));
    EXPECT_TRUE(IsAboveInColumn(over.get(), past.get()));
}

} // namespace
