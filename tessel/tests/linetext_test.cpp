// Text line text: word spacing, the spacing statistic, the main font and both XML forms.
#include "layout/wordspacing.h"
#include "layoutbuilders.h"
#include "model/pdftext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using layouttest::Flat;
using layouttest::NewWord;
using layouttest::Word;

// Blanks GetSpace puts between w1 and w2 at the line's spacing statistic.
struct SpaceCase {
    CPDFWord w1, w2;
    // Zero means that the line has no statistic, and GetSpace then judges the gap by size alone.
    double spacing;
    int blanks;
    const char* why;
};

// Taking the array by reference lets N follow from the table, so cases can be added without
// keeping a count.
template <size_t N>
void ExpectBlanks(const SpaceCase (&cases)[N]) {
    for (const SpaceCase& c : cases)
        EXPECT_EQ(GetSpace(c.w1, c.w2, c.spacing), std::u16string(c.blanks, u' ')) << c.why;
}

// Without a statistic, a wide gap is divided by the font size and truncated: 30 / 10 gives three
// blanks. A gap that counts as a break still gets one blank when the division gives 0, as 9 / 12
// does, and the count stops at 1000. With a statistic, two Chinese characters are compared with
// it: at 1.5 a gap of 3 gives nothing and a gap of 4 gives one blank. A negative gap normally
// gives none, but FOR ends at 224, left of PAPERS at 336, and so begins a new row.
TEST(WordSpacing, GetSpaceRules) {
    const SpaceCase cases[] = {
        {Word(0, 0, 20, 10, u"ab"), Word(20.2, 0, 40, 10, u"cd"), 0, 0, "tiny gap, no statistic"},
        {Word(0, 0, 6, 10, u"a"), Word(9, 0, 15, 12, u"b", 12), 0, 1, "Latin gap above 2.0"},
        {Word(0, 0, 20, 10, u"ab", 10), Word(50, 0, 60, 10, u"c", 20), 0, 3, "30 / 10"},
        {Word(0, 0, 20, 10, u"ab", 12), Word(29, 0, 60, 10, u"c", 20), 0, 1, "trunc(0.75) is 0"},
        {Word(0, 0, 20, 10, u"ab", 0.05), Word(50, 0, 60, 10, u"c", 10), 0, 1, "size near 0"},
        {Word(0, 0, 20, 10, u" "), Word(40, 0, 60, 10, u"c"), 0, 0, "blank word"},
        {Word(0, 0, 20, 10, u"ab"), Word(19, 0, 40, 10, u"c"), 0, 0, "overlap"},
        {Word(0, 0, 20, 10, u"ab", 0), Word(20, 0, 40, 10, u"c", 0), 0, 1, "gap 0 >= 0.34 * 0"},
        {Word(0, 0, 2.5, 12, u"ab", 12), Word(7.5, 0, 20, 12, u"c", 12), 0, 0, "squeezed word"},
        {Word(0, 0, 2.5, 12, u"ab", 4), Word(7.5, 0, 20, 12, u"c", 4), 0, 1, "squeezed, small"},
        {Word(0, 0, 10, 10, u"ab", 10), Word(14.5, 0, 30, 10, u"c", 10), 0, 1, "rule 5 at 4.5"},
        {Word(0, 0, 14, 14, u"中", 14), Word(20, 0, 30, 14, u"a", 14), 2, 1, "one Chinese, 6"},
        {Word(0, 0, 14, 14, u"中", 14), Word(19, 0, 30, 14, u"a", 14), 2, 0, "one Chinese, 5"},
        {Word(0, 0, 14, 14, u"ab", 14), Word(15.5, 0, 30, 14, u"c", 14), 2, 1, "Latin, 1.5"},
        {Word(0, 0, 14, 14, u"ab", 14), Word(15.4, 0, 30, 14, u"c", 14), 2, 0, "Latin, 1.4"},
        {Word(0, 0, 14, 14, u"中", 14), Word(17, 0, 30, 14, u"文", 14), 1.5, 0, "near spacing"},
        {Word(0, 0, 14, 14, u"中", 14), Word(18, 0, 30, 14, u"文", 14), 1.5, 1, "2.5 off"},
        {Word(0, 0, 20, 10, u"ab", 0.2), Word(1e9, 0, 1e9 + 9, 10, u"c", 10), 0, 1000,
         "hostile gap: capped"},
        {Word(336, 83, 393, 102, u"PAPERS", 14, 98), Word(195, 92, 224, 116, u"FOR", 14, 112), 0, 1,
         "the row below begins"},
        {Word(0, 0, 10, 10, u"x", 10, 8), Word(9, 4, 13, 12, u"i", 6, 11), 0, 0,
         "a subscript tucked under"},
        {Word(20, 0, 30, 10, u"ab", 10, 8), Word(18, 8, 28, 18, u"cd", 10, 16), 0, 0,
         "a row below, not back to its start"},
    };
    ExpectBlanks(cases);
    // Measured against itself the word has a gap of -10, so nothing is added.
    const CPDFWord w = Word(0, 0, 10, 10, u"a");
    EXPECT_EQ(GetSpace(w, w, 0), u"");
}

// w2 after blanks the engine saw, beginning at left.
CPDFWord AfterBlanks(CPDFWord w2, double left) {
    w2.blankBefore = true;
    w2.blankLeft = left;
    return w2;
}

// Blanks the document writes are kept where the gap alone gives none, except between two
// Chinese characters; the gap rules' own results stand.
TEST(WordSpacing, BlanksTheEngineSawBeforeAWord) {
    const CPDFWord chinese = Word(0, 0, 24, 12, u"使用", 12);
    const CPDFWord latin = Word(0, 0, 24, 12, u"GPU", 12);
    // The left words end at 24 and most right words start at 27.6. That gap of 3.6 gives no blank
    // by itself, as the case without a written blank shows, so the blank in the others comes from
    // blankBefore. It counts only if blankLeft is not before the left word's end: 24 is accepted,
    // 20 is not. In the last case 30 / 14 gives two blanks, and the written one is not added on
    // top.
    const SpaceCase cases[] = {
        {chinese, AfterBlanks(Word(27.6, 0, 90, 12, u"Transformer", 12), 24), 3.6, 1,
         "Chinese, then Latin"},
        {chinese, AfterBlanks(Word(27.6, 0, 90, 12, u"Transformer", 12), 24), 0, 1,
         "two words"},
        {latin, AfterBlanks(Word(27.6, 0, 51.6, 12, u"上训练", 12), 24), 3.6, 1,
         "Latin, then Chinese"},
        {chinese, AfterBlanks(Word(27.6, 0, 51.6, 12, u"2，共", 12), 24), 3.6, 1,
         "a digit after the blank"},
        {chinese, Word(27.6, 0, 90, 12, u"Transformer", 12), 3.6, 0, "no blank written"},
        {chinese, AfterBlanks(Word(27.6, 0, 51.6, 12, u"模型", 12), 24), 3.6, 0,
         "two ideographs: letter spacing"},
        {chinese, AfterBlanks(Word(27.6, 0, 90, 12, u"Transformer", 12), 20), 3.6, 0,
         "the blanks lie before the left word's end"},
        {chinese, AfterBlanks(Word(23, 0, 90, 12, u"Transformer", 12), 22), 3.6, 0, "overlap"},
        {Word(0, 0, 28, 14, u"使用", 14), AfterBlanks(Word(58, 0, 90, 14, u"GPU", 14), 28), 0, 2,
         "a wide gap keeps its count"},
    };
    ExpectBlanks(cases);
}

// Words of one line laid out from gaps: each word is 12 wide, 12 high, size 12.
std::u16string LineText(const std::vector<std::u16string>& texts, const std::vector<double>& gaps) {
    // The line holds plain pointers to these words. Declared first, the vector is destroyed after
    // the line.
    std::vector<std::unique_ptr<CPDFWord>> words;
    CPDFText line(0);
    double x = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            x += gaps[i - 1];
        words.emplace_back(NewWord(x, 0, x + 12, 12, texts[i], 12));
        line.m_words.push_back(words.back().get());
        x += 12;
    }
    const std::u16string text = line.GetText();
    // GetText also stores its result in m_text, which must match what it returns.
    EXPECT_EQ(line.m_text, text);
    return text;
}

// A gap that occurs twice becomes the line's statistic if it is at least 1.1. Chinese characters
// are then parted only where a gap is clearly wider than that usual spacing.
TEST(LineText, SpacingStatisticDecidesChineseGaps) {
    EXPECT_EQ(LineText({u"中"}, {}), u"中");
    // 2.5 occurs twice and becomes the statistic; 4.6 lies 2.1 above it, so it breaks the text.
    EXPECT_EQ(LineText({u"中", u"文", u"字", u"符"}, {2.5, 2.5, 4.6}), u"中文字 符");
    // 1.0 twice is below 1.1: no statistic, so 3.5 (under the word height) gets no blank.
    EXPECT_EQ(LineText({u"中", u"文", u"字", u"符"}, {1.0, 1.0, 3.5}), u"中文字符");
    // 1.1 is just large enough to be a statistic, and the same 3.5 that gave no blank above is now
    // 2.4 over it.
    EXPECT_EQ(LineText({u"中", u"文", u"字", u"符"}, {1.1, 1.1, 3.5}), u"中文字 符");
    // Every gap once: no statistic.
    EXPECT_EQ(LineText({u"中", u"文", u"字", u"符"}, {0.5, 1.2, 3.5}), u"中文字符");
    // Two words never use the statistic.
    EXPECT_EQ(LineText({u"中", u"文"}, {3.5}), u"中文");
}

TEST(LineText, SpacingStatisticOverManyDistinctGaps) {
    // One gap before and after eighty distinct ones: its count of two must survive however the
    // counts are kept. At a statistic of 1.5 every distinct gap (3.6 to 4.39) is a word break;
    // with none, none of them would be.
    std::vector<double> gaps{1.5};
    // The first gap of 1.5 joins two characters without a blank. Each distinct gap then adds a
    // blank and a character, since even the smallest, 3.6, is 2.1 above the statistic.
    std::u16string expected = u"中中";
    for (int i = 0; i < 80; ++i) {
        gaps.push_back(3.6 + 0.01 * i);
        expected += u" 中";
    }
    gaps.push_back(1.5);
    expected += u"中";
    // There is one more word than there are gaps: 82 gaps join 83 words.
    EXPECT_EQ(LineText(std::vector<std::u16string>(gaps.size() + 1, u"中"), gaps), expected);
}

// Each font name collects characters times size over all its words, so Body gets 4 * 10 + 1 * 4 =
// 44 and Head 2 * 20 = 40.
TEST(LineText, MainFontWeighsCharactersBySize) {
    std::vector<std::unique_ptr<CPDFWord>> words;
    words.emplace_back(NewWord(0, 0, 10, 10, u"abcd", 10, -1, u"Body"));
    words.emplace_back(NewWord(0, 0, 10, 10, u"ab", 20, -1, u"Head"));
    words.emplace_back(NewWord(0, 0, 10, 10, u"x", 4, -1, u"Body"));
    CPDFText line(0);
    for (auto& w : words)
        line.m_words.push_back(w.get());
    line.ComputeMainFont();
    EXPECT_EQ(line.font.name, u"Body"); // 44 against 40
    // The size is averaged over all characters of the line, not just those in the main font. Body
    // alone would give 44 / 5 = 8.8 instead of 12.
    EXPECT_DOUBLE_EQ(line.font.size, 84.0 / 7);
    words[2]->font.size = 0; // now 40 against 40: the first name met stays
    line.ComputeMainFont();
    EXPECT_EQ(line.font.name, u"Body");
    // A line without words has no characters to average over; it gets a fixed font name and size
    // 0.
    CPDFText empty(1);
    empty.ComputeMainFont();
    EXPECT_EQ(empty.font.name, u"Tsimshian");
    EXPECT_DOUBLE_EQ(empty.font.size, 0);
}

// The gap of 3 gives the text "a b", but the font runs count only the words' own characters: b is
// run 1 to 2 although it stands at index 2 of the text. The main size 11 is the mean of 10 and 12.
TEST(LineText, BothXmlFormsRebuildTheText) {
    std::unique_ptr<CPDFWord> a(NewWord(0, 0, 6, 10, u"a", 10, -1, u"Sans"));
    std::unique_ptr<CPDFWord> b(NewWord(9, 0, 15, 12, u"b", 12, -1, u"Sans"));
    CPDFText line(3);
    line.m_words = {a.get(), b.get()};
    line.rect = CPDFRect(0, 0, 15, 12);
    line.ComputeMainFont();
    CMarkup xml;
    xml.AddElem("page");
    line.OutPutXml(xml);
    EXPECT_EQ(Flat(xml),
              "<page><text id=\"3\" count=\"2\" text=\"a b\">"
              "<rect xMin=\"0.000\" yMin=\"0.000\" xMax=\"15.000\" yMax=\"12.000\" />"
              "<mainFont name=\"Sans\" size=\"11.000\" />"
              "<fonts><font name=\"Sans\" size=\"10.000\" start=\"0\" end=\"1\" />"
              "<font name=\"Sans\" size=\"12.000\" start=\"1\" end=\"2\" /></fonts>"
              "</text></page>");

    // Moving b after the first output shows that the second form builds the text again, since
    // m_text still holds "a b" at this point.
    b->rect = CPDFRect(6.5, 0, 12.5, 12); // now too close for a blank
    CMarkup withWords;
    withWords.AddElem("page");
    line.OutPutXmlWithWords(withWords);
    // This element must land beside the text element, not inside it, which shows that the writer
    // returns to the page level when it is done.
    withWords.AddChildElem("end");
    const std::string out = Flat(withWords);
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix.
    EXPECT_EQ(out.rfind("<page><text id=\"3\" count=\"2\" text=\"ab\"><rect ", 0), 0u) << out;
    EXPECT_NE(out.find("<words><word id=\"0\" text=\"a\""), std::string::npos) << out;
    EXPECT_NE(out.find("</word></words></text><end /></page>"), std::string::npos) << out;
    EXPECT_EQ(out.find("mainFont"), std::string::npos);
    EXPECT_EQ(line.m_text, u"ab");
}

// Neighbouring words in the same font and size share one run, whose end is 2 + 3 = 5 because the
// blank in "ab cde" is not counted. An empty line still writes its text attribute and an empty
// fonts element.
TEST(LineText, OneFontRunAndAnEmptyLine) {
    std::unique_ptr<CPDFWord> a(NewWord(0, 0, 20, 10, u"ab"));
    std::unique_ptr<CPDFWord> b(NewWord(25, 0, 45, 10, u"cde"));
    CPDFText line(0);
    line.m_words = {a.get(), b.get()};
    CMarkup xml;
    xml.AddElem("page");
    line.OutPutXml(xml);
    EXPECT_NE(Flat(xml).find("text=\"ab cde\""), std::string::npos);
    EXPECT_NE(Flat(xml).find("<fonts><font name=\"F\" size=\"10.000\" start=\"0\" end=\"5\" />"
                             "</fonts>"),
              std::string::npos);
    CPDFText empty(1);
    CMarkup emptyXml;
    emptyXml.AddElem("page");
    empty.OutPutXml(emptyXml);
    EXPECT_NE(Flat(emptyXml).find("text=\"\""), std::string::npos);
    EXPECT_NE(Flat(emptyXml).find("<fonts />"), std::string::npos);
}

} // namespace
