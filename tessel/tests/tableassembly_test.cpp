// Table frames from ruling lines, the table's lines, the filters and the title search, and
// MakeTable's hand-over of the results to the pages.
#include "model/pdfpage.h"
#include "model/pdfpath.h"
#include "model/pdftable.h"
#include "tablebuilders.h"
#include "tables/maketable.h"

#include <gtest/gtest.h>

namespace {

using tabletest::WordPage;

// Runs the assembly over one working page; the lines are horizontal rules from x 100 to 500.
std::vector<TableInfo> Assemble(const WordPage& p, const std::vector<double>& ys) {
    std::vector<CPDFPage*> none;
    CTableDetector detector(none);
    TablePage page = p.page;
    for (double y : ys)
        page.hLines.emplace_back(100, y, 500, y);
    detector.workPages.push_back(page);
    detector.AssembleTables();
    if (detector.pageTables.empty())
        return {};
    EXPECT_EQ(detector.pageTables.size(), 1u);
    return detector.pageTables[0].tables;
}

// Two text columns in the row whose top is y.
void Row(WordPage& p, double y, double size = 9) {
    p.Text(110, y + 5, u"Name", size);
    p.Text(300, y + 5, u"Value", size);
}

TEST(TableAssembly, RowsOfTextBetweenRulesMakeATable) {
    WordPage p(600, 800, 2);
    p.Text(110, 80, u"表1 统计");
    Row(p, 100);
    Row(p, 120);
    const std::vector<TableInfo> tables = Assemble(p, {100, 120, 140});
    ASSERT_EQ(tables.size(), 1u);
    const TableInfo& t = tables[0];
    EXPECT_DOUBLE_EQ(t.tableRect.y1, 100);
    EXPECT_DOUBLE_EQ(t.tableRect.y2, 140);
    EXPECT_EQ(t.titleCh, u"表1 统计");
    ASSERT_EQ(t.hLines.size(), 3u);
    for (const TableLine& line : t.hLines)
        EXPECT_EQ(line.type, kTableLineFrame);
    // The frame's edges are drawn lines; the gap between the columns gives an inferred one.
    ASSERT_EQ(t.vLines.size(), 3u);
    EXPECT_DOUBLE_EQ(t.vLines[0].rect.x1, 100);
    EXPECT_EQ(t.vLines[1].type, kTableLineInferred);
    EXPECT_GT(t.vLines[1].rect.x1, 135);
    EXPECT_LT(t.vLines[1].rect.x1, 300);
    EXPECT_DOUBLE_EQ(t.vLines[2].rect.x1, 500);

    WordPage empty(600, 800, 2);
    empty.Text(110, 80, u"表1 统计");
    EXPECT_TRUE(Assemble(empty, {100, 120, 140}).empty());
}

TEST(TableAssembly, BandsThatCloseOrAbandonAFrame) {
    {
        // A caption in the third band ends the frame at the line above it.
        WordPage p(600, 300, 2);
        Row(p, 100);
        Row(p, 120);
        p.Text(110, 145, u"表2 下一个");
        const std::vector<TableInfo> tables = Assemble(p, {100, 120, 140, 160});
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_DOUBLE_EQ(tables[0].tableRect.y2, 140);
    }
    {
        // Large type in the second band abandons the frame; the next one starts below it.
        WordPage p(600, 300, 2);
        Row(p, 100);
        p.Text(110, 124, u"BIG HEADING", 16);
        p.Text(300, 125, u"Value");
        Row(p, 140);
        const std::vector<TableInfo> tables = Assemble(p, {100, 120, 140, 160});
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_DOUBLE_EQ(tables[0].tableRect.y1, 140);
        EXPECT_DOUBLE_EQ(tables[0].tableRect.y2, 160);
    }
    {
        // A tall band of one column closes the frame only from the third band on.
        WordPage p(600, 800, 2);
        p.Text(110, 80, u"表1 统计");
        Row(p, 100);
        p.Text(110, 160, u"a single column of running text");
        Row(p, 215);
        Row(p, 235);
        const std::vector<TableInfo> first = Assemble(p, {100, 120, 215, 235, 255});
        ASSERT_EQ(first.size(), 1u);
        EXPECT_DOUBLE_EQ(first[0].tableRect.y2, 255); // the tall band is the second: kept
        const std::vector<TableInfo> later = Assemble(p, {60, 100, 120, 215, 235, 255});
        ASSERT_FALSE(later.empty());
        EXPECT_DOUBLE_EQ(later[0].tableRect.y2, 120); // now the third: it closes the frame
    }
}

// The blank-separated words of a line, 5 units a character and a blank, in 9-point type.
void Words(WordPage& p, double x, double y, const std::u16string& line) {
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(u' ', start);
        if (end == std::u16string::npos)
            end = line.size();
        if (end > start)
            p.Text(x + 5.0 * static_cast<double>(start), y, line.substr(start, end - start));
        start = end + 1;
    }
}

TEST(TableAssembly, FramedTextIsNoTable) {
    const std::vector<std::u16string> code{u"\\documentclass{article}", u"\\begin{document}",
                                           u"  Hello, world! and so on", u"\\end{document}"};
    const struct {
        std::vector<double> rules;
        bool codeBelow;    // a second framed block under a sentence
        bool cellsInFrame; // a row of cells under the code in the first frame
        size_t tables;
        const char* why;
    } cases[] = {
        {{100, 160}, false, false, 0, "a framed code block"},
        {{100, 160, 175, 235}, true, false, 0, "two framed blocks with a sentence between"},
        {{100, 175}, false, true, 1, "a frame whose last row stands in cells"},
    };
    for (const auto& c : cases) {
        WordPage p(600, 800, 2);
        for (size_t k = 0; k < code.size(); ++k)
            Words(p, 110, 105 + 12.0 * static_cast<double>(k), code[k]);
        if (c.cellsInFrame)
            Row(p, 155);
        if (c.codeBelow) {
            Words(p, 100, 164, u"The second example adds a title before the text.");
            for (size_t k = 0; k < code.size(); ++k)
                Words(p, 110, 180 + 12.0 * static_cast<double>(k), code[k]);
        }
        EXPECT_EQ(Assemble(p, c.rules).size(), c.tables) << c.why;
    }
}

TEST(TableAssembly, FrontMatterOnTheFirstPageIsNoTable) {
    WordPage p(600, 300, 1);
    p.Text(110, 105, u"摘要 本文研究");
    p.Text(300, 105, u"Value");
    Row(p, 120);
    EXPECT_TRUE(Assemble(p, {100, 120, 140}).empty());
    p.page.pageNumber = 2;
    EXPECT_EQ(Assemble(p, {100, 120, 140}).size(), 1u);
}

TEST(TableLines, RowsAreDividedOnlyWhenTall) {
    WordPage p(600, 800, 2);
    const std::vector<CPDFRect> two{{100, 100, 500, 100}, {100, 130, 500, 130}};
    TableInfo t;
    p.Text(110, 105, u"a");
    p.Text(110, 118, u"b");
    CTableDetector::BuildTableLines(p.page, two, 0, 1, t);
    EXPECT_EQ(t.hLines.size(), 2u); // 30 high: not searched
    const std::vector<CPDFRect> tall{{100, 100, 500, 100}, {100, 150, 500, 150}};
    p.Text(110, 135, u"c");
    CTableDetector::BuildTableLines(p.page, tall, 0, 1, t);
    ASSERT_EQ(t.hLines.size(), 4u); // two gaps between the three text lines
    EXPECT_EQ(t.hLines[1].type, kTableLineInferred);
    EXPECT_EQ(t.hLines[2].type, kTableLineInferred);
    EXPECT_EQ(t.hLines[3].type, kTableLineFrame);
    // The first row of a frame of four lines is never divided, whatever its height.
    const std::vector<CPDFRect> four{
        {100, 100, 500, 100}, {100, 150, 500, 150}, {100, 170, 500, 170}, {100, 190, 500, 190}};
    CTableDetector::BuildTableLines(p.page, four, 0, 3, t);
    EXPECT_EQ(t.hLines.size(), 4u);
}

TEST(TableLines, DoubledLines) {
    WordPage p;
    const std::vector<CPDFRect> lines{{0, 100, 400, 100}, {0, 102, 400, 102}, {0, 130, 400, 130},
                                      {0, 132, 400, 132}, {0, 160, 400, 160}, {0, 162, 400, 162}};
    std::vector<CPDFRect> out;
    p.Text(10, 131, u"x"); // a word between 130 and 132 keeps the upper of them
    CTableDetector::DropDoubledLines(p.page, lines, 0, 5, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_DOUBLE_EQ(out[0].y1, 100); // the first line is never dropped
    EXPECT_DOUBLE_EQ(out[1].y1, 102);
    EXPECT_DOUBLE_EQ(out[2].y1, 130);
    EXPECT_DOUBLE_EQ(out[3].y1, 132);
    EXPECT_DOUBLE_EQ(out[4].y1, 162); // 160 dropped, 162 last
    CTableDetector::DropDoubledLines(p.page, lines, 3, 2, out);
    EXPECT_TRUE(out.empty());
}

TEST(TableLines, EmptyColumnLosesItsLeftLine) {
    WordPage p;
    p.page.vLines = {{200, 100, 200, 200}, {300, 100, 300, 200}};
    p.Text(110, 110, u"left");
    p.Text(310, 110, u"right");
    TableInfo t;
    const std::vector<CPDFRect> g{{100, 100, 400, 100}, {100, 200, 400, 200}};
    CTableDetector::BuildTableLines(p.page, g, 0, 1, t);
    std::vector<double> xs;
    for (const TableLine& line : t.vLines)
        if (line.type == kTableLineFrame)
            xs.push_back(line.rect.x1);
    EXPECT_EQ(xs, (std::vector<double>{100, 300, 400}));
}

TEST(TableLines, CloseVerticalLines) {
    WordPage p;
    const auto V = [](double x, int32_t type) { return TableLine{CPDFRect(x, 100, x, 200), type}; };
    const struct {
        std::vector<TableLine> in;
        std::vector<double> out;
        const char* why;
    } cases[] = {
        {{V(100, 1), V(110, 2), V(300, 1)}, {100, 300}, "drawn then inferred"},
        {{V(100, 2), V(110, 1), V(300, 1)}, {110, 300}, "inferred then drawn"},
        {{V(100, 1), V(110, 1)}, {100, 110}, "two drawn"},
    };
    for (const auto& c : cases) {
        TableInfo t;
        t.vLines = c.in;
        CTableDetector::ResolveCloseVerticalLines(p.page, t);
        std::vector<double> xs;
        for (const TableLine& line : t.vLines)
            xs.push_back(line.rect.x1);
        EXPECT_EQ(xs, c.out) << c.why;
    }
    // Two inferred lines: the one with more room on its side of the words stays.
    p.Add(112, 150, 125, 160, u"w");
    TableInfo t;
    t.vLines = {V(100, 2), V(110, 2), V(400, 1)};
    CTableDetector::ResolveCloseVerticalLines(p.page, t);
    ASSERT_EQ(t.vLines.size(), 2u);
    EXPECT_DOUBLE_EQ(t.vLines[0].rect.x1, 110);
}

TableInfo Table(double x1, double y1, double x2, double y2) {
    TableInfo t;
    t.tableRect = CPDFRect(x1, y1, x2, y2);
    t.titleCh = u"stale";
    return t;
}

std::vector<double> Lefts(const std::vector<TableInfo>& tables) {
    std::vector<double> xs;
    for (const TableInfo& t : tables) {
        xs.push_back(t.tableRect.x1);
        EXPECT_TRUE(t.titleCh.empty()); // survivors are copied without titles
    }
    return xs;
}

TEST(TableFilters, NestedCrowdedAndImageTables) {
    std::vector<TableInfo> out;
    CTableDetector::DropNestedTables({Table(0, 0, 100, 100), Table(10, 10, 101, 90)}, out);
    EXPECT_EQ(Lefts(out), (std::vector<double>{0})); // 1.0 past the edge still counts inside
    CTableDetector::DropNestedTables({Table(0, 0, 100, 100), Table(0.5, 0, 100, 100.5)}, out);
    EXPECT_TRUE(out.empty()); // the same rectangle twice: both go
    CTableDetector::DropNestedTables(
        {Table(0, 0, 100, 100), Table(90, 90, 200, 200), Table(-50, 90, 10, 200)}, out);
    EXPECT_EQ(Lefts(out), (std::vector<double>{90, -50})); // the first meets two others
    CTableDetector::DropNestedTables({Table(0, 0, 100, 100), Table(90, 90, 200, 200)}, out);
    EXPECT_EQ(out.size(), 2u);

    TableCaption image;
    image.tableRect = CPDFRect(0, 0, 100, 100);
    CTableDetector::DropImageTables(
        {Table(-10, -10, 110, 110), Table(0, 0, 40, 100), Table(0, 0, 60, 100)}, {image}, out);
    EXPECT_EQ(out.size(), 1u); // 40 % of the image stays, all of it or 60 % goes
    EXPECT_DOUBLE_EQ(out[0].tableRect.x2, 40);
}

// The titles found for a table at the given top of a page with the given text lines.
TableInfo Titled(const std::vector<std::pair<double, std::u16string>>& lines, double top) {
    std::vector<CPDFPage*> none;
    CTableDetector detector(none);
    WordPage p(600, 842, 5);
    for (const auto& line : lines)
        p.Text(100, line.first, line.second);
    detector.workPages.push_back(p.page);
    PageTables entry;
    entry.pageNumber = 5;
    entry.tables.push_back(Table(80, top, 500, top + 15));
    entry.tables[0].titleCh.clear();
    detector.FindTableTitles(entry);
    return entry.tables[0];
}

TEST(TableFilters, TitlesAboveTheTable) {
    const TableInfo near = Titled({{200, u"表1 各地区"}, {212, u"统计数据"}}, 230);
    EXPECT_EQ(near.titleCh, u"表1 各地区统计数据");
    EXPECT_DOUBLE_EQ(near.titleChRect.y1, 200);
    EXPECT_DOUBLE_EQ(near.titleChRect.y2, 221);
    EXPECT_TRUE(near.titleEn.empty());
    // 100 below the title on a page 842 high: too far, unless an English title was found too.
    EXPECT_TRUE(Titled({{200, u"表1 各地区"}}, 309).titleCh.empty());
    EXPECT_TRUE(Titled({{200, u"表1 各地区"}}, 309).titleChRect.y2 == 0);
    const TableInfo both = Titled({{200, u"表1 各地区"}, {290, u"Table 1 Regions"}}, 309);
    EXPECT_EQ(both.titleCh, u"表1 各地区");
    EXPECT_EQ(both.titleEn, u"Table 1 Regions");
    // A later cue of the same language replaces the earlier title; appending stops at the
    // other language's cue.
    const TableInfo later = Titled(
        {{150, u"Table 1 Old"}, {170, u"Table 2 New"}, {182, u"continued"}, {194, u"表2 新"}}, 210);
    EXPECT_EQ(later.titleEn, u"Table 2 Newcontinued");
    EXPECT_EQ(later.titleCh, u"表2 新");
    // Without a cue, the line just above may end with "表", not with "表:".
    EXPECT_EQ(Titled({{200, u"分类表"}}, 215).titleCh, u"分类表");
    EXPECT_TRUE(Titled({{200, u"汇总表:"}}, 215).titleCh.empty());

    PageTables small;
    small.tables = {Table(0, 0, 180, 40), Table(0, 0, 180, 40)};
    small.tables[1].titleCh.clear();
    CTableDetector::DropSmallUntitledTables(small, 600, 800);
    ASSERT_EQ(small.tables.size(), 1u);
    EXPECT_EQ(small.tables[0].titleCh, u"stale");
}

CPDFPath* Rule(double x1, double y, double x2) {
    auto* path = new CPDFPath(0, false);
    path->AddMoveTo(x1, y);
    path->AddLineTo(x2, y);
    return path;
}

TEST(MakeTable, TablesGoToEveryPageOfTheirNumber) {
    CPDFPage page(3, 600, 800);
    CPDFPage twin(3, 600, 800);
    std::vector<CPDFPage*> pages{&page, &twin};
    const auto word = [&](double x, double y, const std::u16string& text) {
        page.m_words.push_back(new CPDFWord(0, x, y, x + 5.0 * static_cast<double>(text.size()),
                                            y + 9, u"F", 9, y + 9, text));
    };
    word(100, 40, u"Running text at the top");
    word(110, 80, u"Table 1 Firsts");
    word(110, 260, u"表2 第二");
    for (double top : {100.0, 300.0}) {
        for (double y : {top, top + 20, top + 40})
            page.m_paths.push_back(Rule(100, y, 500));
        word(110, top + 5, u"Name");
        word(300, top + 5, u"Value");
        word(110, top + 25, u"Name");
        word(300, top + 25, u"Value");
    }
    MakeTable(pages);
    EXPECT_DOUBLE_EQ(page.m_headerLimit, 40); // no title type: the content top
    ASSERT_EQ(page.m_tables.size(), 2u);
    const CPDFTable& first = *page.m_tables[0];
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.titleEn, u"Table 1 Firsts");
    EXPECT_TRUE(first.titleCh.empty());
    EXPECT_DOUBLE_EQ(first.tableRect.y1, 100);
    EXPECT_DOUBLE_EQ(first.rect.y1, 80); // the element covers its English title too
    EXPECT_DOUBLE_EQ(first.rect.y2, 140);
    EXPECT_EQ(page.m_tables[1]->id, 1);
    EXPECT_EQ(page.m_tables[1]->titleCh, u"表2 第二");
    EXPECT_EQ(page.m_tables[1]->hLines.size(), 3u);
    EXPECT_TRUE(page.m_tables[1]->words.empty());
    EXPECT_EQ(twin.m_tables.size(), 2u); // a page of the same number gets them as well
}

} // namespace
