// Sections: the line-join test, section building with its split rules, geometry and fonts,
// the section text and XML, and continued sections within and across pages.
#include "layout/continuedsections.h"
#include "layout/sectionbuilder.h"
#include "layoutbuilders.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/pdftable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using layouttest::Flat;
using layouttest::NewWord;

// Lines of one word each, with the word's rectangle as the line's; owns everything it makes.
struct Lines {
    // The lines hold bare pointers to their words, so the words are kept here for as long as the
    // lines.
    std::vector<std::unique_ptr<CPDFWord>> words;
    std::vector<std::unique_ptr<CPDFBase>> elements;
    std::vector<CPDFSection*> sections;
    // A destructor's body runs before the members go, so the sections are deleted while the lines
    // and words they point to still exist. A test that gives its sections to another owner must
    // empty this list first, or they are deleted twice.
    ~Lines() {
        for (CPDFSection* s : sections)
            delete s;
    }
    // The id is the element's place in the list, counting tables put in with Add. The main font is
    // computed last, once the line has its word.
    CPDFText* Line(const CPDFRect& r, const std::u16string& text = u"text", double size = 12,
                   double baseline = -1, const std::u16string& font = u"F") {
        words.emplace_back(NewWord(r.x1, r.y1, r.x2, r.y2, text, size, baseline, font));
        auto* line = new CPDFText(static_cast<int32_t>(elements.size()));
        line->m_words.push_back(words.back().get());
        line->rect = r;
        line->ComputeMainFont();
        elements.emplace_back(line);
        return line;
    }
    void Add(CPDFBase* e) { elements.emplace_back(e); }
    // Sections are built from the elements in the order they were added, not sorted by position,
    // and geometry is updated only once the members are known. The result is the number of members
    // of each section, so {1, 2} means the first line alone and the next two together.
    std::vector<size_t> Make() {
        std::vector<CPDFBase*> list;
        for (auto& e : elements)
            list.push_back(e.get());
        MakeSections(list, sections);
        UpdateSectionGeometry(sections);
        std::vector<size_t> sizes;
        for (size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i]->id, static_cast<int>(i));
            sizes.push_back(sections[i]->m_members.size());
        }
        return sizes;
    }
};

// A result of 0 keeps the lines apart, while 1 and 2 both join them, 2 being the answer where the
// second line is a short one. The limits are relative to the line: with a height of 12, 0.7 h is
// 8.4, so the gap of 121 - 112 = 9 is too wide. "short" and "ended" have the same rectangles, and
// only the full stop closing the first text turns 2 into 0.
TEST(Sections, JudgeLineJoinRules) {
    const struct {
        CPDFRect a, b;
        std::u16string textA, textB;
        double sizeB;
        double baselineB;
        std::u16string fontA;
        int result;
        const char* why;
    } cases[] = {
        {{0, 100, 50, 112}, {300, 100, 350, 112}, u"x", u"y", 12, 113.5, u"F", 1, "one visual line"},
        {{0, 100, 79, 112}, {0, 114, 79, 126}, u"x", u"y", 12, -1, u"F", 0, "79 wide"},
        {{0, 100, 400, 112}, {0, 121, 400, 133}, u"x", u"y", 12, -1, u"F", 0, "gap over 0.7 h"},
        {{0, 100, 400, 112}, {0, 114, 400, 126}, u"x", u"y", 14, -1, u"F", 0, "font size"},
        {{0, 100, 150, 112}, {0, 114, 150, 126}, u"x", u"y", 12, -1, u"F-Bold", 0, "bold"},
        {{0, 100, 400, 112}, {0, 114, 400, 126}, u"x", u"y", 12, -1, u"F", 1, "same block"},
        {{0, 100, 400, 112}, {0, 114, 50, 126}, u"x", u"end.", 12, -1, u"F", 2, "short last"},
        {{0, 100, 400, 112}, {20, 113, 300, 125}, u"x", u"y", 12, -1, u"F", 1, "overlapping"},
        {{0, 100, 400, 112}, {20, 112, 300, 124}, u"x", u"y", 12, -1, u"F", 0, "indented"},
        {{0, 100, 400, 112}, {0, 112, 200, 124}, u"some text", u"more", 12, -1, u"F", 2, "short"},
        {{0, 100, 400, 112}, {0, 112, 200, 124}, u"done.", u"more", 12, -1, u"F", 0, "ended"},
        {{0, 100, 400, 112}, {0, 112, 420, 124}, u"x", u"y", 12, -1, u"F", 0, "b runs on"},
    };
    for (const auto& c : cases) {
        Lines l;
        // The first line always has size 12 and the second always font F, so a case varies the
        // size through the second line and the font name through the first.
        CPDFText* a = l.Line(c.a, c.textA, 12, -1, c.fontA);
        CPDFText* b = l.Line(c.b, c.textB, c.sizeB, c.baselineB);
        EXPECT_EQ(JudgeLineJoin(*a, *b), c.result) << c.why;
    }
}

// Text that is empty or all blanks counts as ended. Otherwise the last character decides, blanks
// included: "end." passes and "end. " does not. The full-width stop and colon count like the
// narrow ones.
TEST(Sections, SentencePunctuation) {
    for (const char16_t* text : {u"", u"  ", u"end.", u"句。", u"note:", u"注：", u"so!", u"why?"})
        EXPECT_TRUE(EndsWithSentencePunct(text));
    for (const char16_t* text : {u"end. ", u"word", u"a,"})
        EXPECT_FALSE(EndsWithSentencePunct(text));
}

// The two lines have the rectangles that the "same block" case above joins, so it is the table
// standing between them in the list that keeps them apart.
TEST(Sections, TableBetweenLinesMakesThreeSections) {
    Lines l;
    l.Line({0, 100, 400, 112});
    l.Add(new CPDFTable(0, CPDFRect(0, 113, 400, 200)));
    l.Line({0, 114, 400, 126});
    EXPECT_EQ(l.Make(), (std::vector<size_t>{1, 1, 1}));
    EXPECT_EQ(l.sections[1]->type, kPDFTypeTable);
    EXPECT_EQ(l.sections[2]->type, kPDFTypeText);
}

TEST(Sections, SplitRules) {
    Lines indented; // the second of three lines starts two heights right of the third
    indented.Line({0, 100, 400, 112});
    indented.Line({24, 113, 400, 125});
    indented.Line({0, 126, 400, 138});
    // The break falls before the indented line, not after it: that line opens a new paragraph and
    // takes the third line with it.
    EXPECT_EQ(indented.Make(), (std::vector<size_t>{1, 2}));

    Lines under; // two lines under a wider three-line paragraph
    under.Line({0, 100, 200, 112});
    under.Line({0, 114, 200, 126});
    under.Line({0, 128, 200, 140});
    under.Line({0, 200, 150, 212});
    under.Line({0, 214, 150, 226});
    // The lower lines end at 150, 50 short of the paragraph's right edge at 200, and each becomes
    // a section of its own. With the edge at 160 in the next case they are only 10 short and stay
    // together.
    EXPECT_EQ(under.Make(), (std::vector<size_t>{3, 1, 1}));

    Lines narrower; // the same, but the paragraph above is only 160 wide
    narrower.Line({0, 100, 160, 112});
    narrower.Line({0, 114, 160, 126});
    narrower.Line({0, 128, 160, 140});
    narrower.Line({0, 200, 150, 212});
    narrower.Line({0, 214, 150, 226});
    EXPECT_EQ(narrower.Make(), (std::vector<size_t>{3, 2}));

    Lines apart; // two lines not left-aligned, ending well left of the paragraph above
    apart.Line({0, 100, 400, 112});
    apart.Line({30, 300, 200, 312}, u"text", 12, 310);
    apart.Line({0, 300.5, 20, 312.5}, u"x", 12, 311); // joined by its baseline
    EXPECT_EQ(apart.Make(), (std::vector<size_t>{1, 1, 1}));

    Lines reaching; // the same two lines reaching within 15.0 of its right edge stay together
    reaching.Line({0, 100, 400, 112});
    reaching.Line({30, 300, 390, 312}, u"text", 12, 310);
    reaching.Line({0, 300.5, 20, 312.5}, u"x", 12, 311);
    // The right edge is 400 - 390 = 10 away, under the 15.0, whereas in the case before it was 400
    // - 200 = 200 away.
    EXPECT_EQ(reaching.Make(), (std::vector<size_t>{1, 2}));
}

// Sizes 10 and 10.5 are close enough for one section. Both lines are 300 wide, so neither font
// outweighs the other and the order of the lines settles it.
TEST(Sections, GeometryAndFontOfATextSection) {
    Lines l;
    l.Line({0, 100, 300, 112}, u"text", 10, -1, u"A");
    l.Line({0, 114, 300, 126}, u"text", 10.5, -1, u"A");
    ASSERT_EQ(l.Make(), (std::vector<size_t>{2}));
    const CPDFSection& s = *l.sections[0];
    EXPECT_EQ(s.font.name, u"A");
    EXPECT_DOUBLE_EQ(s.font.size, 10); // equal widths: the first font met
    EXPECT_DOUBLE_EQ(s.rect.y1, 100);
    EXPECT_DOUBLE_EQ(s.rect.y2, 126);

    // A union begun at a fixed corner of 999 would leave x1 and y1 at 999 instead of 1010 and
    // 1100.
    Lines past; // on a page over 999 points the section covers its lines only
    past.Line({1010, 1100, 1300, 1112});
    past.Line({1010, 1114, 1300, 1126});
    ASSERT_EQ(past.Make(), (std::vector<size_t>{2}));
    const CPDFRect& r = past.sections[0]->rect;
    EXPECT_DOUBLE_EQ(r.x1, 1010);
    EXPECT_DOUBLE_EQ(r.y1, 1100);
    EXPECT_DOUBLE_EQ(r.x2, 1300);
    EXPECT_DOUBLE_EQ(r.y2, 1126);
}

// A blank is put in only when both sides of the break are Latin; one Chinese side is enough to
// leave it out. Full-width letters count as Latin, as the last case shows.
TEST(Sections, TextJoinsLatinLinesWithABlank) {
    const struct {
        std::u16string first, second, joined;
    } cases[] = {
        {u"one", u"two", u"one two"},
        {u"中文", u"文字", u"中文文字"},
        {u"one", u"文字", u"one文字"},
        {u"ｏｎｅ", u"two", u"ｏｎｅ two"},
    };
    for (const auto& c : cases) {
        Lines l;
        CPDFText* a = l.Line({0, 100, 300, 112}, c.first);
        CPDFText* b = l.Line({0, 114, 300, 126}, c.second);
        CPDFSection section(0);
        // The section does not own its members: the lines still belong to l, which is declared
        // first and so outlives the section.
        section.SetMembers({a, b});
        EXPECT_EQ(section.GetText(), c.joined);
        EXPECT_EQ(section.m_sectionText, c.joined);
    }
}

// The extra element shows where the writer stands afterwards. It must land beside the block,
// inside the page; if the section's XML left the block open, "end" would turn up within it.
std::string SectionXml(CPDFSection& section) {
    CMarkup xml;
    xml.AddElem("page");
    section.OutPutSectionXml(xml);
    xml.AddChildElem("end");
    return Flat(xml);
}

TEST(Sections, XmlOfEveryType) {
    CPDFImage image(4, 1, 2, 3, 4, 1, 1, 0);
    CPDFSection imageSection(0);
    imageSection.type = kPDFTypeImage;
    imageSection.SetMembers({&image});
    EXPECT_EQ(imageSection.GetText(), u"");
    EXPECT_EQ(SectionXml(imageSection),
              "<page><block id=\"0\" count=\"1\" con=\"false\" type=\"image\">"
              "<image id=\"4\" href=\"\"><rect xMin=\"1.000\" yMin=\"2.000\" xMax=\"3.000\" "
              "yMax=\"4.000\" /></image></block><end /></page>");

    // With no inner words the rectangle keeps its empty start values, 9999 and 0. Once x and y are
    // added it is their union: the least x1 and y1 are 10 and 10, the greatest x2 and y2 are 50
    // and 40.
    CPDFBlock formula(2);
    formula.type = kPDFTypeFormula;
    CPDFSection formulaSection(1);
    formulaSection.type = kPDFTypeFormula;
    formulaSection.SetMembers({&formula});
    formulaSection.m_con = true;
    EXPECT_EQ(SectionXml(formulaSection),
              "<page><block id=\"1\" count=\"1\" con=\"true\" type=\"formula\">"
              "<rect xMin=\"9999.000\" yMin=\"9999.000\" xMax=\"0.000\" yMax=\"0.000\" />"
              "</block><end /></page>");
    std::unique_ptr<CPDFWord> x(NewWord(10, 20, 30, 40, u"x"));
    std::unique_ptr<CPDFWord> y(NewWord(40, 10, 50, 30, u"y"));
    formula.innerWords = {x.get(), y.get()};
    const std::string withWords = SectionXml(formulaSection);
    EXPECT_NE(withWords.find("</word><rect xMin=\"10.000\" yMin=\"10.000\" xMax=\"50.000\" "
                             "yMax=\"40.000\" /></block>"),
              std::string::npos)
        << withWords;

    Lines l;
    // The comma operator runs from left to right, so both lines are in the list before Make groups
    // them.
    ASSERT_EQ((l.Line({0, 100, 300, 112}, u"one"), l.Line({0, 114, 300, 126}, u"two"), l.Make()),
              (std::vector<size_t>{2}));
    const std::string text = SectionXml(*l.sections[0]);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // beginning of the XML and leaves the words' own markup out of the test.
    EXPECT_EQ(text.rfind("<page><block id=\"0\" count=\"2\" con=\"false\" type=\"text\">"
                         "<rect xMin=\"0.000\" yMin=\"100.000\" xMax=\"300.000\" yMax=\"126.000\" />"
                         "<fontInfo name=\"F\" size=\"12.000\" /><text id=\"0\" count=\"1\" "
                         "text=\"one\">",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("<text id=\"1\" count=\"1\" text=\"two\">"), std::string::npos);
}

// Groups the lines by hand, without MakeSections, so a test can fix which lines form a section.
// The rectangle starts inverted so that the first union replaces it, which holds only for
// coordinates below 999. The section goes to l for deletion.
CPDFSection* TextSection(Lines& l, const std::vector<CPDFRect>& rects) {
    std::vector<CPDFBase*> members;
    for (const CPDFRect& r : rects)
        members.push_back(l.Line(r));
    auto* section = new CPDFSection(0);
    section->SetMembers(members);
    section->rect = CPDFRect(999, 999, 0, 0);
    for (const CPDFRect& r : rects)
        section->rect.Union(r);
    l.sections.push_back(section);
    return section;
}

// The call also returns the inner edges of the two columns: left becomes 290, where the left
// column ends, and rightEdge 310, where the right one starts. The mark goes on the section that
// continues, not on the one it continues from.
TEST(Sections, ContinuedInTheNextColumn) {
    Lines l; // a paragraph running from the foot of the left column to the head of the right
    TextSection(l, {{50, 100, 290, 112}, {50, 114, 290, 126}});
    CPDFSection* right = TextSection(l, {{310, 100, 550, 112}, {310, 114, 550, 126}});
    double left = 0, rightEdge = 0;
    MarkContinuedSectionsInPage(CPDFRect(50, 100, 550, 126), l.sections, left, rightEdge);
    EXPECT_DOUBLE_EQ(left, 290);
    EXPECT_DOUBLE_EQ(rightEdge, 310);
    EXPECT_TRUE(right->m_con);
    EXPECT_FALSE(l.sections[0]->m_con);

    Lines indented; // the right column opens with an indented line: a new paragraph
    TextSection(indented, {{50, 100, 290, 112}, {50, 114, 290, 126}});
    // The first line starts at 330, 20 to the right of the second at 310; without that indent the
    // rectangles are those of the case above.
    CPDFSection* fresh = TextSection(indented, {{330, 100, 550, 112}, {310, 114, 550, 126}});
    MarkContinuedSectionsInPage(CPDFRect(50, 100, 550, 126), indented.sections, left, rightEdge);
    EXPECT_FALSE(fresh->m_con);

    Lines one;
    CPDFSection* only = TextSection(one, {{50, 100, 290, 112}});
    left = rightEdge = 0;
    MarkContinuedSectionsInPage(CPDFRect(50, 100, 290, 112), one.sections, left, rightEdge);
    EXPECT_FALSE(only->m_con);
}

// Only the last section of a page and the first of the next are compared. The null entry must be
// stepped over without a crash, and it also breaks the chain, so page 5 does not continue page 3.
TEST(Sections, ContinuedAcrossPages) {
    std::vector<CPDFPage*> pages{new CPDFPage(1, 600, 800), new CPDFPage(2, 600, 800),
                                 new CPDFPage(3, 600, 800), nullptr, new CPDFPage(5, 600, 800)};
    Lines l;
    // Page 1 ends with a two-line section: always continued when both are text.
    pages[0]->m_basesWithSection = {TextSection(l, {{0, 0, 300, 12}, {0, 14, 300, 26}})};
    // Page 2 opens with text and ends with a finished paragraph (its last line is short).
    pages[1]->m_basesWithSection = {
        TextSection(l, {{0, 0, 300, 12}, {0, 14, 300, 26}}),
        TextSection(l, {{0, 30, 300, 42}, {0, 44, 300, 56}, {0, 58, 100, 70}})};
    // Page 3 opens with two lines; page 5 follows a missing page.
    pages[2]->m_basesWithSection = {TextSection(l, {{0, 0, 300, 12}, {0, 14, 300, 26}})};
    pages[4]->m_basesWithSection = {TextSection(l, {{0, 0, 300, 12}})};
    // The lines and words stay with l, which lasts beyond the deletion of the pages at the end.
    l.sections.clear(); // the pages own them now
    MarkContinuedSections(pages);
    EXPECT_TRUE(pages[1]->m_basesWithSection[0]->m_con);
    EXPECT_FALSE(pages[2]->m_basesWithSection[0]->m_con);
    EXPECT_FALSE(pages[4]->m_basesWithSection[0]->m_con);

    auto* image = new CPDFSection(1); // a non-text section breaks the chain
    image->type = kPDFTypeImage;
    pages[0]->m_basesWithSection.push_back(image);
    // The first run set this mark, so it is cleared to make the check below show what the second
    // run does.
    pages[1]->m_basesWithSection[0]->m_con = false;
    MarkContinuedSections(pages);
    EXPECT_FALSE(pages[1]->m_basesWithSection[0]->m_con);
    // The list still holds the null page, which delete accepts and ignores.
    for (CPDFPage* page : pages)
        delete page;
}

} // namespace
