// Text: page text (17) and selection records (13, 15); accents drawn apart from their letters
// read composed in them and in the raw page's words (334).
#include "testdocs.h"

#include <accentpages.h>
#include <pdffixture.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

using namespace docoratest;

namespace {

class DocoraText : public ::testing::Test {
protected:
    void SetUp() override { doc = openPdf(samplePdf()); ASSERT_NE(doc, nullptr); }
    void TearDown() override { docora_7(doc); }

    struct Selection {
        int count = 0;
        std::string text;
        std::vector<std::vector<int>> rects;
    };
    // Points in page units (hundredths of a point, y down).
    Selection select(int fromX, int fromY, int toX, int toY, int flags, int page = 1)
    {
        Selection s;
        DocoraRunRecord* rec = docora_13(doc, fromX, fromY, toX, toY, flags, page);
        if (!rec)
            return s;
        // Read the record at its documented offsets.
        const auto* bytes = reinterpret_cast<const unsigned char*>(rec);
        std::memcpy(&s.count, bytes + 4, 4);
        char16_t* text;
        std::memcpy(&text, bytes + 8, 8);
        s.text = utf8(text);
        for (int k = 0; k < s.count; ++k) {
            int r[4];
            std::memcpy(r, bytes + 16 + 16 * k, 16);
            s.rects.push_back({r[0], r[1], r[2], r[3]});
        }
        docora_15(rec);
        return s;
    }
    void* doc = nullptr;
};

TEST_F(DocoraText, PageTextJoinsLinesWithCrLf)
{
    std::vector<char16_t> buf(4096);
    int n = docora_17(doc, 1, buf.data(), int(buf.size()));
    ASSERT_GT(n, 0);
    std::string text = utf8(std::u16string(buf.data(), size_t(n)));
    EXPECT_EQ(text, "Hello World\r\n你好世界");
    // Capacity limits the units written; no terminator is needed.
    buf.assign(16, u'#');
    EXPECT_EQ(docora_17(doc, 1, buf.data(), 5), 5);
    EXPECT_EQ(utf8(std::u16string(buf.data(), 6)), "Hello#");
    EXPECT_EQ(docora_17(doc, 3, buf.data(), 16), 0); // image-only page
    EXPECT_EQ(docora_17(doc, 9, buf.data(), 16), -1);
    EXPECT_EQ(docora_17(doc, 1, nullptr, 16), -1);
}

// A stream selection runs between character boundaries: a character counts once a point
// passes its middle, from either end and in either direction, and a point in the lower part of
// a line stays on it although the box of the line below reaches that high. Two lines 14 pt
// apart ("We measured it by using" ends at 172 pt), and words set one by one without spaces
// ("the" starts at 126 pt, its "t" is 3.3 pt wide).
TEST(DocoraStreamSelection, TakesTheCharactersPastTheirMiddle)
{
    const std::string path = tempPath("stream.pdf");
    {
        testsupport::PdfFixture f;
        f.addPage(400, 300);
        f.text(40, 60, 12, "We measured it by using");
        f.text(40, 74, 12, "the method of least squares here");
        f.text(40, 120, 12, "The");
        f.text(64, 120, 12, "data");
        f.text(92, 120, 12, "using");
        f.text(126, 120, 12, "the");
        f.save(path);
    }
    void* doc = openPdf(path);
    ASSERT_NE(doc, nullptr);
    const struct {
        double fromX, fromY, toX, toY; // points
        const char* text; // nullptr: nothing selected
    } cases[] = {
        {39, 116, 127, 117, "The data using "},   // stops on the first stroke of "t"
        {39, 116, 129, 117, "The data using t"},  // past its middle
        {140, 117, 96, 117, "sing the"},          // dragged backwards
        {39, 56, 175, 62, "We measured it by using"}, // just under the end, among the descenders
        {39, 56, 175, 66, "We measured it by using\r\nthe method of least squar"},
        {41, 56, 41.5, 57, nullptr},               // within the first half of "W"
    };
    for (const auto& c : cases) {
        DocoraRunRecord* rec = docora_13(doc, int(c.fromX * 100), int(c.fromY * 100),
                                         int(c.toX * 100), int(c.toY * 100), 5, 1);
        if (!c.text)
            EXPECT_EQ(rec, nullptr) << c.toX;
        else
            EXPECT_EQ(rec ? utf8(std::u16string(rec->text)) : std::string(), c.text) << c.toX << "," << c.toY;
        docora_15(rec);
    }
    docora_7(doc);
}

TEST_F(DocoraText, SelectionModes)
{
    // "Hello World" has its baseline at y = 100 pt, "你好世界" at 140 pt, both from x = 72 pt.
    Selection page = select(0, 0, 0, 0, 7);
    EXPECT_EQ(page.count, 2);
    EXPECT_EQ(page.text, "Hello World\r\n你好世界");

    Selection word = select(11000, 9600, 0, 0, 9); // inside "World"
    EXPECT_EQ(word.text, "World");
    ASSERT_EQ(word.count, 1);
    EXPECT_GT(word.rects[0][0], 10000);
    EXPECT_LT(word.rects[0][1], 10000);
    EXPECT_GT(word.rects[0][3], 9800);

    Selection line = select(7500, 13600, 0, 0, 8);
    EXPECT_EQ(line.text, "你好世界");
    EXPECT_EQ(line.count, 1);

    // From the first half of "W" to the second half of "好" in the Chinese line.
    Selection stream = select(10400, 9600, 9100, 13600, 5);
    EXPECT_EQ(stream.count, 2);
    EXPECT_EQ(stream.text, "World\r\n你好");

    Selection block = select(7000, 12500, 10000, 14500, 4); // a box around 你好
    EXPECT_EQ(block.text, "你好");

    EXPECT_EQ(select(50000, 50000, 0, 0, 9).count, 0); // nothing there
    EXPECT_EQ(docora_13(doc, 0, 0, 0, 0, 3, 1), nullptr);  // unknown mode
    EXPECT_EQ(docora_13(doc, 0, 0, 0, 0, 7, 3), nullptr);  // page without text
    docora_15(nullptr);
}

// The raw page's words (what the layout analysis reads) joined by spaces, and their edges.
std::pair<std::string, std::vector<std::vector<int>>> rawWords(void* doc, int page)
{
    DocoraPageRec* rec = docora_334(doc, page);
    if (!rec)
        return {"<failed>", {}};
    std::string words;
    std::vector<std::vector<int>> edges;
    for (int i = 0; i < rec->wordCount; ++i) {
        const DocoraWordRec& w = *rec->words[i];
        words += (i ? " " : "") + utf8(reinterpret_cast<const char16_t*>(w.text));
        edges.emplace_back(w.edges, w.edges + w.glyphCount + 1);
    }
    docora_335(rec);
    return {words, edges};
}

void* openAccentShapes(const std::vector<testsupport::AccentShape>& shapes)
{
    const std::string path = tempPath("accents.pdf");
    writeFile(path, testsupport::accentShapesPdf(shapes));
    return openPdf(path);
}

// Accents set as TeX sets them, a glyph of their own over (or under) the letter, drawn before
// or after it: the page text and the raw page's words give each mark composed with its letter,
// and the composed letter keeps the letter's place ("Gérard" spaced as "Gerard"); a combining
// mark that composes with nothing ("x̄") takes no room of its own.
TEST(DocoraAccentMarks, ComposedWithTheirLettersInPageTextAndWords)
{
    const std::vector<testsupport::AccentShape>& shapes = testsupport::accentShapes();
    void* doc = openAccentShapes(shapes);
    ASSERT_NE(doc, nullptr);
    for (size_t k = 0; k < shapes.size(); ++k) {
        SCOPED_TRACE(shapes[k].name);
        EXPECT_EQ(pageText(doc, int(k) + 1), shapes[k].text);
        EXPECT_EQ(rawWords(doc, int(k) + 1).first, shapes[k].text);
    }
    docora_7(doc);

    doc = openAccentShapes({testsupport::accentShape("acute over e, drawn first"),
                            testsupport::accentShape("macron over x, no composed character")});
    ASSERT_NE(doc, nullptr);
    // Times-Roman at 10 pt from x 40: G 7.22, e 4.44, r 3.33, a 4.44, r 3.33, d 5 points.
    EXPECT_EQ(rawWords(doc, 1).second,
              (std::vector<std::vector<int>>{{4000, 4722, 5166, 5499, 5943, 6276, 6776}}));
    // "the mean " is 38.88 points; the x 5.
    const std::vector<std::vector<int>> mean = rawWords(doc, 2).second;
    ASSERT_EQ(mean.size(), 3u);
    EXPECT_EQ(mean[2], (std::vector<int>{7888, 8388, 8388}));
    docora_7(doc);
}

// Copying a capital whose accent is drawn apart and raised over it ("École"): the selection
// reads the composed letter, as one character with the letter's box, whether it takes the
// whole word or ends just past the middle of the É; the raised accent does not make the
// rectangle taller than the letters'.
TEST(DocoraAccentMarks, CopyTakesTheComposedLetterInTheLettersBox)
{
    void* doc = openAccentShapes({testsupport::accentShape("acute over a capital, raised higher")});
    ASSERT_NE(doc, nullptr);
    // Page units; the baseline lies at 50 points, the É spans 40 to 46.11, "cole" 46.11 to 62.77.
    const auto copy = [doc](int fromX, int toX) {
        std::pair<std::string, std::array<int32_t, 4>> out{"", {}};
        DocoraRunRecord* rec = docora_13(doc, fromX, 4800, toX, 4800, 5, 1);
        if (!rec)
            return out;
        out.first = utf8(reinterpret_cast<const char16_t*>(rec->text));
        EXPECT_EQ(rec->count, 1);
        std::memcpy(out.second.data(), reinterpret_cast<const unsigned char*>(rec) + 16, 16);
        docora_15(rec);
        return out;
    };
    const auto word = copy(3900, 6800);
    const auto letter = copy(3900, 4400);
    const auto rest = copy(4400, 6800);
    EXPECT_EQ(word.first, "École");
    EXPECT_EQ(letter.first, "É");
    EXPECT_EQ(rest.first, "cole");
    EXPECT_EQ(letter.second, (std::array<int32_t, 4>{4000, rest.second[1], 4611, rest.second[3]}));
    EXPECT_EQ(word.second, (std::array<int32_t, 4>{4000, rest.second[1], 6277, rest.second[3]}));
    docora_7(doc);
}

// A bold made by drawing every glyph a second time, shifted by 0.3 points (the acute and the e
// of "Gé" each twice, one after the other): each copy of the e takes one copy of the mark,
// rather than the first e taking both.
TEST(DocoraAccentMarks, EachCopyOfADoubledLetterTakesOneMark)
{
    std::string content;
    const std::pair<double, const char*> glyphs[] = {{40, "G"}, {47.775, "\\001"}, {47.22, "e"}};
    for (const auto& glyph : glyphs)
        for (const double shift : {0.0, 0.3})
            content += "BT /F1 10 Tf " + std::to_string(glyph.first + shift) + " 50 Td (" +
                       glyph.second + ") Tj ET\n";
    void* doc = openAccentShapes({{"doubled", "", content}});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(pageText(doc, 1), "GGéé");
    docora_7(doc);
}

} // namespace
