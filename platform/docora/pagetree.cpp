#include "pagetree.h"

#include "mucontext.h"

#include <mupdf/pdf.h>

#include <new>
#include <unordered_set>
#include <vector>

namespace docora {
namespace {

// MuPDF's page lookup descends into a kid typed /Pages, or an untyped one with /Kids and no
// /MediaBox; everything else in a Kids array counts as a page.
bool isInnerNode(fz_context* c, pdf_obj* node)
{
    pdf_obj* type = pdf_dict_get(c, node, PDF_NAME(Type));
    if (type)
        return pdf_name_eq(c, type, PDF_NAME(Pages));
    return pdf_dict_get(c, node, PDF_NAME(Kids)) && !pdf_dict_get(c, node, PDF_NAME(MediaBox));
}

// One reference of our own to an object: loading a damaged object may make MuPDF repair the
// file and drop the objects it had cached, so borrowed pointers would not do.
class Held {
public:
    explicit Held(pdf_obj* o) : m_obj(o) {}
    ~Held() { pdf_drop_obj(mu(), m_obj); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    pdf_obj* get() const { return m_obj; }

private:
    pdf_obj* m_obj;
};

class PageTreeWalk {
public:
    ~PageTreeWalk()
    {
        for (pdf_obj* o : m_pending)
            pdf_drop_obj(mu(), o);
    }

    // Distinct page objects below root, counting stops at limit. Throws MuError when the root's
    // own kids cannot be read. Records the page objects while the tree stays regular.
    int count(pdf_obj* root, int limit)
    {
        markVisited(root);
        pushKids(root);
        int pages = 0;
        try {
            while (pages < limit && !m_pending.empty()) {
                pdf_obj* top = m_pending.back();
                m_pending.pop_back();
                if (!top) {
                    endInnerNode(pages);
                    continue;
                }
                Held node(top);
                if (!markVisited(node.get())) {
                    m_regular = false;
                    continue;
                }
                if (muCall([&](fz_context* c) { return isInnerNode(c, node.get()); })) {
                    beginInnerNode(node.get(), pages);
                    pushKids(node.get());
                } else {
                    ++pages;
                    recordPage(node.get());
                    if (pdf_is_indirect(mu(), node.get()))
                        m_reached.push_back(pdf_to_num(mu(), node.get()));
                }
            }
        } catch (const MuError&) {
            // Pages behind a node that does not load cannot be reached.
            m_regular = false;
        }
        // Pages left over beyond the limit, or inner nodes left open, make the tree irregular.
        while (m_regular && !m_pending.empty() && !m_pending.back()) {
            m_pending.pop_back();
            endInnerNode(pages);
        }
        if (!m_pending.empty() || pages != limit)
            m_regular = false;
        return pages;
    }

    // The page objects in page order, or nothing when the tree is not regular.
    std::vector<int> takePageObjects()
    {
        if (!m_regular)
            m_pageObjects.clear();
        return std::move(m_pageObjects);
    }

    std::vector<int> takeReached() { return std::move(m_reached); }

private:
    // False when the object was visited before (a shared node or a cycle).
    bool markVisited(pdf_obj* o)
    {
        fz_context* c = mu();
        return !pdf_is_indirect(c, o) || m_visited.insert(pdf_to_num(c, o)).second;
    }

    // An inner node's kids go above a null marker that closes the node once they are done.
    void beginInnerNode(pdf_obj* node, int pagesBefore)
    {
        if (!m_regular)
            return;
        const int declared = muCall([&](fz_context* c) {
            return pdf_to_int(c, pdf_dict_get(c, node, PDF_NAME(Count)));
        });
        m_open.push_back({declared, pagesBefore});
        m_pending.push_back(nullptr);
    }

    void endInnerNode(int pages)
    {
        if (m_open.empty())
            return;
        if (pages - m_open.back().pagesBefore != m_open.back().declared)
            m_regular = false;
        m_open.pop_back();
    }

    void recordPage(pdf_obj* page)
    {
        if (!m_regular)
            return;
        fz_context* c = mu();
        if (!pdf_is_indirect(c, page)) {
            m_regular = false;
            return;
        }
        m_pageObjects.push_back(pdf_to_num(c, page));
    }

    // The node's kids, the first one on top.
    void pushKids(pdf_obj* node)
    {
        Held kids(muCall([&](fz_context* c) {
            return pdf_keep_obj(
                c, pdf_resolve_indirect_chain(c, pdf_dict_get(c, node, PDF_NAME(Kids))));
        }));
        fz_context* c = mu();
        const int n = pdf_array_len(c, kids.get());
        m_pending.reserve(m_pending.size() + size_t(n));
        for (int i = n - 1; i >= 0; --i)
            m_pending.push_back(pdf_keep_obj(c, pdf_array_get(c, kids.get(), i)));
    }

    struct OpenNode {
        int declared;    // its /Count
        int pagesBefore; // pages found before it
    };

    // Each held with a reference of its own; null marks the end of an inner node's kids.
    std::vector<pdf_obj*> m_pending;
    std::unordered_set<int> m_visited; // object numbers
    std::vector<OpenNode> m_open;
    std::vector<int> m_pageObjects;
    std::vector<int> m_reached; // every indirect page reached, regular tree or not
    bool m_regular = true;
};

} // namespace

namespace {

// The tree's root node, kept; throws MuError.
pdf_obj* keptRoot(pdf_document* pdf)
{
    return muCall([&](fz_context* c) {
        return pdf_keep_obj(c, pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/Pages"));
    });
}

// Whether reading obj would load an object stream not read yet: all of its objects are then
// parsed, as costly as MuPDF's whole open of some files.
bool inUnreadObjectStream(fz_context* c, pdf_document* pdf, pdf_obj* obj)
{
    if (!pdf_is_indirect(c, obj))
        return false;
    const int num = pdf_to_num(c, obj);
    if (num <= 0 || num >= pdf_xref_len(c, pdf))
        return false;
    const pdf_xref_entry* entry = pdf_get_xref_entry(c, pdf, num);
    return entry && entry->type == 'o' && !entry->obj;
}

// A claim that needs no walk: no more pages than objects in the file (a lying /Count in the
// millions fails here), and the root's kids add up to it, each inner node by its own /Count
// (a claim one page too many fails here). Kids in an object stream not read yet are left
// unread, as MuPDF's count leaves them: the claim then stands on the object bound alone.
bool plausibleClaim(pdf_document* pdf, pdf_obj* root, int claimed)
{
    try {
        return muCall([&](fz_context* c) {
            if (claimed > pdf_xref_len(c, pdf))
                return false;
            const int rootNumber = pdf_is_indirect(c, root) ? pdf_to_num(c, root) : -1;
            pdf_obj* kids = pdf_dict_get(c, root, PDF_NAME(Kids));
            const int n = pdf_array_len(c, kids);
            long long pages = 0;
            for (int i = 0; i < n && pages <= claimed; ++i) {
                pdf_obj* kid = pdf_array_get(c, kids, i);
                if (pdf_is_indirect(c, kid) && pdf_to_num(c, kid) == rootNumber)
                    return false; // the root holds itself
                if (inUnreadObjectStream(c, pdf, kid))
                    return true;
                if (!isInnerNode(c, kid)) {
                    ++pages;
                    continue;
                }
                const int below = pdf_to_int(c, pdf_dict_get(c, kid, PDF_NAME(Count)));
                if (below <= 0)
                    return false;
                pages += below;
            }
            return pages == claimed;
        });
    } catch (const MuError& e) {
        if (e.code == FZ_ERROR_MEMORY)
            throw std::bad_alloc();
        return false;
    }
}

} // namespace

int checkedPageCount(fz_document* doc, int claimed)
{
    pdf_document* pdf = pdf_specifics(mu(), doc);
    if (!pdf || claimed <= 0)
        return claimed;
    try {
        Held root(keptRoot(pdf));
        if (plausibleClaim(pdf, root.get(), claimed))
            return claimed;
        PageTreeWalk walk;
        return walk.count(root.get(), claimed);
    } catch (const MuError&) {
        // The page tree cannot be read at all; MuPDF's page lookup fails the same way.
        return 0;
    }
}

// What take makes of the walk of up to limit pages; empty when the tree cannot be read.
template <class Take>
std::vector<int> walked(fz_document* doc, int limit, Take take)
{
    pdf_document* pdf = pdf_specifics(mu(), doc);
    if (!pdf || limit <= 0)
        return {};
    try {
        Held root(keptRoot(pdf));
        PageTreeWalk walk;
        walk.count(root.get(), limit);
        return take(walk);
    } catch (const MuError&) {
        return {};
    }
}

std::vector<int> regularPageObjects(fz_document* doc, int count)
{
    return walked(doc, count, [](PageTreeWalk& walk) { return walk.takePageObjects(); });
}

std::vector<int> reachablePageObjects(fz_document* doc, int limit)
{
    return walked(doc, limit, [](PageTreeWalk& walk) { return walk.takeReached(); });
}

} // namespace docora
