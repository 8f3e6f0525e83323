#include "catalog.h"

#include "docora.h"
#include "muptr.h"
#include "utf.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace docora {
namespace {

char16_t* mallocU16(const std::u16string& s)
{
    auto* p = static_cast<char16_t*>(std::malloc((s.size() + 1) * sizeof(char16_t)));
    if (!p)
        throw std::bad_alloc();
    std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(char16_t));
    return p;
}

struct NodeDeleter {
    void operator()(DocoraCatalogNode* n) const { freeCatalog(n); }
};
using NodeHolder = std::unique_ptr<DocoraCatalogNode, NodeDeleter>;

NodeHolder makeNode(fz_document* doc, const fz_outline* item)
{
    std::u16string title = utf8ToUtf16(item->title ? item->title : "");
    size_t size = 54 + 2 * title.size();
    NodeHolder node(static_cast<DocoraCatalogNode*>(std::calloc(1, size)));
    if (!node)
        throw std::bad_alloc();
    node->titleLength = int32_t(title.size());
    std::memcpy(node->title, title.data(), title.size() * sizeof(char16_t));
    bool external = item->uri && muCall([&](fz_context* c) { return fz_is_external_link(c, item->uri); });
    if (external) {
        node->kind = 2;
        char16_t* text = mallocU16(utf8ToUtf16(item->uri));
        std::memcpy(reinterpret_cast<unsigned char*>(node.get()) + 4, &text, sizeof text);
        return node;
    }
    int page = muCall([&](fz_context* c) { return fz_page_number_from_location(c, doc, item->page); });
    node->kind = 0;
    node->page = page >= 0 ? page + 1 : 0;
    node->x = int32_t(item->x * 100);
    node->y = int32_t(item->y * 100);
    return node;
}

DocoraCatalogNode* buildLevel(fz_document* doc, const fz_outline* item)
{
    NodeHolder first;
    DocoraCatalogNode* last = nullptr;
    for (; item; item = item->next) {
        NodeHolder node = makeNode(doc, item);
        node->child = buildLevel(doc, item->down);
        DocoraCatalogNode* raw = node.release();
        if (last)
            last->next = raw;
        else
            first.reset(raw);
        last = raw;
    }
    return first.release();
}

} // namespace

DocoraCatalogNode* buildCatalog(fz_document* doc)
{
    OutlinePtr outline(muCall([&](fz_context* c) { return fz_load_outline(c, doc); }));
    return buildLevel(doc, outline.get());
}

void freeCatalog(DocoraCatalogNode* node)
{
    while (node) {
        DocoraCatalogNode* next = node->next;
        freeCatalog(node->child);
        if (node->kind == 2)
            std::free(docora_node_kind2_text(node));
        else if (node->kind == 1)
            std::free(node->destText);
        std::free(node);
        node = next;
    }
}

} // namespace docora
