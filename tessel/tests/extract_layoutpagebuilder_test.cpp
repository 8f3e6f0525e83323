// The layout pages built from the writer's elements are the pages a reader of the written text
// gets: the same records, the same glyph edges, whatever the values hold.
#include "extract/glyphedges.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "markup.h"
#include "markupwriter.h"
#include "model/codepage.h"
#include "model/glyphedgesink.h"
#include "model/xmlwrite.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace EXTRACT_NS;

namespace {

std::string show(double v) {
    return std::to_string(v);
}

std::string show(const ExtractRect& r) {
    return "[" + show(r.xMin) + " " + show(r.yMin) + " " + show(r.xMax) + " " + show(r.yMax) +
           " p" + std::to_string(r.pageNum) + " id" + std::to_string(r.id) + "]";
}

// Every field of the page, one line per item and word.
std::string show(const LayoutPage& page) {
    std::string out = "page " + std::to_string(page.pageNum) + " " + show(page.oriWidth) + " " +
                      show(page.oriHeight) + "\n";
    for (const LayoutItem& item : page.items) {
        out += " item kind" + std::to_string(int(item.kind)) + " line" +
               std::to_string(item.isLine) + " id" + std::to_string(item.id) + " '" +
               Utf16ToUtf8(item.text) + "' " + show(item.rect) + " r" +
               std::to_string(item.hasRect) + "\n";
        for (const LayoutWord& w : item.words) {
            out += "  word '" + Utf16ToUtf8(w.text) + "' " + show(w.size) + " '" + w.fontName.str() +
                   "' " + show(w.rect) + " r" + std::to_string(w.hasRect) + " f" +
                   std::to_string(w.hasFontInfo) + " c" + std::to_string(w.hasChars) + " " +
                   show(w.charsYMax) + " pending" + std::to_string(w.edgesPending) + " lefts";
            for (double left : w.lefts)
                out += " " + show(left);
            out += "\n";
        }
    }
    return out;
}

void rect(MarkupSink& x, const char* xMin, const char* yMin, const char* xMax, const char* yMax) {
    x.WriteElem("rect", {{"xMin", xMin}, {"yMin", yMin}, {"xMax", xMax}, {"yMax", yMax}});
}

void word(MarkupSink& x, std::string_view text, bool withRect, bool withFont, bool withChars) {
    x.StartElem("word");
    x.WriteAttrib("id", "3");
    x.WriteAttrib("text", text);
    if (withRect)
        rect(x, "72.000", "100.500", "96.250", "112.125");
    if (withFont)
        x.WriteElem("fontInfo", {{"name", "SimSun\x01"}, {"size", "10.500"}});
    if (withChars) {
        x.StartElem("chars");
        x.WriteAttrib("yMin", "100.000");
        x.WriteAttrib("yMax", "112.333");
        x.WriteElem("char", {{"text", "&"}, {"left", "72.000"}});
        x.WriteElem("char", {{"text", "<"}, {"left", "80.125"}});
        x.WriteElem("char", {{"text", ""}, {"left", "96.250"}});
        // Values that are no plain number: a long one, and one with bytes that are no UTF-8.
        x.WriteElem("char", {{"text", "y"}, {"left", std::string(300, ' ') + "97.5"}});
        x.WriteElem("char", {{"text", "z"}, {"left", "\xff" "98.000"}});
        x.EndElem();
        x.StartElem("chars"); // a second one is not read
        x.WriteElem("char", {{"text", "x"}, {"left", "1.000"}});
        x.EndElem();
    }
    x.EndElem();
}

// A page with what the writer makes and what it might: texts with characters the file escapes,
// drops or replaces, items and children missing, repeated and unknown.
void writePage(MarkupSink& x, int pageNum) {
    x.StartElem("Page");
    x.WriteAttrib("pageNum", std::to_string(pageNum));
    x.WriteAttrib("OriWidth", "595.276");
    x.WriteAttrib("OriHeight", "841.890");
    x.StartElem("text");
    x.WriteAttrib("id", "0");
    x.WriteAttrib("text", "A&B <c> \"q\"\ttab\nlf\rcr\x01\x1f ctl \xff bad \xef\xbf\xbe no "
                          "\xed\xa0\x80 sur 中文");
    rect(x, "72.000", "100.000", "520.000", "112.000");
    rect(x, "1.000", "1.000", "1.000", "1.000");
    x.StartElem("words");
    word(x, "A&B", true, true, true);
    word(x, std::string_view("cut\0after", 9), false, false, false);
    x.StartElem("note");
    x.EndElem();
    word(x, "中文", true, false, true);
    // Two- and four-byte characters, DEL, overlong forms and a cut sequence at the end.
    word(x, "é😀\x7f \xe0\x80\xaf \xc0\xaf \xe4\xb8", true, true, true);
    x.EndElem();
    x.StartElem("words"); // a second one is not read
    word(x, "never", true, true, true);
    x.EndElem();
    x.EndElem();
    x.StartElem("text"); // without rect and words
    x.WriteAttrib("id", "1");
    x.WriteAttrib("text", "");
    x.EndElem();
    x.StartElem("line");
    x.WriteAttrib("id", "2");
    x.WriteAttrib("horiz", "true");
    rect(x, "72.000", "130.000", "520.000", "130.000");
    x.EndElem();
    x.StartElem("line");
    x.WriteAttrib("id", "3");
    x.WriteAttrib("horiz", "false");
    rect(x, "72.000", "130.000", "72.000", "300.000");
    x.EndElem();
    x.StartElem("line"); // a ruling without its rect
    x.WriteAttrib("id", "4");
    x.WriteAttrib("horiz", "true");
    x.EndElem();
    x.StartElem("image");
    x.WriteAttrib("id", " 5x");
    rect(x, "10.000", "10.000", "20.000", "20.000");
    x.EndElem();
    x.StartElem("table");
    x.WriteAttrib("id", "6");
    x.StartElem("text");
    x.WriteAttrib("id", "7");
    x.EndElem();
    x.EndElem();
    x.EndElem();
}

// The text-line file of the pages numbered first to last.
std::string pagesText(int first, int last) {
    std::string text = "<Pages>\n";
    {
        MarkupWriter writer(text, 1);
        for (int p = first; p <= last; ++p)
            writePage(writer, p);
    }
    return text + "</Pages>\n";
}

// Whether the page's items and every line's words take no more room than they fill: a whole
// document's records are held at once.
bool heldTight(const LayoutPage& page) {
    if (page.items.capacity() != page.items.size())
        return false;
    for (const LayoutItem& item : page.items)
        if (item.words.capacity() != item.words.size())
            return false;
    return true;
}

TEST(LayoutPageBuilder, BuildsThePagesAReaderOfTheWrittenTextGets) {
    const std::string text = pagesText(1, 2);
    CMarkup doc;
    ASSERT_TRUE(doc.SetDoc(text)) << doc.GetError();
    std::vector<LayoutPage> read;
    ASSERT_TRUE(readLayoutPages(doc, read, Glyphs::Pending));
    ASSERT_EQ(read.size(), 2u);
    // The edges of the page as read with them.
    std::vector<LayoutPage> withEdges;
    readLayoutPages(doc, withEdges, Glyphs::Edges);

    std::vector<LayoutPage> built;
    std::vector<PageEdges> edges;
    LayoutPageBuilder builder([&](LayoutPage&& page, PageEdges&& pageEdges) {
        built.push_back(std::move(page));
        edges.push_back(std::move(pageEdges));
    });
    writePage(builder, 1);
    writePage(builder, 2);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(show(built[0]), show(read[0]));
    EXPECT_EQ(show(built[1]), show(read[1]));
    EXPECT_TRUE(heldTight(read[0]));
    EXPECT_TRUE(heldTight(built[0]));

    // One item's edges as readItemEdges reads them from a document of the page alone, then the
    // whole page's.
    CMarkup firstPage(pagesText(1, 1));
    LayoutPage expected = read[0];
    readItemEdges(firstPage, 0, expected.items[0]);
    takeItemEdges(edges[0], 0, built[0].items[0]);
    EXPECT_EQ(show(built[0]), show(expected));
    takePageEdges(edges[1], built[1]);
    EXPECT_EQ(show(built[1]), show(withEdges[1]));
    EXPECT_NE(show(built[1]), show(read[1])); // edges there were some to take
}

// Glyph edges handed over as numbers (as the export's tee hands them) are, once taken, the
// edges a reader of the written text gets: each number as its three-decimal text reads back,
// zeros past the numbers given. A word without glyphs between two with them keeps none.
TEST(LayoutPageBuilder, GlyphEdgesGivenAsNumbersReadAsWritten) {
    const std::vector<double> numbers = {72.0, 80.1255, -0.0004, 16777.2165, 1e13, 3.0005};
    const auto page = [&](MarkupSink& x, bool asNumbers) {
        x.StartElem("Page");
        x.WriteAttrib("pageNum", "1");
        x.StartElem("text");
        x.WriteAttrib("id", "0");
        x.StartElem("words");
        for (const size_t count : {numbers.size() + 2, size_t(0), size_t(3)}) {
            x.StartElem("word");
            x.WriteAttrib("text", "ab");
            if (count != 0) {
                x.StartElem("chars");
                x.WriteAttrib("yMax", "9.000");
                if (asNumbers) {
                    dynamic_cast<GlyphEdgeSink&>(x).GlyphLefts(numbers.data(), numbers.size(),
                                                                count);
                } else {
                    for (size_t i = 0; i < count; ++i) {
                        const Fixed3Text left(i < numbers.size() ? numbers[i] : 0.0);
                        x.WriteElem("char", {{"text", "a"}, left.attrib("left")});
                    }
                }
                x.EndElem();
            }
            x.EndElem();
        }
        x.EndElem();
        x.EndElem();
        x.EndElem();
    };
    std::string text = "<Pages>\n";
    {
        MarkupWriter writer(text, 1);
        page(writer, false);
    }
    CMarkup doc(text + "</Pages>\n");
    std::vector<LayoutPage> read;
    ASSERT_TRUE(readLayoutPages(doc, read, Glyphs::Edges));
    std::vector<LayoutPage> built;
    LayoutPageBuilder builder([&](LayoutPage&& p, PageEdges&& edges) {
        takePageEdges(edges, p);
        built.push_back(std::move(p));
    });
    page(builder, true);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(show(built[0]), show(read[0]));
    EXPECT_EQ(read[0].items[0].words[0].lefts.size(), numbers.size() + 2);
}

// The text-line text with its glyph edges held compact reads as the text as written: the same
// pages with the same edges. Only a `chars` element of glyphs with plain-number edges is
// rewritten, and nothing in a file with a comment or a CDATA section. With the glyphs dropped
// the same elements go, and the pages read without glyphs as the text as written.
TEST(CompactLayoutText, ReadsAsTheTextAsWritten) {
    const std::string written = pagesText(1, 2);
    const std::string glyphs = "<word text=\"ab\"><chars yMax=\"9.000\">"
                               "<char text=\"a\" left=\"1.500\"/>%s</chars></word>";
    const auto page = [&](const std::string& second) {
        char word[512];
        std::snprintf(word, sizeof word, glyphs.c_str(), second.c_str());
        return "<Pages><Page pageNum=\"1\"><text id=\"0\" text=\"ab\"><words>" +
               std::string(word) + "</words></text></Page></Pages>";
    };
    const struct {
        const char* name;
        std::string text;
        bool shrinks;
    } cases[] = {
        {"as-written", written, true},
        {"plain", page("<char text=\"b\" left=\"2.250\" />"), true},
        {"entity-edge", page("<char text=\"b\" left=\"&#50;.250\" />"), false},
        {"edge-missing", page("<char text=\"b\" />"), false},
        {"other-child", page("<glyph left=\"2.000\"/>"), false},
        {"text-child", page("x"), false},
        {"single-quoted", page("<char text='b' left='2.250'/>"), false},
        {"empty-chars", "<Pages><Page pageNum=\"1\"><text id=\"0\"><words><word><chars "
                        "yMax=\"1\"></chars><chars/></word></words></text></Page></Pages>",
         false},
        {"comment", "<!-- c -->" + written, false},
        {"cdata", written.substr(0, written.size() - 9) + "<x><![CDATA[<chars>]]></x></Pages>",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string compact = c.text;
        compact.resize(compactLayoutText(compact.data(), compact.size()));
        EXPECT_EQ(compact.size() < c.text.size(), c.shrinks);
        CMarkup asWritten, held;
        ASSERT_TRUE(asWritten.SetDoc(c.text)) << asWritten.GetError();
        ASSERT_TRUE(held.SetDoc(compact)) << held.GetError() << "\n" << compact;
        std::vector<LayoutPage> expected, read;
        ASSERT_TRUE(readLayoutPages(asWritten, expected, Glyphs::Edges));
        ASSERT_TRUE(readLayoutPages(held, read, Glyphs::Edges));
        ASSERT_EQ(read.size(), expected.size());
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(show(read[i]), show(expected[i]));
        // And item by item, as the keyword occurrences take them.
        std::vector<LayoutPage> pending;
        readLayoutPages(held, pending, Glyphs::Pending);
        for (size_t i = 0; i < pending[0].items.size(); ++i)
            readItemEdges(held, i, pending[0].items[i]);
        EXPECT_EQ(show(pending[0]), show(expected[0]));

        std::string dropped = c.text;
        dropped.resize(compactLayoutTextWithoutGlyphs(dropped.data(), dropped.size()));
        EXPECT_EQ(dropped.size() < c.text.size(), c.shrinks);
        CMarkup without;
        ASSERT_TRUE(without.SetDoc(dropped)) << without.GetError() << "\n" << dropped;
        ASSERT_TRUE(readLayoutPages(asWritten, expected, Glyphs::None));
        ASSERT_TRUE(readLayoutPages(without, read, Glyphs::None));
        ASSERT_EQ(read.size(), expected.size());
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(show(read[i]), show(expected[i]));
    }
    // A tag a parse stops at is kept, so that the file still fails to load.
    for (const char* glyphs :
         {"<chars yMax=9.000><char left=\"1.500\"/>",
          "<chars yMax=\"9\"yMin=\"1\"><char left=\"1.500\"/>",
          "<chars =\"9\"><char left=\"1.500\"/>", "<chars 1d=\"9\"><char left=\"1.500\"/>",
          "<chars><char 1x=\"a\" left=\"1.500\"/>"}) {
        SCOPED_TRACE(glyphs);
        for (const auto rewrite : {compactLayoutText, compactLayoutTextWithoutGlyphs}) {
            std::string text = "<Pages><Page><text><words><word>" + std::string(glyphs) +
                               "</chars></word></words></text></Page></Pages>";
            const size_t size = text.size();
            EXPECT_EQ(rewrite(text.data(), text.size()), size);
            EXPECT_FALSE(CMarkup(text).IsWellFormed());
        }
    }
}

// A word keeps only the attributes that are read, where all its attributes are plain; other
// tags stay as they were.
TEST(CompactLayoutText, WordsKeepTheAttributesRead) {
    const struct {
        const char* text;
        const char* compact;
    } cases[] = {
        {"<word id=\"4\" text=\"ab\" count=\"0\" wordType=\"normal\">",
         "<word text=\"ab\">"},
        {"<word\tid=\"4\"  text=\"a=b\"/>", "<word text=\"a=b\"/>"},
        {"<word idx=\"4\" wordTypes=\"x\">", "<word idx=\"4\" wordTypes=\"x\">"},
        {"<word id=\"4\"text=\"ab\">", "<word id=\"4\"text=\"ab\">"},
        {"<word id=\"4\" 1x=\"ab\">", "<word id=\"4\" 1x=\"ab\">"},
        {"<word id='4' text=\"ab\">", "<word id='4' text=\"ab\">"},
        {"<words id=\"4\">", "<words id=\"4\">"},
        {"<text id=\"4\" count=\"1\">", "<text id=\"4\" count=\"1\">"},
    };
    for (const auto& c : cases) {
        for (const auto rewrite : {compactLayoutText, compactLayoutTextWithoutGlyphs}) {
            std::string text = c.text;
            text.resize(rewrite(text.data(), text.size()));
            EXPECT_EQ(text, c.compact);
        }
    }
}

// The numbers of the page XML read as from_chars reads them, to the bit, over the whole range
// of three-decimal values the quick reading takes and past it; other forms as ever.
TEST(LayoutNumbers, ThreeDecimalValuesReadAsFromChars) {
    const auto fromChars = [](const std::string& text) {
        float value = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    const auto bits = [](float f) {
        uint32_t b = 0;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    int checked = 0;
    for (uint32_t n = 0; n < (1u << 24) + 5000; n += (n < 3000 || n > (1u << 24) - 3000) ? 1 : 97) {
        char frac[4];
        std::snprintf(frac, sizeof frac, "%03u", n % 1000);
        const std::string text = std::to_string(n / 1000) + "." + frac;
        for (const std::string& t : {text, "-" + text}) {
            ASSERT_EQ(bits(floatFromText(t)), bits(fromChars(t))) << t;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300000);
    for (const char* t : {"1.5", "12.3456", "+1.000", " 2.250", "1e3", "007.125", "-0.000", "99999.999",
                          "123456.789", ".500", "1.", "1.00x"})
        EXPECT_EQ(floatFromText(t), fromChars(std::string(t)[0] == '+' || t[0] == ' '
                                                  ? std::string(t).substr(1)
                                                  : std::string(t)))
            << t;
}

} // namespace
