#include "markup.h"
#include "markupwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Attribute values that test the escaping and the cleaning to XML 1.0: every single byte, the
// characters with entities, damaged and forbidden UTF-8, a NUL that cuts the value.
std::vector<std::string> trickyValues() {
    std::vector<std::string> values;
    for (int b = 1; b < 256; ++b) {
        values.emplace_back("a");
        values.back() += char(b);
        values.back() += 'b';
    }
    const std::string more[] = {
        "",
        "Tom & Jerry <\"quoted\"> 'single'",
        "\t\n\r tabs and breaks",
        "&#24; looks like a reference",
        "中文 text ①",
        "\xF0\x9F\x98\x80 outside the BMP",
        "\xEF\xBF\xBE and \xEF\xBF\xBF are no characters",
        "全角，（标点）：\xEF\xBF\xBD \xEF\xBF\xBC then ，\xEF\xBF\xBE，\xEF\xBF\xBF",
        "full width cut short ，\xEF\xBC",
        "，\xEF\xBC\x41 and \xEF\x41\x8C",
        "\xED\xA0\x80 a surrogate",
        "\xC0\xAF overlong",
        "\xE4\xB8 cut short",
        "ends in a lead byte \xE4",
        std::string("before\0after", 12),
        std::string(600, '"') + std::string(300, '\xFF'), // longer than the writer stages
    };
    values.insert(values.end(), std::begin(more), std::end(more));
    return values;
}

// Nested elements with and without children and attributes, through one writer function.
void writeSample(MarkupSink& xml, const std::vector<std::string>& values) {
    xml.StartElem("Pages");
    xml.StartElem("Page");
    xml.WriteAttrib("pageNum", "1");
    xml.StartElem("empty");
    xml.EndElem();
    xml.StartElem("words");
    for (const std::string& value : values) {
        xml.StartElem("word");
        xml.WriteAttrib("text", value);
        xml.WriteAttrib("n", "2");
        xml.StartElem("rect");
        xml.WriteAttrib("xMin", "1.000");
        xml.EndElem();
        xml.WriteElem("char", {{"text", value}, {"left", "2.500"}});
        xml.EndElem();
    }
    xml.EndElem();
    // Leaf elements in one step: the first child of an element, one without attributes, and
    // enough of them that the writer hands its text on while elements are open.
    xml.StartElem("chars");
    xml.WriteAttrib("count", "4000");
    xml.WriteElem("none", {});
    for (int i = 0; i < 4000; ++i)
        xml.WriteElem("char", {{"text", i % 2 == 0 ? "\xE4\xB8\xAD" : "<&>"}, {"left", std::to_string(i)}});
    xml.EndElem();
    xml.StartElem("bare");
    xml.WriteAttrib("v", "");
    xml.EndElem();
    const std::string longName(600, 'n');
    xml.StartElem(longName.c_str());
    xml.StartElem("inner");
    xml.EndElem();
    xml.EndElem();
    xml.EndElem();
    xml.StartElem("Page");
    xml.EndElem();
    xml.EndElem();
}

} // namespace

// The streamed text is the document's text for the same writes, byte for byte.
TEST(MarkupWriter, WritesWhatTheDocumentWrites) {
    const std::vector<std::string> values = trickyValues();
    CMarkup doc;
    writeSample(doc, values);
    std::string streamed;
    MarkupWriter writer(streamed);
    writeSample(writer, values);
    EXPECT_EQ(writer.openElements(), 0u);
    EXPECT_EQ(streamed, doc.GetDoc());
    CMarkup back;
    EXPECT_TRUE(back.SetDoc(streamed)) << back.GetError();

    // Spilled as it comes, the same text, and not held until the outermost element ends.
    std::string spilled, pending;
    size_t spillsInside = 0;
    MarkupWriter* spilling = nullptr;
    MarkupWriter spillWriter(pending, 0, [&] {
        spillsInside += spilling->openElements() > 0 ? 1 : 0;
        spilled += pending;
        pending.clear();
    });
    spilling = &spillWriter;
    writeSample(spillWriter, values);
    EXPECT_EQ(spilled + pending, streamed);
    EXPECT_GT(spillsInside, 1u);
}

// An element written alone at a depth, into a buffer emptied between elements, reads as it
// does inside the whole document.
TEST(MarkupWriter, ElementsAtADepthMatchTheirPlaceInTheDocument) {
    CMarkup doc;
    doc.AddElem("Pages");
    std::string joined = "<Pages>\n";
    std::string page;
    for (int n = 1; n <= 3; ++n) {
        auto writePage = [n](MarkupSink& xml) {
            xml.StartElem("Page");
            xml.WriteAttrib("pageNum", std::to_string(n));
            for (int i = 0; i < n; ++i) {
                xml.StartElem("line");
                xml.WriteAttrib("id", std::to_string(i));
                xml.EndElem();
            }
            xml.EndElem();
        };
        writePage(doc);
        page.clear();
        MarkupWriter writer(page, 1);
        writePage(writer);
        joined += page;
    }
    joined += "</Pages>\n";
    EXPECT_EQ(joined, doc.GetDoc());
}

// Writes out of protocol leave the text well-formed: attributes after a child and ends with
// nothing open are ignored.
TEST(MarkupWriter, OutOfProtocolCallsAreIgnored) {
    std::string text;
    MarkupWriter xml(text);
    xml.EndElem();
    xml.WriteAttrib("lost", "1");
    xml.StartElem("a");
    xml.StartElem("b");
    xml.EndElem();
    xml.WriteAttrib("late", "1");
    xml.EndElem();
    xml.EndElem();
    EXPECT_EQ(text, "<a>\n\t<b />\n</a>\n");
}

// A run of leaves writes what the same leaves written one by one write: at depths whose indent
// fits the shared line start and beyond it, with names too long for it, tricky texts, and
// enough leaves that the writer hands its text on in the middle of the run.
TEST(MarkupWriter, LeafRunWritesWhatSingleLeavesWrite) {
    const std::vector<std::string> texts = trickyValues();
    const std::string longName(40, 'n');
    const struct {
        int depth;
        std::string name, first, second;
    } cases[] = {
        {0, "char", "text", "left"}, {3, "char", "text", "left"}, {20, "char", "text", "left"},
        {2, longName, "text", "left"}, {1, "c", "t", longName},
    };
    for (const auto& c : cases) {
        std::string one, run;
        {
            MarkupWriter single(one, c.depth), leaves(run, c.depth);
            for (MarkupWriter* xml : {&single, &leaves}) {
                xml->StartElem("chars");
                xml->WriteAttrib("count", "2");
            }
            const auto value = [&](size_t i) { return std::to_string(i * 7) + ".250"; };
            for (int round = 0; round < 20; ++round) {
                for (size_t i = 0; i < texts.size(); ++i) {
                    const std::string v = value(i);
                    const MarkupAttrib attribs[2] = {{c.first, texts[i]}, {c.second, v, true}};
                    single.WriteLeaf(c.name, attribs);
                }
                std::string v;
                leaves.WriteLeafRun(c.name, c.first, c.second, texts.size(),
                                    [&](size_t i, std::string_view& text, std::string_view& number) {
                                        text = texts[i];
                                        v = value(i);
                                        number = v;
                                    });
            }
            single.EndElem();
            leaves.EndElem();
        }
        EXPECT_GT(one.size(), 64u * 1024) << c.depth;
        EXPECT_EQ(run, one) << c.depth << ' ' << c.name.size();
    }
}
