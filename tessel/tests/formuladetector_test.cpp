// Formula recognition: runs, classification, region growing, merging, padding, results and the
// formula blocks handed to the pages.
#include "model/pdfblock.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "model/pdfword.h"
#include "tables/formuladetector.h"
#include "tables/makeformula.h"

#include <gtest/gtest.h>

namespace {

// A run of 10-unit high text.
std::unique_ptr<FormulaItem> Item(const std::u16string& text, double x1, double y1, double x2,
                                  int kind = kRunPlain, int32_t page = 1, double height = 10) {
    // Only the top is given; the bottom follows from the height, so a run at 50 ends at 60 and the
    // gaps in the cases below are counted from there. The shared font matters too, because caption
    // continuation compares fonts.
    auto item = std::make_unique<FormulaItem>();
    item->page = page;
    item->kind = kind;
    item->text = text;
    item->rect = CPDFRect(x1, y1, x2, y1 + height);
    item->font = CPDFFontInfo(u"F", 9);
    return item;
}

// The kinds come out as plain numbers in run order. In the expected lists 6 is a run left
// unmarked, 2 and 7 are abstract text and a formula inside it, 0 is a reference, 1 a caption and
// 12 a formula line.
std::vector<int> Kinds(const CFormulaDetector& d) {
    std::vector<int> kinds;
    for (const auto& run : d.m_runs)
        kinds.push_back(run->kind);
    return kinds;
}

TEST(FormulaRuns, WordsJoinIntoRuns) {
    CPDFPage page(1, 600, 800);
    // The words go straight into the page in the order of the calls, so that order is also the
    // reading order the detector gets.
    const auto word = [&](double x1, double y1, double x2, double y2, const std::u16string& t) {
        page.m_words.push_back(new CPDFWord(0, x1, y1, x2, y2, u"F", 9, y2, t));
    };
    // The second row tests joining: +x starts 1 after "second", and "same" joins although it is 80
    // further on and 1 lower. The brace at 160 starts a new run.
    word(50, 100, 90, 110, u"first");
    word(50, 130, 90, 140, u"second");
    word(91, 130, 120, 140, u"+x");
    word(200, 131, 260, 141, u"same");
    word(50, 160, 90, 170, u"{");
    std::vector<CPDFPage*> pages{&page};
    CFormulaDetector d;
    // Has to come before BuildRuns, which is given no pages and can work only from the items
    // stored in the detector.
    d.BuildItems(pages);
    d.BuildRuns();
    // The first word is a run of its own that never enters the list.
    ASSERT_EQ(d.m_runs.size(), 2u);
    // The texts are put together without blanks, even across the wide gap before "same".
    EXPECT_EQ(d.m_runs[0]->text, u"second+xsame");
    EXPECT_DOUBLE_EQ(d.m_runs[0]->rect.x2, 260);
    EXPECT_EQ(d.m_runs[0]->kind, kRunPlain);
    // A brace 10 high has its top moved down by 3.0 before it is copied.
    EXPECT_DOUBLE_EQ(d.m_runs[1]->rect.y1, 163);

    // With a single word the only run is the one that stays out of the list, so the detector built
    // from the pages ends with no runs and no results instead of failing on the empty list.
    CPDFPage single(1, 600, 800);
    single.m_words.push_back(new CPDFWord(0, 50, 100, 90, 110, u"F", 9, 110, u"alone"));
    std::vector<CPDFPage*> one{&single};
    CFormulaDetector none(one);
    EXPECT_TRUE(none.m_runs.empty());
    EXPECT_TRUE(none.m_results.empty());
}

TEST(FormulaClassify, AbstractReferencesAndCaptions) {
    // The runs form one text that passes through all three markers. The abstract reaches up to and
    // including 中文摘要, the references end before 附录, and the caption takes in the line that lies
    // within its edges 0 to 100 but not the one that ends at 120.
    CFormulaDetector d;
    d.m_runs.push_back(Item(u"Abstract Fig 1", 0, 0, 100)); // the first run is never marked
    d.m_runs.push_back(Item(u"Abstract: we show", 0, 20, 100));
    d.m_runs.push_back(Item(u"a + b = c", 0, 40, 100));
    d.m_runs.push_back(Item(u"more English prose", 0, 60, 100));
    d.m_runs.push_back(Item(u"中文摘要", 0, 80, 100));
    d.m_runs.push_back(Item(u"after the abstract", 0, 100, 100));
    d.m_runs.push_back(Item(u"参 考 文 献", 0, 120, 100));
    d.m_runs.push_back(Item(u"[1] A. Author", 0, 140, 100));
    d.m_runs.push_back(Item(u"附录", 0, 160, 100));
    d.m_runs.push_back(Item(u"图3 结构", 0, 180, 100));
    d.m_runs.push_back(Item(u"second caption line", 10, 200, 90));
    d.m_runs.push_back(Item(u"wider line", 10, 220, 120));
    // Each marker writes into the same kind field of the runs, so the list checked at the end is
    // the combined outcome of the three passes.
    d.MarkAbstractRuns();
    d.MarkReferenceRuns();
    d.MarkCaptionRuns();
    EXPECT_EQ(Kinds(d), (std::vector<int>{6, 2, 7, 2, 2, 6, 0, 0, 6, 1, 1, 6}));
}

TEST(FormulaClassify, CaptionContinuationNeedsTheSameFont) {
    CFormulaDetector d;
    d.m_runs.push_back(Item(u"x", 0, 0, 100));
    d.m_runs.push_back(Item(u"Table 2 results", 0, 20, 100));
    d.m_runs.push_back(Item(u"continued", 10, 40, 90));
    // The run lies within the caption's edges, as a continuation line does, so the font name is
    // all that keeps it from becoming a caption.
    d.m_runs.back()->font.name = u"G";
    d.MarkCaptionRuns();
    EXPECT_EQ(Kinds(d), (std::vector<int>{6, 1, 6}));
}

TEST(FormulaClassify, FormulaLinesAndProse) {
    // Several rows are near twins that isolate one feature. A comma turns kind 4 into 5, and 公式 at
    // the head makes a formula of a line that with 么式 stays at 5.
    const struct {
        std::u16string text;
        int kind;
    } cases[] = {
        {u"E = mc (3)", 12},        {u"x < y (2)", 12},     {u"这是一个比较的值", 6},
        {u"这是中文的句子", 4},     {u"这是中文，句子", 5}, {u"公式:中文中文中文≤", 12},
        {u"么式:中文中文中文≤", 5}, {u"a = b 中文", 12},    {u"plain words", 6},
        {u"中文 (1)", 5},
    };
    CFormulaDetector d;
    for (const auto& c : cases)
        d.m_runs.push_back(Item(c.text, 0, 0, 100));
    // Both texts would look like formulas, but kinds given by the earlier markers have to survive
    // classification; otherwise a caption or an abstract formula would be treated as an ordinary
    // formula line.
    d.m_runs.push_back(Item(u"a = b", 0, 0, 100, kRunAbstractFormula));
    d.m_runs.push_back(Item(u"a = b", 0, 0, 100, kRunCaption));
    d.ClassifyRuns();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(d.m_runs[i]->kind, cases[i].kind) << i;
    EXPECT_EQ(d.m_runs[std::size(cases)]->kind, kRunAbstractFormula);
    EXPECT_EQ(d.m_runs[std::size(cases) + 1]->kind, kRunCaption);
}

TEST(FormulaClassify, RunsInTablesAndImages) {
    CFormulaDetector d;
    // The height of 100 makes the table reach from 100 to 200, and the image below from 300 to
    // 400. A run may stick out of a table by 1.0, so a top of 99 still counts as inside and 98.5
    // does not.
    d.m_tableItems.push_back(Item(u"", 0, 100, 300, kItemUnclassified, 1, 100));
    d.m_imageItems.push_back(Item(u"", 0, 300, 300, kItemUnclassified, 1, 100));
    d.m_runs.push_back(Item(u"a=b", 10, 99, 200, kRunFormula));     // 1.0 to spare
    d.m_runs.push_back(Item(u"a=b", 10, 98.5, 200, kRunFormula));   // sticks out
    d.m_runs.push_back(Item(u"a=b", 10, 300, 200, kRunFormula));    // inside the image
    d.m_runs.push_back(Item(u"a=b", 10, 299.5, 200, kRunFormula));  // no spare for images
    // Would lie well inside the table by its coordinates, so this row fails if the page number is
    // left out of the comparison.
    d.m_runs.push_back(Item(u"a=b", 10, 120, 200, kRunFormula, 2)); // another page
    d.MarkRunsInTablesAndImages();
    EXPECT_EQ(Kinds(d), (std::vector<int>{1, 12, 1, 12, 12}));
}

// Shows how far each candidate grew, since its text is that of the runs it took in, joined without
// a blank.
std::vector<std::u16string> CandidateTexts(const CFormulaDetector& d) {
    std::vector<std::u16string> texts;
    for (const auto& c : d.m_candidates)
        texts.push_back(c->text);
    return texts;
}

TEST(FormulaGrowth, DownwardRules) {
    {
        // A second formula line 1.5 below, within the first's edges, joins and seeds nothing.
        CFormulaDetector d;
        // A caption at the start and prose at the end frame the lines under test, because the
        // outermost runs are not suited as seeds; the two-run case further down yields no
        // candidate for that reason.
        d.m_runs.push_back(Item(u"first", 0, 0, 500, kRunCaption));
        d.m_runs.push_back(Item(u"x = y", 100, 50, 300, kRunFormula));
        d.m_runs.push_back(Item(u"+ z", 110, 61.5, 290, kRunFormula));
        d.m_runs.push_back(Item(u"end", 0, 200, 500, kRunCjkProse));
        d.GrowCandidates();
        EXPECT_EQ(CandidateTexts(d), std::vector<std::u16string>{u"x = y+ z"});
        // The box grows with the text: the joined line starts at 61.5 and is 10 high, so the
        // bottom moves from 60 to 71.5.
        EXPECT_DOUBLE_EQ(d.m_candidates[0]->rect.y2, 71.5);
    }
    const struct {
        std::u16string above;
        std::u16string below;
        // The formula above ends at 60, so 65 leaves a gap of 5. At that distance an English line
        // is taken in, while Chinese prose after a formula number is not.
        double belowY;
        int belowKind;
        // 2 only in the last row, where the line starting with 从 is both joined to the formula
        // above and used as the start of a candidate of its own.
        size_t candidates;
        std::u16string first;
        const char* why;
    } cases[] = {
        {u"E = mc (1)", u"中文的句子", 65, kRunCjkProse, 1, u"E = mc (1)", "prose after a number"},
        {u"E = mc", u"next column", -250, kRunPlain, 1, u"E = mc", "270 above: next column"},
        {u"E = mc (1)", u"far below", 95, kRunPlain, 1, u"E = mc (1)", "30 below a number"},
        {u"E = mc", u"from which", 65, kRunPlain, 1, u"E = mcfrom which", "an English line"},
        {u"E = mc", u"从而有 a = b", 65, kRunFormula, 2, u"E = mc从而有 a = b", "从 seeds anew"},
    };
    for (const auto& c : cases) {
        // Growing changes the candidates and can change the kinds of runs, so no detector is
        // shared between rows.
        CFormulaDetector d;
        d.m_runs.push_back(Item(u"first", 0, 0, 500, kRunCaption));
        d.m_runs.push_back(Item(u"caption", 0, 20, 500, kRunCaption));
        d.m_runs.push_back(Item(c.above, 200, 50, 300, kRunFormula));
        d.m_runs.push_back(Item(c.below, 200, c.belowY, 300, c.belowKind));
        d.m_runs.push_back(Item(u"last", 0, 700, 500, kRunCaption));
        d.GrowCandidates();
        // Has to stop the test on a mismatch, because the next line reads the first candidate.
        ASSERT_EQ(d.m_candidates.size(), c.candidates) << c.why;
        EXPECT_EQ(d.m_candidates[0]->text, c.first) << c.why;
    }
}

TEST(FormulaGrowth, UpwardRules) {
    const struct {
        std::u16string above;
        // The formula spans 50 to 60. A run at 30 ends 10 above it, one at 50 lies in the same
        // row, and one at 52 overlaps it.
        double aboveY;
        int aboveKind;
        std::u16string text;
        // The kind of the upper run after growing. It changes in one row only: the overlapping run
        // turns from prose into kRunOverlapAbove, while the others keep their kind whether or not
        // they were joined.
        int kindAfter;
        const char* why;
    } cases[] = {
        {u"as follows:", 30, kRunPlain, u"x = y", kRunPlain, "a colon ends the lead-in"},
        {u"as follows：", 30, kRunPlain, u"x = y", kRunPlain, "a full-width colon"},
        {u"the end.", 30, kRunPlain, u"x = y", kRunPlain, "a full stop"},
        {u"see [12]", 30, kRunPlain, u"x = y", kRunPlain, "a citation mark"},
        {u"Equation", 30, kRunPlain, u"x = y", kRunPlain, "an English word in -tion"},
        {u"Equation 1", 30, kRunPlain, u"Equation 1x = y", kRunPlain, "with a space it joins"},
        {u"a", 52, kRunCjkProse, u"ax = y", kRunOverlapAbove, "overlapping: kind 8"},
        {u"y = x", 30, kRunFormula, u"y = xx = y", kRunFormula, "a formula line ends it"},
        {u"x + ", 50, kRunCaption, u"x = y", kRunCaption, "a caption is a fence"},
    };
    for (const auto& c : cases) {
        CFormulaDetector d;
        d.m_runs.push_back(Item(u"first", 0, 0, 500, kRunCaption));
        d.m_runs.push_back(Item(u"second", 0, 10, 500, kRunCaption));
        d.m_runs.push_back(Item(c.above, 200, c.aboveY, 300, c.aboveKind));
        d.m_runs.push_back(Item(u"x = y", 200, 50, 300, kRunFormula));
        d.m_runs.push_back(Item(u"last", 0, 700, 500, kRunCaption));
        d.GrowCandidates();
        ASSERT_FALSE(d.m_candidates.empty()) << c.why;
        // Reads the last candidate, not the first, because the upper run can be a formula line too
        // and comes earlier in the list.
        EXPECT_EQ(d.m_candidates.back()->text, c.text) << c.why;
        EXPECT_EQ(d.m_runs[2]->kind, c.kindAfter) << c.why;
    }
}

TEST(FormulaGrowth, AbstractFormulaAndSeeds) {
    CFormulaDetector d;
    // The row at 40 is the real case: the formula in its middle takes in the abstract text on both
    // sides, 20 away on the left and overlapping by 2 on the right. The formula at 60 stands alone
    // in its row and gives no candidate.
    d.m_runs.push_back(Item(u"first", 0, 0, 100, kRunAbstractFormula)); // never a seed
    d.m_runs.push_back(Item(u"one", 0, 20, 100, kRunAbstract));
    d.m_runs.push_back(Item(u"where", 0, 40, 100, kRunAbstract));
    d.m_runs.push_back(Item(u"a = b", 120, 40, 200, kRunAbstractFormula));
    d.m_runs.push_back(Item(u"+ c", 198, 40, 230, kRunAbstract));
    d.m_runs.push_back(Item(u"x = y", 0, 60, 100, kRunAbstractFormula)); // fails: not a seed
    d.m_runs.push_back(Item(u"last", 0, 80, 100, kRunAbstract));
    d.GrowCandidates();
    EXPECT_EQ(CandidateTexts(d), std::vector<std::u16string>{u"wherea = b+ c"});
    // The two neighbours went from 2 to 7 when they were joined, so they count as part of the
    // formula from then on. The runs in other rows keep their kinds.
    EXPECT_EQ(Kinds(d), (std::vector<int>{7, 2, 7, 7, 7, 7, 2}));

    // With just two runs each formula line is at an end of the list, and neither becomes a
    // candidate.
    CFormulaDetector two;
    two.m_runs.push_back(Item(u"a = b", 0, 0, 100, kRunFormula));
    two.m_runs.push_back(Item(u"a = b", 0, 20, 100, kRunFormula));
    two.GrowCandidates();
    EXPECT_TRUE(two.m_candidates.empty());
}

TEST(FormulaGrowth, KeywordCandidatesGo) {
    CFormulaDetector d;
    // The candidates are set directly, without growing, so only the removal is tested. The
    // comparison depends on case: the spelling with a capital W goes and the one with a small w
    // stays.
    for (const char16_t* text :
         {u"KeyWords: a = b", u"Keywords: a = b", u"Fig. 1 a = b", u"Ｋｅｙｗｏｒｄｓ=", u"x = y"})
        d.m_candidates.push_back(Item(text, 0, 0, 100, kRunFormula));
    d.RemoveKeywordCandidates();
    EXPECT_EQ(CandidateTexts(d), (std::vector<std::u16string>{u"Keywords: a = b", u"x = y"}));
}

TEST(FormulaCandidates, MergeAndCollect) {
    CFormulaDetector d;
    d.m_candidates.push_back(Item(u"a", 100, 100, 200, kRunFormula, 1));
    d.m_candidates.push_back(Item(u"b", 200, 105, 300, kRunFormula, 1)); // touches: merges
    // After this merge the box reaches to 300, and only because of that does the third candidate,
    // which starts at 250, meet it; the first one alone ended at 200.
    d.m_candidates.push_back(Item(u"c", 250, 108, 350, kRunFormula, 1)); // and this one too
    d.m_candidates.push_back(Item(u"d", 100, 300, 200, kRunFormula, 1)); // below: stays
    // Has the same rectangle as the candidate before it, so only the page number keeps the two
    // apart.
    d.m_candidates.push_back(Item(u"e", 100, 300, 200, kRunFormula, 2)); // another page
    d.m_candidates.push_back(Item(u"f", 201, 300, 300, kRunFormula, 2)); // a gap to its left
    d.MergeOverlappingCandidates();
    EXPECT_EQ(CandidateTexts(d), (std::vector<std::u16string>{u"abc", u"d", u"e", u"f"}));
    EXPECT_DOUBLE_EQ(d.m_candidates[0]->rect.x2, 350);
    EXPECT_DOUBLE_EQ(d.m_candidates[0]->rect.y2, 118);
    // Groups what is left after merging into one result per page, with two rectangles each: abc
    // and d on page 1, e and f on page 2.
    d.CollectResults();
    ASSERT_EQ(d.m_results.size(), 2u);
    EXPECT_EQ(d.m_results[0].page, 1);
    EXPECT_EQ(d.m_results[0].rects.size(), 2u);
    EXPECT_EQ(d.m_results[1].rects.size(), 2u);
}

TEST(FormulaCandidates, Padding) {
    CPDFPage page(1, 600, 800);
    std::vector<CPDFPage*> pages{&page};
    // The left edge moves in steps that add up. From 20 it moves by 1 to 19; from 30 by 1 and 11
    // to 18; from 80 by 1 and twice 11 to 57; from 340 by a further 10 to 318. The page is 600
    // wide, so 0.45 of it is 270.
    const struct {
        double x1;
        // A neighbour limits the right edge, which moves by 18.5 when nothing is there. With a
        // word at 115 it stops at 113.5, 1.5 short of it, and with one at 105 it does not move.
        double neighbourX; // a word on the candidate's line, 0 for none
        CPDFRect padded;
        const char* why;
    } cases[] = {
        {20, 0, {19, 93.75, 118.5, 114.3}, "alone: right 18.5, top 6.25, bottom 4.3"},
        {20, 105, {19, 93.75, 100, 114.3}, "a neighbour 5 to the right: edge stays"},
        {20, 115, {19, 93.75, 113.5, 114.3}, "a neighbour 15 away: out by 13.5"},
        {30, 0, {18, 93.75, 118.5, 114.3}, "left of 0.45 of the page: 11 more"},
        {80, 0, {57, 93.75, 118.5, 114.3}, "past 60 after that: 11 again"},
        {340, 0, {318, 93.75, 118.5, 114.3}, "right half: 11 past 60, then 10 more"},
    };
    for (const auto& c : cases) {
        CFormulaDetector d;
        d.m_candidates.push_back(Item(u"x", c.x1, 100, 100, kRunFormula));
        // The candidate's own word is among the items, as it is on a real page, and must not count
        // as a neighbour that blocks the padding.
        d.m_wordItems.push_back(Item(u"x", c.x1, 100, 100, kItemUnclassified));
        // Points to the item held by m_wordItems. Adding more entries later moves only the owning
        // pointers, not the items, so this one stays valid.
        d.m_allItems.push_back(d.m_wordItems.back().get());
        if (c.neighbourX > 0) {
            d.m_wordItems.push_back(Item(u"n", c.neighbourX, 100, c.neighbourX + 20));
            d.m_allItems.push_back(d.m_wordItems.back().get());
        }
        d.AdjustCandidateRects(pages);
        const CPDFRect& r = d.m_candidates[0]->rect;
        EXPECT_DOUBLE_EQ(r.x1, c.padded.x1) << c.why;
        EXPECT_DOUBLE_EQ(r.y1, c.padded.y1) << c.why;
        EXPECT_DOUBLE_EQ(r.x2, c.padded.x2) << c.why;
        EXPECT_DOUBLE_EQ(r.y2, c.padded.y2) << c.why;
    }
    // A line right above within 0.09 keeps the top and grows the bottom only.
    CFormulaDetector d;
    d.m_candidates.push_back(Item(u"x", 20, 100, 100, kRunFormula));
    // Ends at 99.95, which is 0.05 above the candidate. Moving the top up by the usual 6.25 would
    // cut into this line.
    d.m_wordItems.push_back(Item(u"above", 20, 89.95, 100, kItemUnclassified));
    d.m_allItems.push_back(d.m_wordItems.back().get());
    d.AdjustCandidateRects(pages);
    EXPECT_DOUBLE_EQ(d.m_candidates[0]->rect.y1, 100);
    EXPECT_DOUBLE_EQ(d.m_candidates[0]->rect.y2, 114.3);
}

// Words of one line each, 10 high; the formula line is the fourth.
void AddFormulaPage(CPDFPage& page, double top) {
    const std::u16string lines[] = {u"Intro.",   u"prose one.",  u"prose two.",
                                    u"E=mc2(1)", u"prose three", u"prose four"};
    // The formula line has 30 free above it and 40 below, against 10 between the prose lines, so
    // the prose around it is not drawn into the candidate.
    const double ys[] = {0, 20, 40, 80, 130, 150};
    for (size_t i = 0; i < std::size(lines); ++i)
        page.m_words.push_back(new CPDFWord(0, 100, top + ys[i], 300, top + ys[i] + 10, u"F", 9,
                                            top + ys[i] + 10, lines[i]));
}

TEST(MakeFormula, BlocksPerPageSkippingTables) {
    CPDFPage first(1, 600, 800);
    CPDFPage second(2, 600, 800);
    AddFormulaPage(first, 100);
    // The same lines again, 300 lower: the formula is at 180 to 190 in the first group and at 480
    // to 490 in this one. The table from 150 to 250 covers only the first.
    AddFormulaPage(first, 400);
    AddFormulaPage(second, 100);
    first.m_formulas.push_back(new CPDFBlock(7)); // an earlier block stays
    // The first formula of page 1 lies in a table: the second takes id 0.
    first.m_tables.push_back(new CPDFTable(0, CPDFRect(50, 150, 550, 250)));
    // A null entry between the pages has to be skipped without shifting the results of the page
    // after it.
    std::vector<CPDFPage*> pages{&first, nullptr, &second};
    MakeFormula(pages);
    ASSERT_EQ(first.m_formulas.size(), 2u);
    EXPECT_EQ(first.m_formulas[0]->id, 7);
    // Numbering starts at 0 on each page and counts only the blocks kept, regardless of the id 7
    // already present and of the formula dropped for the table.
    EXPECT_EQ(first.m_formulas[1]->id, 0);
    EXPECT_EQ(first.m_formulas[1]->type, kPDFTypeFormula);
    // The line itself spans 480 to 490, so a box that goes beyond both limits shows that the
    // padding was applied before the block was made.
    EXPECT_LT(first.m_formulas[1]->rect.y1, 480);
    EXPECT_GT(first.m_formulas[1]->rect.y2, 490);
    ASSERT_EQ(second.m_formulas.size(), 1u);
    EXPECT_EQ(second.m_formulas[0]->id, 0);
}

} // namespace
