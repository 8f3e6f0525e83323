// Table recognition records and driver: ruling lines from paths, their merging, content boxes,
// the line filters and MakeTable's hand-over to the pages.
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdfpath.h"
#include "model/pdftable.h"
#include "rectexpect.h"
#include "tablebuilders.h"

#include <gtest/gtest.h>

namespace {

using layouttest::ExpectRects;
using tabletest::WordPage;

// One step of a test path. Each step carries a single point, even a curve, because NewPath stores
// ops and points as two lists of equal length.
struct Op {
    PathOp op;
    double x, y;
};

// Fills ops and points directly instead of through AddMoveTo and AddLineTo, so a case can hold a
// sequence such as a line with no move before it. The caller owns the returned path.
CPDFPath* NewPath(const std::vector<Op>& ops, const std::string& style = "") {
    auto* path = new CPDFPath(0, false);
    for (const Op& o : ops) {
        path->ops.push_back(o.op);
        path->points.push_back(PathPoint{o.x, o.y});
    }
    path->style = style;
    return path;
}

constexpr PathOp M = kPathMoveTo;
constexpr PathOp L = kPathLineTo;
constexpr PathOp C = kPathCurveTo;

// Near-straight legs still count: going from (200, 100) to (10, 100.5) gives one horizontal rule
// whose ends are swapped so that x1 < x2, each end keeping its own y. A curve also discards what
// came before it, so the valid first leg of that case yields nothing. Clamping comes before the
// length test: -5 .. 0.5 shrinks to 0 .. 0.5 and is dropped, while -5 .. 700 becomes 0 .. 600.
TEST(TableRecords, RulesFromPathWalks) {
    const struct {
        std::vector<Op> ops;
        std::string style;
        std::vector<CPDFRect> h, v;
        const char* why;
    } cases[] = {
        {{{M, 10, 100}, {L, 200, 100}, {L, 200, 300}},
         "",
         {{10, 100, 200, 100}},
         {{200, 100, 200, 300}},
         "an L shape"},
        {{{M, 10, 100}, {L, 200, 100}, {C, 0, 0}}, "", {}, {}, "a curve abandons the path"},
        {{{L, 0.5, 50}}, "", {}, {{0, 0, 0.5, 50}}, "no move: starts at the origin"},
        {{{M, 200, 300}, {L, 200, 100}, {L, 10, 100.5}},
         "",
         {{10, 100.5, 200, 100}},
         {{200, 100, 200, 300}},
         "drawn backwards: ends swapped"},
        {{{M, -5, 50}, {L, 0.5, 50}}, "", {}, {}, "clamped to 0 .. 0.5, too short"},
        {{{M, -5, 50}, {L, 700, 50}}, "", {{0, 50, 600, 50}}, {}, "clamped to the page"},
        {{{M, 10, 0}, {L, 200, 0}}, "", {}, {}, "at the top edge"},
        {{{M, 10, 801}, {L, 200, 801}}, "", {}, {}, "below the page"},
        {{{M, 0, 0}, {L, 30, 30}}, "", {}, {}, "slanted"},
        {{{M, 10, 100}, {L, 200, 100}}, "stroke: #000; fill: #FFFFFF; x", {}, {}, "white fill"},
        {{{M, 10, 100}, {L, 200, 100}},
         "stroke: #000; fill: #ffffff; x",
         {{10, 100, 200, 100}},
         {},
         "the white test is case-sensitive"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CPDFPath> path(NewPath(c.ops, c.style));
        std::vector<CPDFRect> h, v;
        CTableDetector::CollectPathRules(*path, 600, 800, h, v);
        ExpectRects(h, c.h, c.why);
        ExpectRects(v, c.v, c.why);
    }
    // The same segment gives a rule in the cases above, where the constructor's second argument is
    // false; with true it gives none.
    CPDFPath bare(0, true);
    bare.AddMoveTo(10, 100);
    bare.AddLineTo(200, 100);
    std::vector<CPDFRect> h, v;
    CTableDetector::CollectPathRules(bare, 600, 800, h, v);
    EXPECT_TRUE(h.empty());
}

// Runs the merge over one page holding the given lines.
TablePage Merged(const std::vector<CPDFRect>& h, const std::vector<CPDFRect>& v) {
    // The detector starts without pages and gets one finished TablePage, which bypasses path
    // collection. MergeRulingLines reads pages and leaves its result in workPages, so at(0) throws
    // if no page was produced.
    std::vector<CPDFPage*> none;
    CTableDetector detector(none);
    TablePage page;
    page.width = 600;
    page.height = 800;
    page.hLines = h;
    page.vLines = v;
    detector.pages.push_back(page);
    detector.MergeRulingLines();
    return detector.workPages.at(0);
}

// Horizontal pieces tolerate a much wider gap than vertical ones: 55 - 50 = 5 joins and 61 - 50 =
// 11 does not, while vertically 42 - 40 = 2 joins and 2.1 does not. In the first case the piece at
// 100.9 is listed first, yet the merged line lies at y 100, so input order does not decide.
TEST(TableRecords, MergeRulingLines) {
    ExpectRects(Merged({{55, 100.9, 90, 100.9}, {10, 100, 50, 100}}, {}).hLines,
                {{10, 100, 90, 100}}, "gap 5: one line at the first line's y");
    ExpectRects(Merged({{10, 100, 50, 100}, {61, 100.9, 90, 100.9}}, {}).hLines,
                {{10, 100, 50, 100}, {61, 100.9, 90, 100.9}}, "gap 11: two lines");
    // The lines at 100 and 100.5 share a group although the one at 102 is listed between them; 10
    // .. 50 and 30 .. 70 overlap and become 10 .. 70.
    ExpectRects(Merged({{10, 100, 50, 100}, {10, 102, 50, 102}, {30, 100.5, 70, 100.5}}, {}).hLines,
                {{10, 100, 70, 100}, {10, 102, 50, 102}}, "groups by y, overlap joins");
    ExpectRects(Merged({}, {{50, 10, 50, 40}, {50, 42, 50, 80}}).vLines, {{50, 10, 50, 80}},
                "vertical gap 2");
    ExpectRects(Merged({}, {{50, 10, 50, 40}, {50, 42.1, 50, 80}}).vLines,
                {{50, 10, 50, 40}, {50, 42.1, 50, 80}}, "vertical gap 2.1");
}

// Both filters edit workPages in place, so the header checks start from the lines that survived
// the length checks.
TEST(TableRecords, LineFilters) {
    std::vector<CPDFPage*> none;
    CTableDetector detector(none);
    TablePage page;
    page.pageNumber = 4;
    page.width = 1000;
    page.height = 800;
    page.hLines = {{0, 300, 240, 300}, {0, 310, 250, 310}, {0, 62, 500, 62}, {0, 62.1, 500, 62.1}};
    page.vLines = {{5, 100, 5, 119.9}, {6, 100, 6, 120}, {7, 60, 7, 200}, {8, 60.1, 8, 200}};
    detector.workPages.push_back(page);
    // The fraction applies to the page width: 0.25 x 1000 = 250, so a line of 240 goes and one of
    // exactly 250 stays. Vertical lines are held to a length of 20, which is also enough when met
    // exactly.
    detector.DropShortLines(0.25);
    ExpectRects(detector.workPages[0].hLines,
                {{0, 310, 250, 310}, {0, 62, 500, 62}, {0, 62.1, 500, 62.1}}, "short horizontal");
    ExpectRects(detector.workPages[0].vLines,
                {{6, 100, 6, 120}, {7, 60, 7, 200}, {8, 60.1, 8, 200}}, "short vertical");
    // Limits are matched by page number, and the first entry for page 4 wins: a limit of 500 would
    // remove every line here. Horizontal lines need more than 2 below the limit of 60, so 62 goes
    // and 62.1 stays. Vertical lines are judged by their upper end with no such margin: 60 goes,
    // even though that line reaches down to 200, and 60.1 stays.
    detector.headerLimits = {{10.0, 3}, {60.0, 4}, {500.0, 4}};
    detector.DropLinesAboveHeader();
    ExpectRects(detector.workPages[0].hLines, {{0, 310, 250, 310}, {0, 62.1, 500, 62.1}},
                "above the header: horizontal");
    ExpectRects(detector.workPages[0].vLines, {{6, 100, 6, 120}, {8, 60.1, 8, 200}},
                "above the header: vertical");
}

// Null pages are skipped, so detector indexes do not follow the input list: the third entry
// becomes pages[1].
TEST(TableRecords, BuildAndContentBoxes) {
    CPDFPage empty(2, 600, 800);
    CPDFPage full(3, 600, 800);
    full.m_words = {new CPDFWord(0, 50, 60, 70, 80, u"F", 9, 80, u"w")};
    full.m_images = {new CPDFImage(0, 40, 300, 500, 400, 10, 10, 0)};
    // One path more than the limit of 10000, each giving the same vertical line.
    for (int i = 0; i < 10001; ++i) {
        full.m_paths.push_back(new CPDFPath(i, false));
        full.m_paths.back()->AddMoveTo(100, 10);
        full.m_paths.back()->AddLineTo(100, 100);
    }
    // The limit works per direction: this single horizontal rule is kept although the vertical
    // ones are all discarded.
    full.m_paths.push_back(new CPDFPath(0, false));
    full.m_paths.back()->AddMoveTo(10, 100);
    full.m_paths.back()->AddLineTo(300, 100);
    std::vector<CPDFPage*> pages{&empty, nullptr, &full};
    CTableDetector detector(pages);
    ASSERT_EQ(detector.pages.size(), 2u);
    const TablePage& built = detector.pages[1];
    EXPECT_EQ(built.pageNumber, 3);
    EXPECT_TRUE(built.vLines.empty()); // more than 10000: line art, not rules
    EXPECT_EQ(built.hLines.size(), 1u);
    ASSERT_EQ(built.wordLists.size(), 1u);
    // Compares pointers, so the word list must refer to the page's own words in their order, not
    // to copies.
    EXPECT_EQ(built.wordLists[0], full.m_words);
    ASSERT_EQ(built.imageRegions.size(), 1u);
    EXPECT_DOUBLE_EQ(built.imageRegions[0].tableRect.y2, 400);
    detector.ComputeContentBoxes();
    ASSERT_EQ(detector.contentBoxes.size(), 2u);
    // A page without content gets the whole page as its box. On the other page the word gives the
    // top, 60, and the image the other three sides; the horizontal rule starting at x 10 does not
    // widen the box.
    ExpectRects({detector.contentBoxes[0].box, detector.contentBoxes[1].box},
                {{0, 0, 600, 800}, {40, 60, 500, 400}}, "content boxes");
}

} // namespace
