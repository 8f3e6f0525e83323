// Golden XML of every page element class: element names, attribute order, number formats.
#include "markup.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfline.h"
#include "model/pdftable.h"
#include "model/pdftext.h"
#include "model/pdfword.h"
#include "model/xmlwrite.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

namespace {

// Writes the element under a "page" element, then adds a sibling marker to prove the writer
// left "page" current, and returns the document without its indentation.
std::string Xml(CPDFBase& element) {
    CMarkup xml;
    xml.AddElem("page");
    element.OutPutXml(xml);
    xml.AddChildElem("end");
    std::string out;
    // Drops newline and tab characters wherever they stand, attribute values included, and keeps
    // spaces. Expected strings can therefore be written without layout, but must hold the blank
    // before each closing "/>".
    for (char c : xml.GetDoc())
        if (c != '\n' && c != '\t')
            out += c;
    return out;
}

// SetGlyphs receives a bare pointer without a length, so positions must hold n + 1 entries: one
// left edge for each glyph and the end of the last one. Heights and positions are given in
// hundredths of the unit written, so 150 comes out as "1.500".
CPDFWord MakeWord(const std::u16string& text, int32_t n, std::vector<int32_t> positions) {
    CPDFWord word(7, 1, 2, 3, 4, u"Times", 10.5, 3.75, text);
    word.SetGlyphs(n, 150, 250, positions.data());
    return word;
}

// Fits only a word made by MakeWord with the text "ab" and the type kWordSup. Tests compare whole
// strings, so the order of attributes and children counts here as much as their values.
const char* const kWordHead = "<word id=\"7\" text=\"ab\" count=\"0\" wordType=\"sup\">"
                              "<rect xMin=\"1.000\" yMin=\"2.000\" xMax=\"3.000\" yMax=\"4.000\" />"
                              "<fontInfo name=\"Times\" size=\"10.500\" />";

// Two glyphs have three edges, so 100, 200 and 300 give three "char" elements. The third has an
// empty text because the word has no third character, while "count" stays n and is written in the
// number format, as "2.000".
TEST(ElementXml, WordWritesNPlusOneChars) {
    CPDFWord word = MakeWord(u"ab", 2, {100, 200, 300});
    word.wordType = kWordSup;
    EXPECT_EQ(Xml(word), std::string("<page>") + kWordHead +
                             "<chars yMin=\"1.500\" yMax=\"2.500\" count=\"2.000\">"
                             "<char text=\"a\" left=\"1.000\" />"
                             "<char text=\"b\" left=\"2.000\" />"
                             "<char text=\"\" left=\"3.000\" />"
                             "</chars></word><end /></page>");
}

TEST(ElementXml, WordCharTextsAndTypes) {
    const struct {
        std::u16string text;
        int32_t n;
        int32_t wordType;
        const char* typeText;
        std::vector<std::string> chars; // expected "char" texts
    } cases[] = {
        {u"ab", 3, kWordNormal, "normal", {"a", "b", "", ""}}, // text shorter than n + 1
        {u"x", 0, kWordSub, "sub", {"x"}},                     // n = 0: one char
        {u"ab", 1, 3, "", {"a", "b"}},                         // unknown type: empty value
        // A pair writes the character on its first unit and an empty text on its second.
        {u"x\U0001F600", 3, kWordNormal, "normal", {"x", "\xf0\x9f\x98\x80", "", ""}},
        {std::u16string{u'a', 0xD800}, 2, kWordNormal, "normal", {"a", "\xef\xbf\xbd", ""}},
        // A glyph whose text is U+FFFF (no XML character) is one U+FFFD, in "char" and the word.
        {std::u16string{u'a', 0xFFFF, u'b'}, 3, kWordNormal, "normal",
         {"a", "\xef\xbf\xbd", "b", ""}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> positions;
        // Runs to n inclusive to supply the n + 1 positions. With n = 3 they are 100, 200, 300 and
        // 400.
        for (int32_t i = 0; i <= c.n; ++i)
            positions.push_back(100 * (i + 1));
        CPDFWord word = MakeWord(c.text, c.n, positions);
        word.wordType = c.wordType;
        CMarkup written;
        written.AddElem("page");
        word.OutPutXml(written);
        CMarkup xml(written.GetDoc()); // as a reader of the file sees it
        ASSERT_TRUE(xml.FindElem("page"));
        ASSERT_TRUE(xml.IntoElem());
        ASSERT_TRUE(xml.FindElem("word"));
        EXPECT_EQ(xml.GetAttrib("wordType"), c.typeText);
        // The word's own text must equal its char texts joined. This holds for a surrogate pair
        // too, since the empty text on its second unit adds nothing, and for an unpaired
        // surrogate, which is replaced in both places.
        std::string text;
        for (const std::string& one : c.chars)
            text += one;
        EXPECT_EQ(xml.GetAttrib("text"), text);
        ASSERT_TRUE(xml.FindChildElem("chars"));
        EXPECT_EQ(xml.GetChildAttrib("count"), std::to_string(c.n) + ".000");
        // Makes the "chars" element found as a child the current one, so that the loop below walks
        // its children. Without this step the search would go on among the children of "word".
        xml.IntoElem();
        std::vector<std::string> chars;
        std::vector<std::string> lefts;
        while (xml.FindChildElem("char")) {
            chars.push_back(xml.GetChildAttrib("text"));
            lefts.push_back(xml.GetChildAttrib("left"));
        }
        EXPECT_EQ(chars, c.chars);
        // The last position is 100 * (n + 1), so its left is n + 1: for n = 3, 400 is written as
        // "4.000". This shows that the closing edge is written even when the text ended earlier.
        EXPECT_EQ(lefts.back(), std::to_string(c.n + 1) + ".000");
    }
}

// Compares the text after parsing the document again, so it checks the round trip and not which
// escape form was chosen. With n = 0 the text attribute still carries all five characters.
TEST(ElementXml, TextIsEscapedByTheDocument) {
    CPDFWord word = MakeWord(u"<&\"中>", 0, {0});
    CMarkup xml;
    xml.AddElem("page");
    word.OutPutXml(xml);
    CMarkup reread(xml.GetDoc());
    reread.FindElem("page");
    reread.FindChildElem("word");
    EXPECT_EQ(reread.GetChildAttrib("text"), "<&\"\xe4\xb8\xad>");
}

// These two forms open no element of their own: the id becomes an attribute of "page", and the
// rectangle and font become its children. A derived writer has to create its element first, or its
// data would land in the parent.
TEST(ElementXml, BaseFormsWriteIntoTheCurrentElement) {
    CPDFBase base(4, kPDFTypeText, 0.5, 1, 2, 3);
    EXPECT_EQ(Xml(base), "<page id=\"4\">"
                         "<rect xMin=\"0.500\" yMin=\"1.000\" xMax=\"2.000\" yMax=\"3.000\" />"
                         "<end /></page>");
    // Only the id and text are set, so the rectangle, the font name and the size show their
    // defaults.
    CPDFTextBase text(5);
    text.m_text = u"t";
    EXPECT_EQ(Xml(text), "<page id=\"5\" text=\"t\" count=\"0\">"
                         "<rect xMin=\"0.000\" yMin=\"0.000\" xMax=\"0.000\" yMax=\"0.000\" />"
                         "<fontInfo name=\"Tsimshian\" size=\"0.000\" /><end /></page>");
}

TEST(ElementXml, BlockWritesItsMembersInOrder) {
    CPDFLine line(1, 0, 0, 10, 0, true);
    CPDFImage image(2, 0, 0, 1, 1, 5, 5, 0);
    CPDFBlock block(9);
    block.rect = CPDFRect(0, 0, 10, 1);
    // The block refers to its members by address and does not own them, so line and image must
    // outlive the call to Xml. Their order in the vector is the order in the output. If elements
    // were written as well, a second image with id 2 would break the comparison.
    block.members = {&line, &image};
    block.elements = {&image}; // not written
    EXPECT_EQ(Xml(block),
              "<page><block id=\"9\">"
              "<rect xMin=\"0.000\" yMin=\"0.000\" xMax=\"10.000\" yMax=\"1.000\" />"
              "<line id=\"1\" horiz=\"true\">"
              "<rect xMin=\"0.000\" yMin=\"0.000\" xMax=\"10.000\" yMax=\"0.000\" /></line>"
              "<image id=\"2\" href=\"\">"
              "<rect xMin=\"0.000\" yMin=\"0.000\" xMax=\"1.000\" yMax=\"1.000\" /></image>"
              "</block><end /></page>");
}

// The Chinese caption is still empty here, so no "title" element may appear. The English caption
// is written with a rectangle of its own, nested inside it and separate from the image's.
TEST(ElementXml, ImageWritesCaptionsOnlyWhenPresent) {
    CPDFImage image(3, 10, 20, 110, 220, 640, 480, 2);
    image.href = u"img3.png";
    image.titleEn = u"Fig. 1";
    image.titleEnRect = CPDFRect(10, 225, 60, 235);
    EXPECT_EQ(Xml(image),
              "<page><image id=\"3\" href=\"img3.png\">"
              "<rect xMin=\"10.000\" yMin=\"20.000\" xMax=\"110.000\" yMax=\"220.000\" />"
              "<titleEn text=\"Fig. 1\">"
              "<rect xMin=\"10.000\" yMin=\"225.000\" xMax=\"60.000\" yMax=\"235.000\" />"
              "</titleEn></image><end /></page>");
    image.title = u"图1";
    const std::string both = Xml(image);
    // The digit 1 is spelled \x31 because a hex escape takes in every hex digit after it: a plain
    // 1 would be read as part of \x87. If "title" were absent, find would return npos, the largest
    // size_t, and the comparison would fail.
    EXPECT_LT(both.find("<title text=\"\xe5\x9b\xbe\x31\">"), both.find("<titleEn"));
}

TEST(ElementXml, LineWritesHorizAndRect) {
    CPDFLine line(6);
    EXPECT_EQ(Xml(line), "<page><line id=\"6\" horiz=\"false\">"
                         "<rect xMin=\"0.000\" yMin=\"0.000\" xMax=\"0.000\" yMax=\"0.000\" />"
                         "</line><end /></page>");
}

TEST(ElementXml, TableChildrenInOrder) {
    CPDFTable table(2, CPDFRect(0, 0, 100, 50));
    table.titleCh = u"表1";
    table.titleChRect = CPDFRect(0, -10, 20, -2);
    // Without words an empty "words" element is still written, whereas the line lists are left out
    // when they are empty. The caption's rectangle may have negative coordinates, here -10 to -2,
    // above the table.
    EXPECT_EQ(Xml(table), "<page><table id=\"2\" href=\"\">"
                          "<titleCh text=\"\xe8\xa1\xa8\x31\">"
                          "<rect xMin=\"0.000\" yMin=\"-10.000\" xMax=\"20.000\" yMax=\"-2.000\" />"
                          "</titleCh>"
                          "<rect xMin=\"0.000\" yMin=\"0.000\" xMax=\"100.000\" yMax=\"50.000\" />"
                          "<words /></table><end /></page>");

    CPDFWord word = MakeWord(u"ab", 2, {100, 200, 300});
    table.titleEn = u"Table 1";
    table.words = {&word};
    // A horizontal line is written as its x range and one y, a vertical one as its y range and one
    // x. Thus (0, 5, 100, 5) becomes xLeft 0, xRight 100, yPos 5. The frame kind is written as
    // type 1, the inferred kind as type 2.
    table.hLines = {TableLine{CPDFRect(0, 5, 100, 5), kTableLineFrame}};
    table.vLines = {TableLine{CPDFRect(50, 0, 50, 50), kTableLineInferred}};
    const std::string xml = Xml(table);
    const char* order[] = {"<titleCh", "<titleEn", "<rect xMin=\"0.000\" yMin=\"0.000\"",
                           "<words><word", "<HLines>", "<VLines>"};
    size_t last = 0;
    for (const char* part : order) {
        // Searching from the previous match makes this a check of order: a part that stands only
        // before its predecessor is not found. The assertion stops the loop before npos could
        // become the next start.
        const size_t at = xml.find(part, last);
        ASSERT_NE(at, std::string::npos) << part;
        last = at;
    }
    EXPECT_NE(xml.find("<HLine xLeft=\"0.000\" xRight=\"100.000\" yPos=\"5.000\" type=\"1\" />"),
              std::string::npos);
    EXPECT_NE(xml.find("<VLine yTop=\"0.000\" yBottom=\"50.000\" xPos=\"50.000\" type=\"2\" />"),
              std::string::npos);
}

TEST(ElementXml, SuccessiveWritersAppendSiblings) {
    CPDFLine first(1);
    CPDFLine second(2);
    CMarkup xml;
    xml.AddElem("page");
    first.OutPutXml(xml);
    second.OutPutXml(xml);
    EXPECT_EQ(xml.GetTagName(), "page");
    xml.IntoElem();
    xml.ResetMainPos();
    ASSERT_TRUE(xml.FindElem("line"));
    EXPECT_EQ(xml.GetAttrib("id"), "1");
    ASSERT_TRUE(xml.FindElem("line"));
    EXPECT_EQ(xml.GetAttrib("id"), "2");
}

} // namespace

// The page XML's own number format against the library's: ties, neighbours of ties, signs,
// magnitudes up to where it hands over, and random bit patterns.
TEST(ElementXml, NumbersAreWrittenAsToCharsWritesThem) {
    std::vector<double> values = {0.0, -0.0, 1e-300, -1e-300, 0.0005, 0.0625, -0.0625, 2.5e-4,
                                  3.9999999e12, 4e12, -4e12, 1e300, std::nan(""), HUGE_VAL, -HUGE_VAL};
    // Odd i / 16.0 are exact ties at three decimals: 1/16 is 0.0625, halfway between 0.062 and
    // 0.063. Steps of 1/2000 add decimal ties such as 0.0005 that a double only approximates. Both
    // neighbours of each value are added, since a tie's neighbours must round to different sides;
    // ±1e9 merely gives the direction and lies beyond every v.
    for (int i = -20000; i <= 20000; ++i)
        for (double v : {i / 16.0, i / 100.0, i / 2000.0, i * 0.3335})
            values.insert(values.end(), {v, std::nextafter(v, 1e9), std::nextafter(v, -1e9)});
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Raw bit patterns are spread over the whole exponent range and can be NaN or infinite.
        // The second value gives more ordinary magnitudes: bits >> 11 keeps 53 bits, which a
        // double holds exactly, scaled by 2^-60 to 2^19.
        values.insert(values.end(), {v, std::ldexp(double(bits >> 11), int(bits % 80) - 60)});
    }
    for (double v : values) {
        // Both buffers must hold the largest doubles in fixed notation, with 309 digits before the
        // point, besides a sign and three decimals.
        char want[kFixed3Size], got[kFixed3Size];
        char* wantEnd = std::to_chars(want, want + sizeof want, v, std::chars_format::fixed, 3).ptr;
        ASSERT_EQ(std::string(got, FormatFixed3(got, v)), std::string(want, wantEnd)) << v;
    }
}
