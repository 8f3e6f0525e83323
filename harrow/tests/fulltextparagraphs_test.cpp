#include "fulltextparagraphs.h"
#include "harrow.h"
#include "markup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

using harrow::ItemRect;

namespace {

// A word of a line set in its own font.
struct Word {
    std::string text;
    double size;
    std::string font;
};

// A text-line item: rect in page units, y from the top, one word with a font size, or the words
// given.
struct Line {
    std::string text;
    double xMin, xMax, yMin, yMax;
    double size = 10;
    int id = 1;
    bool rule = false;
    std::vector<Word> words;
};

std::string item(const Line& l) {
    const std::string rect = "<rect xMin=\"" + std::to_string(l.xMin) + "\" xMax=\"" +
                             std::to_string(l.xMax) + "\" yMin=\"" + std::to_string(l.yMin) +
                             "\" yMax=\"" + std::to_string(l.yMax) + "\"/>";
    if (l.rule)
        return "<line id=\"" + std::to_string(l.id) + "\">" + rect + "</line>";
    const std::vector<Word> words =
        l.words.empty() ? std::vector<Word>{{l.text, l.size, ""}} : l.words;
    std::string xml =
        "<text id=\"" + std::to_string(l.id) + "\" text=\"" + l.text + "\">" + rect + "<words>";
    for (const Word& w : words)
        xml += "<word text=\"" + w.text + "\"><fontInfo name=\"" + w.font + "\" size=\"" +
               std::to_string(w.size) + "\"/></word>";
    return xml + "</words></text>";
}

// A line of the given words, their texts joined by blanks.
Line typed(double xMin, double xMax, double yMin, const std::vector<Word>& words) {
    std::string text;
    for (const Word& w : words)
        text += (text.empty() ? "" : " ") + w.text;
    return {text, xMin, xMax, yMin, yMin + 10, 10, 1, false, words};
}

std::string pages(const std::vector<std::vector<Line>>& ps, double w = 600, double h = 842) {
    std::string xml = "<Pages>";
    int n = 1;
    for (const auto& p : ps) {
        xml += "<Page pageNum=\"" + std::to_string(n++) + "\" OriWidth=\"" + std::to_string(w) +
               "\" OriHeight=\"" + std::to_string(h) + "\">";
        for (const auto& l : p)
            xml += item(l);
        xml += "</Page>";
    }
    return xml + "</Pages>";
}

struct Para {
    int page;
    std::string connect, text;
};

std::vector<Para> build(const std::string& input, int normalise = 1) {
    CMarkup in(input), out;
    EXPECT_EQ(ExtractPDFTextByCMarkup(&in, &out, normalise), 0);
    std::vector<Para> result;
    out.ResetPos();
    out.FindElem("Extract");
    out.IntoElem();
    out.FindElem("FullTextParagraphs");
    out.IntoElem();
    while (out.FindElem("Paragraphs")) {
        const int page = std::stoi(out.GetAttrib("pageNum"));
        out.IntoElem();
        while (out.FindElem("Paragraph")) {
            out.FindChildElem("text");
            result.push_back({page, out.GetAttrib("connectPara"), out.GetChildData()});
        }
        out.OutOfElem();
    }
    return result;
}

// Body lines of a single-column page: full width, 14 apart.
std::vector<Line> body(double top, const std::vector<std::string>& texts, double right = 550) {
    std::vector<Line> ls;
    for (size_t i = 0; i < texts.size(); ++i)
        ls.push_back({texts[i], 50, right, top + 14 * i, top + 14 * i + 10});
    return ls;
}

} // namespace

TEST(FullTextParagraphs, RunningHeadFootnotesAndPageNumbersAreDropped) {
    std::vector<Line> page = {{"Journal of Things", 50, 300, 40, 50, 8, 0}};
    for (const auto& l : body(80, {"First body line of the page", "second line that ends here."}))
        page.push_back(l);
    // A short rule in the bottom quarter with a smaller footnote under it; a page number alone
    // at the bottom of the next page.
    page.push_back({"", 50, 150, 700, 701, 10, 5, true});
    page.push_back({"1 A footnote", 50, 400, 705, 713, 7, 6});
    std::vector<Line> numbered = body(200, {"Another page of text."});
    numbered.push_back({"12", 290, 310, 800, 810, 10, 7});
    // Running heads count from the third page of a document on.
    const auto paras = build(pages({page, numbered, body(200, {"A third page."})}));
    ASSERT_EQ(paras.size(), 3u);
    EXPECT_EQ(paras[0].text, "First body line of the page second line that ends here.");
    EXPECT_EQ(paras[0].connect, "false");
    EXPECT_EQ(paras[1].text, "Another page of text.");

    // Body starting low with no gap in the top zone: nothing is a header.
    const auto noHead = build(pages({body(60, {"Top line", "next line"})}));
    ASSERT_FALSE(noHead.empty());
    EXPECT_EQ(noHead[0].text.rfind("Top line", 0), 0u);
}

TEST(FullTextParagraphs, PageNumberTextTable) {
    const struct {
        std::u16string text;
        bool number;
    } cases[] = {{u"12", true},   {u"  12 ", true},  {u"\u300012\u3000", true},
                 {u"12a", false}, {u"12345", false}, {u"", false},
                 {u"1234", true}};
    for (const auto& c : cases)
        EXPECT_EQ(harrow::isPageNumberText(c.text), c.number);
}

// A two-column page whose left column ends in a footnote rule while the right column runs on
// below it, and a next page: the rule ends its own column only (the right column's text below
// the rule's height stays and continues the left one), and the footnote block is dropped.
TEST(FullTextParagraphs, FootnoteRuleEndsItsOwnColumnOnly) {
    std::vector<Line> page;
    const std::string left = "Left column text of the body runs across the column";
    const std::string right = "Right column text of the body runs on to its foot";
    for (int i = 0; i < 50; ++i) {
        const double y = 100 + 14 * i;
        if (y < 640)
            page.push_back({left + " " + std::to_string(i), 50, 290, y, y + 10});
    }
    page.push_back({"", 50, 120, 650, 651, 10, 5, true});
    page.push_back({"1 A footnote in a smaller size that fills its column", 50, 290, 655, 662, 7});
    page.push_back({"Copyright notice that reaches the foot of the page ok", 50, 290, 780, 787, 7});
    for (int i = 0; i < 50; ++i) {
        const double y = 100 + 14 * i;
        page.push_back({right + " " + std::to_string(i), 310, 550, y, y + 10});
    }
    const auto paras = build(pages({page, body(200, {"Next page."})}));
    ASSERT_EQ(paras.size(), 3u);
    EXPECT_EQ(paras[0].text.rfind(left + " 0 ", 0), 0u);
    EXPECT_EQ(paras[1].text.rfind(right + " 0 ", 0), 0u);
    EXPECT_NE(paras[1].text.find(right + " 49"), std::string::npos);
    EXPECT_EQ(paras[1].connect, "true");
    EXPECT_EQ(paras[2].text, "Next page.");
    for (const auto& p : paras)
        EXPECT_EQ(p.text.find("footnote"), std::string::npos) << p.text;
}

TEST(FullTextParagraphs, BodySizeTextBelowTheRuleDropsIt) {
    std::vector<Line> page = body(200, {"Body text line one", "Body text line two"});
    page.push_back({"", 50, 150, 700, 701, 10, 5, true});
    page.push_back({"Normal size text under a rule", 50, 550, 705, 715, 10, 6});
    const auto paras = build(pages({page}));
    std::string all;
    for (const auto& p : paras)
        all += p.text + "|";
    EXPECT_NE(all.find("Normal size text under a rule"), std::string::npos) << all;
}

TEST(FullTextParagraphs, ParagraphRunsOnAcrossThePage) {
    const auto paras =
        build(pages({body(200, {"The last paragraph of the first page runs", "on and on and"}),
                     body(200, {"continues on page two and ends here."})}));
    ASSERT_EQ(paras.size(), 2u);
    EXPECT_EQ(paras[1].page, 2);
    EXPECT_EQ(paras[1].connect, "true");
}

TEST(FullTextParagraphs, NormalisesFullWidthForms) {
    const auto paras = build(pages({body(200, {"\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3"
                                               "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93"})}));
    ASSERT_EQ(paras.size(), 1u);
    EXPECT_EQ(paras[0].text, "ABC123");
    const auto raw = build(pages({body(200, {"\xEF\xBC\xA1"})}), 0);
    EXPECT_EQ(raw[0].text, "\xEF\xBC\xA1");
}

TEST(FullTextParagraphs, CleanLineSpacesAndAppendLine) {
    const struct {
        std::u16string in, out;
    } clean[] = {{u"H e l l o", u"Hello"},
                 {u"the end ,", u"the end,"},
                 {u"hello world", u"hello world"},
                 {u"under a rule", u"under a rule"},
                 {u"1 Introduction", u"1 Introduction"},
                 {u"\u6458 \u8981", u"\u6458\u8981"},
                 {u"  padded  ", u"padded"},
                 // A word followed by a mark keeps the blank before it.
                 {u"see Figure 1.", u"see Figure 1."},
                 {u"J. Smith and K. Lee", u"J. Smith and K. Lee"},
                 {u"\u5982 A\u3001B \u6240\u793A", u"\u5982 A\u3001B \u6240\u793A"},
                 // Chinese text loses its blanks, except beside a Latin word.
                 {u"\u5982\u56FE 3\uFF0C", u"\u5982\u56FE3\uFF0C"},
                 {u"\u7B2C 1 \u7AE0", u"\u7B2C1\u7AE0"},
                 {u"\u7814 \u7A76 \u751F", u"\u7814\u7A76\u751F"},
                 {u"\u7814\u7A76\u751F \u5B66 \u4F4D", u"\u7814\u7A76\u751F\u5B66\u4F4D"},
                 {u"\u4E2D\u6587 word \u4E2D\u6587", u"\u4E2D\u6587 word \u4E2D\u6587"},
                 {u"\u4E2D\u6587 A \u4E2D\u6587", u"\u4E2D\u6587 A \u4E2D\u6587"},
                 {u"\u7B2C 1 chapter", u"\u7B2C1 chapter"},
                 // Relation and arithmetic signs keep the blanks around them.
                 {u"when 1 < 2 > 0 holds", u"when 1 < 2 > 0 holds"},
                 {u"x = y + z", u"x = y + z"},
                 {u"a \u2264 b - c", u"a \u2264 b - c"},
                 {u"   ", u""}};
    for (const auto& c : clean) {
        std::u16string s = c.in;
        harrow::cleanLineSpaces(s);
        EXPECT_EQ(s, c.out);
    }
    const struct {
        std::u16string para, line, out;
    } join[] = {{u"word", u"\u2014dash", u"word\u2014dash"},
                {u"word", u"next", u"word next"},
                {u"\u4E2D", u"\u6587", u"\u4E2D\u6587"},
                {u"", u"first", u"first"},
                // Two Latin words meet even where neither side is a letter.
                {u"as in Fig.", u"2 shows", u"as in Fig. 2 shows"},
                {u"the work of A.", u"(1) and", u"the work of A. (1) and"},
                {u"\u89C1\u56FE", u"3", u"\u89C1\u56FE3"},
                {u"\u4E2D\u6587,", u"2019\u5E74", u"\u4E2D\u6587,2019\u5E74"}};
    for (const auto& c : join) {
        std::u16string p = c.para;
        harrow::appendLine(p, c.line);
        EXPECT_EQ(p, c.out);
    }
}

TEST(FullTextParagraphs, ExtendRectTreatsZeroAsUnset) {
    ItemRect p;
    harrow::extendRect(p, {10, 20, 30, 40, 3, 7});
    EXPECT_EQ(p.page, 3);
    harrow::extendRect(p, {5, 25, 0, 45, 4, 8});
    EXPECT_EQ(p.xMin, 5);
    EXPECT_EQ(p.yMin, 30); // 0 is unset, not a minimum
    EXPECT_EQ(p.xMax, 25);
    EXPECT_EQ(p.yMax, 45);
    EXPECT_EQ(p.page, 3);
    EXPECT_EQ(p.id, 8);
}

TEST(FullTextParagraphs, NumberTextIsSixSignificantDigitsInAnyLocale) {
    EXPECT_EQ(harrow::numberText(56.69291), "56.6929");
    EXPECT_EQ(harrow::numberText(842), "842");
    EXPECT_EQ(harrow::numberText(595.2756), "595.276");
    EXPECT_EQ(harrow::numberText(1234567), "1.23457e+06");
    EXPECT_EQ(harrow::numberText(0), "0");
}

TEST(FullTextParagraphs, OutputPlacementAndBrokenInput) {
    // Paragraphs go inside an existing Extract, after its children.
    CMarkup in(pages({body(200, {"One line."})}));
    CMarkup out("<Extract><CommonDatas/></Extract>");
    ExtractPDFTextByCMarkup(&in, &out, 1);
    out.ResetPos();
    out.FindElem("Extract");
    out.IntoElem();
    std::string order;
    while (out.FindElem())
        order += out.GetTagName() + ",";
    EXPECT_EQ(order, "CommonDatas,FullTextParagraphs,");

    // No Pages: an empty container. Items without rect or with junk numbers never crash.
    EXPECT_TRUE(build("<Other/>").empty());
    const auto broken = build("<Pages><Page pageNum=\"x\" OriWidth=\"abc\" OriHeight=\"\">"
                              "<text id=\"q\" text=\"a\"/><text id=\"2\" text=\"b\"><rect "
                              "xMin=\"nan\"/></text></Page></Pages>");
    EXPECT_TRUE(broken.empty());
}

// A long document is read from its file a page at a time; the paragraphs must be those of the
// loaded document, whatever the file's layout, and a broken file must not pass for a good one.
TEST(FullTextParagraphs, TheFileReadAPageAtATimeGivesTheSameParagraphs) {
    // Sixty pages: the body size (two sizes compete) is decided within the first pages.
    std::vector<std::vector<Line>> many;
    for (int p = 0; p < 60; ++p) {
        std::vector<Line> page = body(120, {"Page text in the common body size goes on",
                                            "and on > across the lines &amp; the pages."});
        page.push_back({"A larger heading line", 50, 550, 60, 75, 14, 7});
        many.push_back(page);
    }
    const std::string missingRect =
        pages({body(200, {"First page."}), body(200, {"Second page."}), body(200, {"Third."})});
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"many pages", pages(many)},
        {"running on across the page",
         pages({body(200, {"The last paragraph of the first page runs", "on and on and"}),
                body(200, {"continues on page two and ends here."})})},
        // The second page's second item has no rect: the build ends there.
        {"missing rect",
         missingRect.substr(0, missingRect.find("<rect", missingRect.find("pageNum=\"2\""))) +
             "</text></Page></Pages>"},
        {"no pages", "<Pages/>"},
        // Every line a running head: the pages are built again keeping them.
        {"every line at the top", pages({{{"Head", 50, 300, 40, 50, 10, 0}},
                                         {{"Head", 50, 300, 40, 50, 10, 0}},
                                         {{"Head", 50, 300, 40, 50, 10, 0}},
                                         {{"Last page", 50, 300, 40, 50, 10, 0}}})},
    };
    const std::string path = testing::TempDir() + "harrow-pages.xml";
    const std::string result = testing::TempDir() + "harrow-result.xml";
    auto written = [&] {
        std::ifstream in(result, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMarkup loaded(c.xml);
        ASSERT_TRUE(loaded.IsWellFormed());
        CMarkup whole("<Extract><CommonDatas/></Extract>");
        ExtractPDFTextByCMarkup(&loaded, &whole, 1);
        // As tessel writes it (an element a line, tab-indented) and with no layout at all.
        for (bool indented : {true, false}) {
            if (indented) {
                ASSERT_TRUE(loaded.Save(path));
            } else {
                std::FILE* f = std::fopen(path.c_str(), "wb");
                std::fwrite(c.xml.data(), 1, c.xml.size(), f);
                std::fclose(f);
            }
            CMarkup head("<Extract><CommonDatas/></Extract>");
            EXPECT_EQ(
                WriteFullTextParagraphsFromTextLineFile(path.c_str(), &head, result.c_str(), 1), 0);
            EXPECT_TRUE(written() == whole.GetDoc()) << (indented ? "indented" : "compact");
            std::remove(result.c_str());
        }
    }
    // Cut short, or broken inside a page: no result.
    const std::string good = pages(many);
    for (const std::string& bad :
         {good.substr(0, good.size() / 2), good.substr(0, good.size() - 20) + "</Pages>",
          good.substr(0, good.size() / 3) + "<<" + good.substr(good.size() / 3)}) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bad.data(), 1, bad.size(), f);
        std::fclose(f);
        CMarkup out;
        EXPECT_EQ(WriteFullTextParagraphsFromTextLineFile(path.c_str(), &out, result.c_str(), 1),
                  -1);
        EXPECT_FALSE(CMarkup().Load(path)); // the loaded form refuses them too
        EXPECT_FALSE(std::ifstream(result).good());
    }
    EXPECT_EQ(WriteFullTextParagraphsFromTextLineFile((path + ".missing").c_str(), nullptr,
                                                      result.c_str(), 1),
              -1);
    std::remove(path.c_str());
}

// A sentence goes on across a change of type: a line that ends without a sentence's end at its
// column's edge, its next line going on with the sentence, keeps both in one paragraph whatever
// fonts and sizes the two lines are set in (a list item's larger mark, a name, file name or
// address in a typewriter font that the text layer measures larger or smaller than the body).
// A heading set larger than the body stays a paragraph of its own, and so do the lines of a
// listing in a typewriter font, which go on with no sentence.
TEST(FullTextParagraphs, ASentenceGoesOnAcrossAChangeOfType) {
    const Word mark{"1.", 11.5, "Bold"};
    const std::string mono = "Mono";
    const struct {
        const char* name;
        std::vector<Line> lines; // under a paragraph whose lines end at the edge, x 550
        std::vector<std::string> paragraphs;
    } cases[] = {
        {"an item whose first line ends in a file name",
         {typed(50, 550, 140,
                {mark,
                 {"The aids read their settings from", 10, "Body"},
                 {"readingaids.conf", 10.8, mono}}),
          typed(50, 300, 154, {{"and keep them until the end.", 10, "Body"}})},
         {"1. The aids read their settings from readingaids.conf and keep them until the end."}},
        {"an indented line mostly a name and an address in a typewriter font",
         {typed(70, 550, 140,
                {{"readingaids.sty", 10.8, mono},
                 {"at", 10, "Body"},
                 {"https://reading.example.org/aids/settings", 10.8, mono},
                 {"or", 10, "Body"}}),
          typed(50, 300, 154, {{"holds the package of the aids.", 10, "Body"}})},
         {"readingaids.sty at https://reading.example.org/aids/settings or holds the package of "
          "the aids."}},
        {"a Chinese item cut after a Latin name",
         {typed(50, 550, 140,
                {{"\xE2\x80\xA2", 11.5, "Symbol"},
                 {"\xE8\xBF\x90\xE8\xA1\x8C", 10, "Song"},
                 {"install-linux.sh", 9.5, mono}}),
          typed(50, 300, 154, {{"\xE5\x90\x8E\xE7\x94\x9F\xE6\x88\x90\xE3\x80\x82", 10, "Song"}})},
         {"\xE2\x80\xA2 \xE8\xBF\x90\xE8\xA1\x8C install-linux.sh "
          "\xE5\x90\x8E\xE7\x94\x9F\xE6\x88\x90\xE3\x80\x82"}},
        // The item's next line hangs under its text, as the item's first line would have hung
        // under the heading's.
        {"a heading over an item whose line goes on under the item's text",
         {typed(50, 150, 160, {{"8.3", 12, "Bold"}, {"\xE8\xAE\xA1\xE6\x95\xB0", 12, "Hei"}}),
          typed(65, 550, 182,
                {{"\xE2\x80\xA2", 10, "Symbol"},
                 {"\xE8\xAE\xA1\xE6\x95\xB0\xE6\x9C\x89\xE4\xB8\x8A", 10, "Song"}}),
          typed(75, 200, 196, {{"\xE4\xB8\x8B\xE7\xBA\xA7\xE3\x80\x82", 10, "Song"}})},
         {"8.3 \xE8\xAE\xA1\xE6\x95\xB0",
          "\xE2\x80\xA2 \xE8\xAE\xA1\xE6\x95\xB0\xE6\x9C\x89\xE4\xB8\x8A"
          "\xE4\xB8\x8B\xE7\xBA\xA7\xE3\x80\x82"}},
        {"a heading over a line that starts in lower case",
         {typed(50, 250, 140, {{"2", 12, "Bold"}, {"Settings of the aids", 12, "Bold"}}),
          typed(50, 550, 156, {{"readingaids.conf holds the settings of the aids.", 10, "Body"}})},
         {"2 Settings of the aids", "readingaids.conf holds the settings of the aids."}},
        // The first line runs off the page: it fills no column that the next could go on in.
        {"a numbered listing whose line runs off the page",
         {typed(50, 700, 150,
                {{"656", 5.5, "Sans"},
                 {"\\cs_set:Npn \\thefigure {\\thechapter-\\arabic{figure}}", 10, mono}}),
          typed(50, 300, 164,
                {{"657", 5.5, "Sans"}, {"\\captionsetup[figure]{font=small}", 10, mono}})},
         {"656 \\cs_set:Npn \\thefigure {\\thechapter-\\arabic{figure}}",
          "657 \\captionsetup[figure]{font=small}"}},
        // The sentence that introduces the listing ends short of the column's edge.
        {"a listing's first line indented under the sentence that introduces it",
         {typed(50, 300, 150,
                {{"\xE6\x91\x98\xE8\xA6\x81\xE7\x8E\xAF\xE5\xA2\x83\xE3\x80\x82", 10, "Song"}}),
          typed(140, 260, 164, {{"\\begin{abstract}", 9, mono}})},
         {"\xE6\x91\x98\xE8\xA6\x81\xE7\x8E\xAF\xE5\xA2\x83\xE3\x80\x82", "\\begin{abstract}"}},
        // The listing's line above is read after the line under it, and the sentence beside the
        // listing comes next, far under it and further left.
        {"a sentence beside a listing read after the listing's line above it",
         {typed(50, 80, 160, {{"653", 5.5, "Sans"}, {"}", 10, mono}}),
          typed(80, 400, 145, {{"\\tl_set:Nn \\divide_char_tl {-}", 10, mono}}),
          typed(50, 200, 178,
                {{"\xE5\xAE\x9A\xE4\xB9\x89\xE6\xA0\xBC\xE5\xBC\x8F\xE3\x80\x82", 10, "Song"}})},
         {"653}", "\\tl_set:Nn \\divide_char_tl {-}",
          "\xE5\xAE\x9A\xE4\xB9\x89\xE6\xA0\xBC\xE5\xBC\x8F\xE3\x80\x82"}},
    };
    const std::vector<std::string> before = {
        "The body of the page is set in justified lines that all", "end on the column's edge and",
        "the paragraph ends in a full stop on its last line here."};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Line> page = body(100, before);
        page.insert(page.end(), c.lines.begin(), c.lines.end());
        std::vector<std::string> after;
        for (const Para& p : build(pages({page})))
            after.push_back(p.text);
        ASSERT_FALSE(after.empty());
        after.erase(after.begin()); // the body paragraph
        EXPECT_EQ(after, c.paragraphs);
    }
}
