// Ruling lines from the page's paths: the filter, the horizontal runs and their joining.
#include "layout/rulinglines.h"
#include "model/pdfblock.h"
#include "model/pdfline.h"
#include "model/pdfpage.h"
#include "model/pdfpath.h"
#include "model/pdftable.h"
#include "rectexpect.h"

#include <gtest/gtest.h>

namespace {

using layouttest::ExpectRects;

// Gives one operator per point, so curveAt counts operators from 0 and must be below the number of
// points, as nothing checks it here. The curve is written over a finished operator.
CPDFPath* Path(const std::vector<std::pair<double, double>>& points, int curveAt = -1) {
    auto* path = new CPDFPath(0, false);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            path->AddMoveTo(points[i].first, points[i].second);
        else
            path->AddLineTo(points[i].first, points[i].second);
    }
    if (curveAt >= 0)
        path->ops[static_cast<size_t>(curveAt)] = kPathCurveTo;
    return path;
}

// The filter has to run first, since it fills the m_linePaths that the lines are made from. Each
// id must equal the line's place in the result, and horiz must be false although these rules lie
// flat.
std::vector<CPDFRect> Rules(CPDFPage& page) {
    FilterLinePaths(page);
    MakeRulingLines(page.m_linePaths, page.m_rulingLines);
    std::vector<CPDFRect> out;
    for (size_t i = 0; i < page.m_rulingLines.size(); ++i) {
        const CPDFLine* line = page.m_rulingLines[i];
        EXPECT_EQ(line->id, static_cast<int>(i));
        EXPECT_FALSE(line->horiz);
        out.push_back(line->rect);
    }
    return out;
}

using Points = std::vector<std::pair<double, double>>;

// Neighbouring cases enclose the limits: a gap of 112.9 - 100 = 12.9 is joined and keeps the first
// y, 100, while 113 - 100 = 13.0 leaves two rules. A join takes the right end of the later piece,
// so 0 to 300 followed by 50 to 100 shrinks to 0 to 100.
TEST(RulingLines, PathCases) {
    const struct {
        std::vector<Points> paths;
        std::vector<CPDFRect> rules;
        const char* why;
    } cases[] = {
        {{{{0, 100}, {300, 100}}}, {{0, 100, 300, 100}}, "one segment"},
        {{{{0, 100}, {15, 100}}}, {}, "too short"},
        {{{{50, 0}, {50, 300}}}, {}, "vertical"},
        {{{{0, 0}, {30, 30}}}, {}, "slanted"},
        {{{{0, 100}, {100, 100}, {200, 100}}}, {}, "three operators"},
        {{{{0, 100}, {300, 100}, {300, 101}, {0, 101}, {0, 100}}}, {{0, 100, 300, 100}}, "bar"},
        {{{{0, 100}, {300, 100}, {300, 130}, {0, 130}, {0, 100}}}, {}, "a box is no rule"},
        {{{{0, 100}, {100, 100}}, {{112.9, 100.5}, {200, 100.5}}}, {{0, 100, 200, 100}}, "12.9"},
        {{{{0, 100}, {100, 100}}, {{113, 100.5}, {200, 100.5}}},
         {{0, 100, 100, 100}, {113, 100.5, 200, 100.5}},
         "13.0"},
        {{{{0, 100}, {300, 100}}, {{50, 100}, {100, 100}}}, {{0, 100, 100, 100}}, "x2 of the last"},
        {{{{0, 300}, {100, 300}}, {{0, 100}, {100, 100}}},
         {{0, 100, 100, 100}, {0, 300, 100, 300}},
         "top to bottom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CPDFPage page(1, 600, 800);
        for (const Points& p : c.paths)
            page.m_paths.push_back(Path(p));
        ExpectRects(Rules(page), c.rules);
    }
}

TEST(RulingLines, SkippedPaths) {
    CPDFPage page(1, 600, 800);
    // Nothing is added to the first path. The second is the outline that PathCases accepts as a
    // bar, with its third operator turned into a curve, and that alone costs it the line.
    page.m_paths = {new CPDFPath(0, true), Path({{0, 100}, {300, 100}, {300, 101}, {0, 101}, {0, 100}}, 2)};
    EXPECT_TRUE(Rules(page).empty());
    EXPECT_EQ(page.m_linePaths.size(), 2u); // both pass the filter; neither gives a line
}

TEST(RulingLines, TablesAndFormulasClaimTheirPaths) {
    CPDFPage page(1, 600, 800);
    page.m_tables = {new CPDFTable(0, CPDFRect(0, 0, 200, 50)),
                     new CPDFTable(1, CPDFRect(0, 400, 200, 450))};
    auto* formula = new CPDFBlock(0);
    formula->rect = CPDFRect(0, 600, 200, 650);
    page.m_formulas = {formula};
    // The first three paths lie in the first table, the second table and the formula, in that
    // order; the one at y 200 is clear of them all.
    page.m_paths = {Path({{10, 20}, {190, 20}}), Path({{10, 420}, {190, 420}}),
                    Path({{10, 620}, {190, 620}}), Path({{10, 200}, {190, 200}}),
                    // (x, y) + 1.0 lands 2.0 from the table's bottom: still near
                    Path({{10, 51}, {190, 51}}), Path({{10, 53.1}, {190, 53.1}})};
    // Rules come out by rising y, so 53.1 precedes 200 though its path was added last.
    ExpectRects(Rules(page), {{10, 53.1, 190, 53.1}, {10, 200, 190, 200}});
}

} // namespace
