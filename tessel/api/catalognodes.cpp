/*
 * Turns the extractor's result XML into a linked list of outline nodes and writes such nodes out
 * as nested catalog XML. CatalogNodesFromResult() builds a flat list from the Catalog elements,
 * which the caller owns and releases with FreeCatalogNodes(). WriteCatalogItems() and WriteNode()
 * call each other to write a level and its children, sharing one running count. The writer also
 * handles child levels and destination kinds that the reader here does not produce.
 */
#include "api/catalognodes.h"

#include "markup.h"
#include "model/codepage.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

DocoraCatalogNode* NewNode(const std::u16string& title, int page, int x, int y) {
    // The title is stored in the node's own block, at 2 bytes per UTF-16 unit: 3 units take 54 + 6
    // = 60 bytes. Fields not set below, next and child among them, start as null from calloc.
    const size_t bytes = 54 + 2 * title.size();
    auto* node = static_cast<DocoraCatalogNode*>(std::calloc(1, bytes));
    if (node == nullptr)
        return nullptr;
    node->kind = 0;
    node->page = page;
    node->x = x;
    node->y = y;
    node->titleLength = static_cast<int32_t>(title.size());
    std::memcpy(node->title, title.data(), 2 * title.size()); // the zero unit stays from calloc
    return node;
}

// Reads the "Catalog" element at the main position and leaves the position on it.
DocoraCatalogNode* ReadCatalog(CMarkup& result) {
    const int page =
        static_cast<int>(std::strtol(result.GetAttrib("pageNum").c_str(), nullptr, 10));
    result.IntoElem();
    std::u16string title;
    float xMin = 0.0f, yMin = 0.0f;
    // The text is looked for before rects because FindElem searches onward from the current
    // position. Without text the title is empty, and without a rect x and y are 0.
    if (result.FindElem("text"))
        title = Utf8ToUtf16(result.GetData());
    if (result.FindElem("rects") && result.IntoElem()) {
        if (result.FindElem("rect")) {
            xMin = std::strtof(result.GetAttrib("xMin").c_str(), nullptr);
            yMin = std::strtof(result.GetAttrib("yMin").c_str(), nullptr);
        }
        result.OutOfElem();
    }
    // Back on the Catalog element, so the caller's next FindElem moves to its following sibling.
    result.OutOfElem();
    // The casts cut the fraction off: an xMin of 72.9 becomes 72.
    return NewNode(title, page, static_cast<int>(xMin), static_cast<int>(yMin));
}

std::string TitleText(const DocoraCatalogNode& node) {
    // The stored length decides where the title ends, not a zero unit.
    return Utf16ToUtf8(std::u16string(node.title, static_cast<size_t>(node.titleLength)));
}

// The destination text of a kind 1 node (at offset 16) or a kind 2 node (at offset 4, over page
// and x); null for other kinds.
const docora_u16* DestText(const DocoraCatalogNode& node) {
    if (node.kind == 1)
        return node.destText;
    if (node.kind != 2)
        return nullptr;
    const docora_u16* text = nullptr;
    std::memcpy(&text, reinterpret_cast<const char*>(&node) + 4, sizeof text); // unaligned
    return text;
}

// Reads up to the zero unit; a null pointer gives an empty string.
std::string DestTextUtf8(const docora_u16* text) {
    std::u16string wide;
    for (; text != nullptr && *text != 0; ++text)
        wide += static_cast<char16_t>(*text);
    return Utf16ToUtf8(wide);
}

// "name" and "dest" of one node, then its child level.
void WriteNode(CMarkup& xml, const DocoraCatalogNode& node, int& count) {
    xml.AddElem("name");
    xml.SetCData(TitleText(node));
    ++count;
    xml.AddElem("dest");
    xml.SetAttrib("type", node.kind);
    if (node.kind == 0 || node.kind == 1) {
        xml.SetAttrib("page", node.page);
        xml.SetAttrib("x", node.x);
        xml.SetAttrib("y", node.y);
    }
    if (node.kind == 1 || node.kind == 2)
        xml.SetCData(DestTextUtf8(DestText(node)));
    // The child level becomes an "items" element after this node's "dest", within the same parent.
    if (node.child != nullptr)
        WriteCatalogItems(xml, *node.child, count);
}

} // namespace

DocoraCatalogNode* CatalogNodesFromResult(CMarkup& result) {
    DocoraCatalogNode* first = nullptr;
    // tail points at the link to fill next, first the head and then each node's next, so document
    // order is kept without a special case for the first node.
    DocoraCatalogNode** tail = &first;
    result.ResetPos();
    if (!result.FindElem("Extract") || !result.IntoElem() || !result.FindElem("Catalogs") ||
        !result.IntoElem())
        return nullptr;
    while (result.FindElem("Catalog")) {
        DocoraCatalogNode* node = ReadCatalog(result);
        // A failed allocation gives up the whole list, so callers never get a shortened one.
        if (node == nullptr) {
            FreeCatalogNodes(first);
            return nullptr;
        }
        *tail = node;
        tail = &node->next;
    }
    return first;
}

// Follows next only, which covers the lists built here, as their child links stay null.
void FreeCatalogNodes(DocoraCatalogNode* first) {
    while (first != nullptr) {
        // The link must be read before the node holding it is freed.
        DocoraCatalogNode* next = first->next;
        std::free(first);
        first = next;
    }
}

// The first node's name and dest go straight into "items", and each later sibling gets its own
// "item". Nodes A, B and C give A's fields, then two "item" elements, and add 3 to count, which is
// never reset here.
void WriteCatalogItems(CMarkup& xml, const DocoraCatalogNode& node, int& count) {
    xml.AddElem("items");
    xml.IntoElem();
    WriteNode(xml, node, count);
    for (const DocoraCatalogNode* next = node.next; next != nullptr; next = next->next) {
        xml.AddElem("item");
        xml.IntoElem();
        WriteNode(xml, *next, count);
        xml.OutOfElem();
    }
    xml.OutOfElem();
}
