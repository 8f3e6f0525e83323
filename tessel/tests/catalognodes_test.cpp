// The catalog's outline nodes and catalog XML, built from an extractor result made in code.
#include "api/catalognodes.h"
#include "markup.h"

#include <gtest/gtest.h>

namespace {

// An "Extract" result with one "Catalog" per (title, page, xMin, yMin).
CMarkup
ResultWith(const std::vector<std::tuple<std::string, int, std::string, std::string>>& rows) {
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
        result.AddChildElem("rect");
        result.SetChildAttrib("xMin", xMin);
        result.SetChildAttrib("yMin", yMin);
        result.OutOfElem();
    }
    return result;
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
        ASSERT_EQ(node->titleLength, static_cast<int32_t>(e.title.size()));
        EXPECT_EQ(std::u16string(node->title, e.title.size()), e.title);
        EXPECT_EQ(node->title[e.title.size()], 0); // 54 + 2n bytes: the zero unit fits
        node = node->next;
    }
    EXPECT_EQ(node, nullptr);

    CMarkup xml;
    xml.AddElem("catalog");
    int count = 0;
    xml.IntoElem();
    WriteCatalogItems(xml, *first, count);
    xml.OutOfElem();
    xml.SetAttrib("item-count", count);
    FreeCatalogNodes(first);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(xml.GetDoc(), "<catalog item-count=\"3\">\n"
                            "\t<items>\n"
                            "\t\t<name>第一章 绪论</name>\n"
                            "\t\t<dest type=\"0\" page=\"3\" x=\"71\" y=\"100\" />\n"
                            "\t\t<item>\n"
                            "\t\t\t<name>Methods</name>\n"
                            "\t\t\t<dest type=\"0\" page=\"7\" x=\"-2\" y=\"0\" />\n"
                            "\t\t</item>\n"
                            "\t\t<item>\n"
                            "\t\t\t<name>Results &amp; discussion</name>\n"
                            "\t\t\t<dest type=\"0\" page=\"12\" x=\"72\" y=\"540\" />\n"
                            "\t\t</item>\n"
                            "\t</items>\n"
                            "</catalog>\n");
}

TEST(CatalogNodes, NoCatalogGivesNoList) {
    CMarkup empty = ResultWith({});
    EXPECT_EQ(CatalogNodesFromResult(empty), nullptr);
    CMarkup other("<Extract><Title/></Extract>");
    EXPECT_EQ(CatalogNodesFromResult(other), nullptr);
    FreeCatalogNodes(nullptr);
}

} // namespace
