#include "catalog.h"

#include "docora.h"
#include "linkguard.h"
#include "muptr.h"
#include "utf.h"

#include <mupdf/pdf.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

NodeHolder titledNode(const char* utf8Title)
{
    std::u16string title = utf8ToUtf16(utf8Title ? utf8Title : "");
    size_t size = 54 + 2 * title.size();
    NodeHolder node(static_cast<DocoraCatalogNode*>(std::calloc(1, size)));
    if (!node)
        throw std::bad_alloc();
    node->titleLength = int32_t(title.size());
    std::memcpy(node->title, title.data(), title.size() * sizeof(char16_t));
    return node;
}

void setExternal(DocoraCatalogNode* node, const char* uri)
{
    node->kind = 2;
    char16_t* text = mallocU16(utf8ToUtf16(uri));
    std::memcpy(reinterpret_cast<unsigned char*>(node) + 4, &text, sizeof text);
}

NodeHolder makeNode(fz_document* doc, const fz_outline* item)
{
    NodeHolder node = titledNode(item->title);
    bool external = item->uri && muCall([&](fz_context* c) { return fz_is_external_link(c, item->uri); });
    if (external) {
        setExternal(node.get(), item->uri);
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

// A PDF's outline read from its objects. MuPDF's own loader first maps the whole page tree in a
// table sized by the root's /Count, which a damaged file sets to billions; here a destination's
// page is found among the pages the tree really reaches.
class PdfOutline {
public:
    PdfOutline(pdf_document* pdf, const std::vector<int>& pageObjects, LinkGuard& guard)
        : m_pdf(pdf), m_guard(guard)
    {
        m_pageOf.reserve(pageObjects.size());
        for (size_t i = 0; i < pageObjects.size(); ++i)
            m_pageOf.emplace(pageObjects[i], int(i + 1)); // the first place of a shared page
        m_pageCount = int(pageObjects.size());
    }

    DocoraCatalogNode* build()
    {
        ObjPtr first(muCall([&](fz_context* c) {
            return pdf_keep_obj(c, pdf_dict_getp(c, pdf_trailer(c, m_pdf), "Root/Outlines/First"));
        }));
        return level(first.get(), 0);
    }

private:
    // Deeper levels than any real outline has are left out, so a chain of /First links cannot
    // exhaust the stack.
    static constexpr int kMaxDepth = 64;

    DocoraCatalogNode* level(pdf_obj* first, int depth)
    {
        NodeHolder head;
        DocoraCatalogNode* last = nullptr;
        ObjPtr item(muCall([&](fz_context* c) { return pdf_keep_obj(c, first); }));
        while (item) {
            // An item reached twice (a /Next or /First loop) ends the level.
            if (muCall([&](fz_context* c) { return pdf_is_indirect(c, item.get()); }) &&
                !m_visited.insert(pdf_to_num(mu(), item.get())).second)
                break;
            // What the item holds is read once: an unreadable object shared by many items
            // would be read again for each.
            m_guard.settleMembers(m_pdf, item.get());
            if (!muCall([&](fz_context* c) { return pdf_is_dict(c, item.get()); }))
                break;
            NodeHolder node = makeItem(item.get());
            if (depth + 1 < kMaxDepth) {
                ObjPtr down(muCall([&](fz_context* c) {
                    return pdf_keep_obj(c, pdf_dict_get(c, item.get(), PDF_NAME(First)));
                }));
                if (down)
                    node->child = level(down.get(), depth + 1);
            }
            DocoraCatalogNode* raw = node.release();
            if (last)
                last->next = raw;
            else
                head.reset(raw);
            last = raw;
            item.reset(muCall([&](fz_context* c) {
                return pdf_keep_obj(c, pdf_dict_get(c, item.get(), PDF_NAME(Next)));
            }));
        }
        return head.release();
    }

    NodeHolder makeItem(pdf_obj* item)
    {
        // The text lives in the item, which the caller holds.
        const char* title = muCall([&](fz_context* c) {
            return pdf_dict_get_text_string(c, item, PDF_NAME(Title));
        });
        NodeHolder node = titledNode(title);
        node->kind = 0;
        try {
            setTarget(node.get(), item);
        } catch (const MuError&) {
            // A destination that does not read leaves the entry without a target, as an
            // entry of MuPDF's own outline would be.
            node->page = 0;
        }
        return node;
    }

    void setTarget(DocoraCatalogNode* node, pdf_obj* item)
    {
        ObjPtr dest(muCall([&](fz_context* c) {
            return pdf_keep_obj(c, pdf_dict_get(c, item, PDF_NAME(Dest)));
        }));
        if (!dest) {
            ObjPtr action(muCall([&](fz_context* c) {
                return pdf_keep_obj(c, pdf_dict_get(c, item, PDF_NAME(A)));
            }));
            if (!action)
                return;
            pdf_obj* a = action.get();
            m_guard.settleMembers(m_pdf, a);
            const bool uri = muCall([&](fz_context* c) {
                return pdf_name_eq(c, pdf_dict_get(c, a, PDF_NAME(S)), PDF_NAME(URI));
            });
            if (uri) {
                const char* text = muCall([&](fz_context* c) {
                    return pdf_dict_get_text_string(c, a, PDF_NAME(URI));
                });
                if (text && *text &&
                    muCall([&](fz_context* c) { return fz_is_external_link(c, text); }))
                    setExternal(node, text);
                return;
            }
            const bool goTo = muCall([&](fz_context* c) {
                return pdf_name_eq(c, pdf_dict_get(c, a, PDF_NAME(S)), PDF_NAME(GoTo));
            });
            if (!goTo)
                return;
            dest.reset(muCall([&](fz_context* c) {
                return pdf_keep_obj(c, pdf_dict_get(c, a, PDF_NAME(D)));
            }));
        }
        // A named destination looked up, a destination dictionary opened: the explicit array.
        dest = m_guard.destination(m_pdf, dest.get(), lookupName, 4);
        if (dest) {
            m_guard.settleMembers(m_pdf, dest.get());
            setPlace(node, dest.get());
        }
    }

    // A name in the catalog's /Dests dictionary, else (a name or a string) in its name tree.
    static pdf_obj* lookupName(fz_context* c, pdf_document* pdf, pdf_obj* d)
    {
        pdf_obj* found = nullptr;
        if (pdf_is_name(c, d))
            found = pdf_dict_get(c, pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/Dests"), d);
        if (!found)
            found = pdf_lookup_name(c, pdf, PDF_NAME(Dests), d);
        return found;
    }

    // [page /XYZ left top zoom], [page /FitH top], [page /FitR left bottom right top], ...: the
    // page among the reached ones and the named point in page units from the page's top left.
    void setPlace(DocoraCatalogNode* node, pdf_obj* dest)
    {
        int page = 0;
        pdf_obj* pageObj = muCall([&](fz_context* c) { return pdf_array_get(c, dest, 0); });
        if (muCall([&](fz_context* c) { return pdf_is_indirect(c, pageObj); })) {
            auto found = m_pageOf.find(pdf_to_num(mu(), pageObj));
            if (found != m_pageOf.end())
                page = found->second;
        } else if (muCall([&](fz_context* c) { return pdf_is_int(c, pageObj); })) {
            const int index = pdf_to_int(mu(), pageObj); // some writers give a page index
            if (index >= 0 && index < m_pageCount)
                page = index + 1;
        }
        node->page = page;
        if (page == 0)
            return;
        m_guard.targetPage(m_pdf, pageObj);
        struct Place {
            float x, y;
        };
        ObjPtr target(muCall([&](fz_context* c) { return pdf_keep_obj(c, pageObj); }));
        const Place place = muCall([&](fz_context* c) {
            auto number = [&](int i) {
                pdf_obj* v = pdf_array_get(c, dest, i);
                return pdf_is_number(c, v) ? pdf_to_real(c, v) : NAN;
            };
            pdf_obj* view = pdf_array_get(c, dest, 1);
            float left = NAN, top = NAN;
            if (pdf_name_eq(c, view, PDF_NAME(XYZ))) {
                left = number(2);
                top = number(3);
            } else if (pdf_name_eq(c, view, PDF_NAME(FitH)) || pdf_name_eq(c, view, PDF_NAME(FitBH))) {
                top = number(2);
            } else if (pdf_name_eq(c, view, PDF_NAME(FitV)) || pdf_name_eq(c, view, PDF_NAME(FitBV))) {
                left = number(2);
            } else if (pdf_name_eq(c, view, PDF_NAME(FitR))) {
                left = number(2);
                top = number(5);
            }
            fz_rect box;
            fz_matrix ctm;
            pdf_page_obj_transform(c, target.get(), &box, &ctm);
            // An unnamed coordinate keeps the page's own edge.
            fz_point corner = fz_transform_point(fz_make_point(0, 0), fz_invert_matrix(ctm));
            fz_point p = fz_make_point(std::isnan(left) ? corner.x : left,
                                       std::isnan(top) ? corner.y : top);
            p = fz_transform_point(p, ctm);
            return Place{p.x, p.y};
        });
        auto units = [](float v) {
            return std::isfinite(v) && std::fabs(v) < 2e7f ? int32_t(v * 100) : 0;
        };
        node->x = units(place.x);
        node->y = units(place.y);
    }

    pdf_document* m_pdf;
    LinkGuard& m_guard;
    std::unordered_map<int, int> m_pageOf; // page object number -> 1-based page
    int m_pageCount = 0;
    std::unordered_set<int> m_visited;     // outline items read
};

} // namespace

DocoraCatalogNode* buildCatalog(fz_document* doc, const std::vector<int>& pageObjects,
                                LinkGuard& guard)
{
    if (pdf_document* pdf = pdf_specifics(mu(), doc))
        return PdfOutline(pdf, pageObjects, guard).build();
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
