// The catalog's outline nodes and catalog XML, built from an extractor result made in code.
#include "api/catalognodes.h"
#include "markup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An "Extract" result with one "Catalog" per (title, page, xMin, yMin).
CMarkup
ResultWith(const std::vector<std::tuple<std::string, int, std::string, std::string>>& rows) {
    // Each IntoElem makes the following AddElem calls write one level deeper, so Catalogs lies in
    // Extract and the Catalog elements in Catalogs. With no rows, Catalogs stays empty.
    CMarkup result;
    result.AddElem("Extract");
    result.IntoElem();
    result.AddElem("Catalogs");
    result.IntoElem();
    for (const auto& [title, page, xMin, yMin] : rows) {
        result.AddElem("Catalog");
        result.SetAttrib("nodeID", 1);
        result.SetAttrib("pageNum", page);
        result.IntoElem();
        result.AddElem("text", title);
        result.AddElem("rects");
        // AddChildElem puts rect below rects but leaves rects the current element, which is why
        // the coordinates are set through SetChildAttrib.
        result.AddChildElem("rect");
        result.SetChildAttrib("xMin", xMin);
        result.SetChildAttrib("yMin", yMin);
        // Back out to the Catalog element, so that the next row becomes its sibling and not its
        // child.
        result.OutOfElem();
    }
    return result;
}

// A "catalog" element holding the items written for the nodes from first on; count their number.
CMarkup CatalogOf(const DocoraCatalogNode& first, int& count) {
    CMarkup xml;
    xml.AddElem("catalog");
    // The items must be written from inside the element. Leaving it afterwards makes catalog the
    // current element again, so a caller can still set attributes on it.
    xml.IntoElem();
    WriteCatalogItems(xml, first, count);
    xml.OutOfElem();
    return xml;
}

TEST(CatalogNodes, OneLevelOfKindZeroNodes) {
    CMarkup result = ResultWith({{"第一章 绪论", 3, "71.9", "100.2"},
                                 {"Methods", 7, "-2.7", "0"},
                                 {"Results & discussion", 12, "72", "540.99"}});
    DocoraCatalogNode* first = CatalogNodesFromResult(result);
    ASSERT_NE(first, nullptr);
    struct Expected {
        std::u16string title;
        int page, x, y;
    };
    // Coordinates lose their fraction towards zero: 71.9 becomes 71, 540.99 becomes 540, and -2.7
    // becomes -2, not -3.
    const Expected expected[] = {{u"第一章 绪论", 3, 71, 100},
                                 {u"Methods", 7, -2, 0},
                                 {u"Results & discussion", 12, 72, 540}};
    const DocoraCatalogNode* node = first;
    for (const Expected& e : expected) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->kind, 0);
        EXPECT_EQ(node->page, e.page);
        EXPECT_EQ(node->x, e.x);
        EXPECT_EQ(node->y, e.y);
        EXPECT_EQ(node->child, nullptr);
        EXPECT_EQ(node->destText, nullptr);
        // This check is fatal because the next line reads that many UTF-16 units from the title.
        ASSERT_EQ(node->titleLength, static_cast<int32_t>(e.title.size()));
        EXPECT_EQ(std::u16string(node->title, e.title.size()), e.title);
        EXPECT_EQ(node->title[e.title.size()], 0); // 54 + 2n bytes: the zero unit fits
        node = node->next;
    }
    EXPECT_EQ(node, nullptr);

    int count = 0;
    CMarkup xml = CatalogOf(*first, count);
    // The number is known only once the items are written, so the attribute is added afterwards.
    xml.SetAttrib("item-count", count);
    // The XML holds its own text by now, so the nodes can go before the document is compared.
    FreeCatalogNodes(first);
    EXPECT_EQ(count, 3);
    // The first node of a level is written straight into items, while each later one gets an item
    // of its own. Inside CDATA the ampersand stays as it is.
    EXPECT_EQ(xml.GetDoc(), "<catalog item-count=\"3\">\n"
                            "\t<items>\n"
                            "\t\t<name><![CDATA[第一章 绪论]]></name>\n"
                            "\t\t<dest type=\"0\" page=\"3\" x=\"71\" y=\"100\" />\n"
                            "\t\t<item>\n"
                            "\t\t\t<name><![CDATA[Methods]]></name>\n"
                            "\t\t\t<dest type=\"0\" page=\"7\" x=\"-2\" y=\"0\" />\n"
                            "\t\t</item>\n"
                            "\t\t<item>\n"
                            "\t\t\t<name><![CDATA[Results & discussion]]></name>\n"
                            "\t\t\t<dest type=\"0\" page=\"12\" x=\"72\" y=\"540\" />\n"
                            "\t\t</item>\n"
                            "\t</items>\n"
                            "</catalog>\n");
}

// The engine's own outline nodes carry destination texts and child levels; the catalog XML
// writes them as the node layout gives them.
TEST(CatalogNodes, DestinationOfEveryKindAndChildLevels) {
    // The nodes only point to these two strings, so both must live until the XML is written.
    const std::u16string named = u"Sec. 2";
    const std::u16string uri = u"https://example.org/a?b=1&c";
    auto node = [](int32_t kind, const char16_t* title) {
        const size_t n = std::char_traits<char16_t>::length(title);
        // The zeroed memory leaves links, coordinates and destText empty and supplies the zero
        // unit after the title, which the memcpy below does not copy. For "A.1" this is 54 + 6 =
        // 60 bytes.
        auto* made = static_cast<DocoraCatalogNode*>(std::calloc(1, 54 + 2 * n));
        made->kind = kind;
        made->titleLength = int32_t(n);
        std::memcpy(made->title, title, 2 * n);
        return made;
    };
    DocoraCatalogNode* first = node(0, u"A");
    first->page = 2;
    first->x = 10;
    first->y = 20;
    DocoraCatalogNode* child = node(1, u"A.1");
    child->page = 3;
    child->x = 4;
    child->y = 5;
    // A node of kind 1 carries a position and a text, and both must appear in its dest element.
    child->destText = const_cast<docora_u16*>(reinterpret_cast<const docora_u16*>(named.c_str()));
    first->child = child;
    DocoraCatalogNode* second = node(2, u"B");
    const docora_u16* uriText = reinterpret_cast<const docora_u16*>(uri.c_str());
    // For kind 2 the text pointer starts at byte 4, where the other kinds hold page and x. It is
    // copied bytewise because that offset is not aligned for an eight-byte pointer.
    std::memcpy(reinterpret_cast<char*>(second) + 4, &uriText, sizeof uriText); // over page, x
    first->next = second;
    // A kind with no special form still gets a dest element, holding nothing but its type.
    DocoraCatalogNode* third = node(7, u"C");
    second->next = third;

    int count = 0;
    CMarkup xml = CatalogOf(*first, count);
    // The count covers child levels too: three nodes on the top level and one below the first.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(xml.GetDoc(), "<catalog>\n"
                            "\t<items>\n"
                            "\t\t<name><![CDATA[A]]></name>\n"
                            "\t\t<dest type=\"0\" page=\"2\" x=\"10\" y=\"20\" />\n"
                            "\t\t<items>\n"
                            "\t\t\t<name><![CDATA[A.1]]></name>\n"
                            "\t\t\t<dest type=\"1\" page=\"3\" x=\"4\" y=\"5\"><![CDATA[Sec. 2]]></dest>\n"
                            "\t\t</items>\n"
                            "\t\t<item>\n"
                            "\t\t\t<name><![CDATA[B]]></name>\n"
                            "\t\t\t<dest type=\"2\"><![CDATA[https://example.org/a?b=1&c]]></dest>\n"
                            "\t\t</item>\n"
                            "\t\t<item>\n"
                            "\t\t\t<name><![CDATA[C]]></name>\n"
                            "\t\t\t<dest type=\"7\" />\n"
                            "\t\t</item>\n"
                            "\t</items>\n"
                            "</catalog>\n");
    // Each node came from its own calloc and is freed singly; the destination texts belong to the
    // strings above.
    for (DocoraCatalogNode* made : {first, child, second, third})
        std::free(made);
}

TEST(CatalogNodes, NoCatalogGivesNoList) {
    // Two ways to have no entries: a Catalogs element without children here, and none at all
    // below.
    CMarkup empty = ResultWith({});
    EXPECT_EQ(CatalogNodesFromResult(empty), nullptr);
    CMarkup other("<Extract><Title/></Extract>");
    EXPECT_EQ(CatalogNodesFromResult(other), nullptr);
    // A missing list must be accepted, since CatalogNodesFromResult returns null when there are no
    // entries.
    FreeCatalogNodes(nullptr);
}

} // namespace
