// Text: page text (17) and selection records (13, 15).
#include "testdocs.h"

#include <pdffixture.h>

#include <gtest/gtest.h>

#include <cstring>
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

} // namespace
