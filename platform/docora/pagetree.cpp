#include "pagetree.h"

#include "mucontext.h"

#include <mupdf/pdf.h>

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
    // own kids cannot be read.
    int count(pdf_obj* root, int limit)
    {
        markVisited(root);
        pushKids(root);
        int pages = 0;
        try {
            while (pages < limit && !m_pending.empty()) {
                Held node(m_pending.back());
                m_pending.pop_back();
                if (!markVisited(node.get()))
                    continue;
                if (muCall([&](fz_context* c) { return isInnerNode(c, node.get()); }))
                    pushKids(node.get());
                else
                    ++pages;
            }
        } catch (const MuError&) {
            // Pages behind a node that does not load cannot be reached.
        }
        return pages;
    }

private:
    // False when the object was visited before (a shared node or a cycle).
    bool markVisited(pdf_obj* o)
    {
        fz_context* c = mu();
        return !pdf_is_indirect(c, o) || m_visited.insert(pdf_to_num(c, o)).second;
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

    std::vector<pdf_obj*> m_pending; // each held with a reference of its own
    std::unordered_set<int> m_visited; // object numbers
};

} // namespace

int checkedPageCount(fz_document* doc, int claimed)
{
    pdf_document* pdf = pdf_specifics(mu(), doc);
    if (!pdf || claimed <= 0)
        return claimed;
    try {
        Held root(muCall([&](fz_context* c) {
            return pdf_keep_obj(c, pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/Pages"));
        }));
        return PageTreeWalk().count(root.get(), claimed);
    } catch (const MuError&) {
        // The page tree cannot be read at all; MuPDF's page lookup fails the same way.
        return 0;
    }
}

} // namespace docora
