#include "linkguard.h"

#include "enginelog.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace docora {
namespace {

// Real name trees are a few levels deep, with leaves of some dozens of names: a thesis with
// twenty thousand names has a few hundred nodes.
constexpr int kMaxNameDepth = 64;
constexpr size_t kMaxNameNodes = size_t(1) << 16;
// MuPDF follows a link's destination through at most ten names and dictionaries.
constexpr int kLinkHops = 16;
// Page tree levels followed up from a target page.
constexpr int kMaxTreeLevels = 4096;
// Names looked up along their way down the tree before the whole tree is settled instead: each
// way is walked anew (the kids' limits compared through MuPDF), so a document whose pages name
// hundreds of destinations spent more on the ways than settling every node once costs. A first
// page with a few named links still reads only their ways.
constexpr int kNameWays = 32;

ObjPtr kept(pdf_obj* obj)
{
    return ObjPtr(pdf_keep_obj(mu(), obj));
}

ObjPtr member(pdf_obj* dict, pdf_obj* key)
{
    return ObjPtr(muCall([&](fz_context* c) { return pdf_keep_obj(c, pdf_dict_get(c, dict, key)); }));
}

ObjPtr itemOf(pdf_obj* array, int i)
{
    return ObjPtr(muCall([&](fz_context* c) { return pdf_keep_obj(c, pdf_array_get(c, array, i)); }));
}

ObjPtr resolved(pdf_obj* obj)
{
    return ObjPtr(muCall([&](fz_context* c) {
        return pdf_keep_obj(c, pdf_resolve_indirect_chain(c, obj));
    }));
}

int lengthOf(pdf_obj* array)
{
    return muCall([&](fz_context* c) { return pdf_array_len(c, array); });
}

bool isReference(pdf_obj* obj)
{
    return pdf_is_indirect(mu(), obj) != 0;
}

int numberOf(pdf_obj* obj)
{
    return pdf_to_num(mu(), obj);
}

// A flag's reading: it throws nothing, so it needs no error frame of its own.
int repairFlag(pdf_document* pdf)
{
    return pdf_was_repaired(mu(), pdf);
}

// MuPDF's name lookup compares the name with limits and keys as they stand: pdf_objcmp orders
// strings by their bytes, and finds a name or a reference unequal to everything, in no order.
// The readings below run inside one error frame (muCall) on objects settled before.
bool plainString(fz_context* ctx, pdf_obj* obj)
{
    return !pdf_is_indirect(ctx, obj) && pdf_is_string(ctx, obj);
}

bool plainString(pdf_obj* obj)
{
    return plainString(mu(), obj);
}

// Whether the /Names array of a leaf holds name, searched as MuPDF does: in order, then one by one.
bool leafHolds(fz_context* ctx, pdf_obj* names, pdf_obj* name)
{
    const int entries = pdf_array_len(ctx, names) / 2;
    for (int l = 0, r = entries - 1; l <= r;) {
        const int m = (l + r) / 2;
        const int order = pdf_objcmp(ctx, name, pdf_array_get(ctx, names, 2 * m));
        if (order == 0)
            return true;
        if (order < 0)
            r = m - 1;
        else
            l = m + 1;
    }
    for (int i = 0; i < entries; ++i)
        if (pdf_objcmp(ctx, name, pdf_array_get(ctx, names, 2 * i)) == 0)
            return true;
    return false;
}

// The first (end 0) or last (end 1) name a kid's /Limits give.
pdf_obj* limitOf(fz_context* ctx, pdf_obj* kid, int end)
{
    return pdf_array_get(ctx, pdf_resolve_indirect_chain(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Limits))),
                         end);
}

} // namespace

void LinkGuard::beforePage(pdf_document* pdf, int page)
{
    try {
        // A repair during a pass drops what the pass settled; MuPDF repairs once at most.
        for (int pass = 0; pass < 2; ++pass) {
            const int repaired = repairFlag(pdf);
            followRepair(pdf);
            if (m_pages.count(page) == 0) {
                ObjPtr pageObj(muCall([&](fz_context* c) {
                    return pdf_keep_obj(c, pdf_lookup_page_obj(c, pdf, page - 1));
                }));
                m_pages.insert(page);
                try {
                    settleLinks(pdf, pageObj.get());
                } catch (const PastTheBound&) {
                    logLine(3, "page %d: more than %d damaged objects; loaded without annotations",
                            page, kMaxFailures);
                    leaveOutNames(pdf);
                    muCall([&](fz_context* c) { pdf_dict_del(c, pageObj.get(), PDF_NAME(Annots)); });
                }
            }
            if (repairFlag(pdf) == repaired)
                return;
        }
    } catch (const MuError& e) {
        if (e.code == FZ_ERROR_MEMORY)
            throw std::bad_alloc();
        logLine(3, "links of page %d not checked: %s", page, e.what());
    }
}

ObjPtr LinkGuard::destination(pdf_document* pdf, pdf_obj* dest, NameLookup lookup, int maxHops)
{
    try {
        return findDestination(pdf, dest, lookup, maxHops);
    } catch (const PastTheBound&) {
        leaveOutNames(pdf);
        return ObjPtr();
    }
}

void LinkGuard::targetPage(pdf_document* pdf, pdf_obj* page)
{
    try {
        settleAncestors(pdf, page);
    } catch (const PastTheBound&) {
        leaveOutNames(pdf);
    }
}

void LinkGuard::settleMembers(pdf_document* pdf, pdf_obj* obj)
{
    try {
        settleAll(pdf, obj);
    } catch (const PastTheBound&) {
        leaveOutNames(pdf);
    }
}

void LinkGuard::settle(pdf_document* pdf, pdf_obj* obj)
{
    if (!obj || !isReference(obj))
        return;
    const int num = numberOf(obj);
    try {
        muCall([&](fz_context* c) {
            if (num > 0 && num < pdf_xref_len(c, pdf)) // MuPDF refuses the others at once
                pdf_drop_obj(c, pdf_load_object(c, pdf, num));
        });
        return;
    } catch (const MuError& e) {
        if (e.code == FZ_ERROR_MEMORY)
            throw std::bad_alloc();
        logLine(3, "object %d does not read (%s): null from now on", num, e.what());
    }
    try {
        muCall([&](fz_context* c) { pdf_update_object(c, pdf, num, PDF_NULL); });
    } catch (const MuError&) {
        // Left as it is: MuPDF goes on reading it.
    }
    if (++m_failures > kMaxFailures && m_pastBounds == PastBounds::LeaveOut)
        throw PastTheBound();
}

void LinkGuard::settleKeys(pdf_document* pdf, pdf_obj* dict, std::initializer_list<pdf_obj*> keys)
{
    for (pdf_obj* key : keys)
        settle(pdf, member(dict, key).get());
}

void LinkGuard::settleAll(pdf_document* pdf, pdf_obj* obj)
{
    settle(pdf, obj);
    ObjPtr whole = resolved(obj);
    struct Shape {
        bool dict;
        int size;
    };
    const Shape shape = muCall([&](fz_context* c) {
        if (pdf_is_dict(c, whole.get()))
            return Shape{true, pdf_dict_len(c, whole.get())};
        return Shape{false, pdf_array_len(c, whole.get())}; // 0 for anything else
    });
    for (int i = 0; i < shape.size; ++i) {
        ObjPtr value(muCall([&](fz_context* c) {
            return pdf_keep_obj(c, shape.dict ? pdf_dict_get_val(c, whole.get(), i)
                                              : pdf_array_get(c, whole.get(), i));
        }));
        settle(pdf, value.get());
    }
}

void LinkGuard::followRepair(pdf_document* pdf)
{
    const int repaired = repairFlag(pdf);
    if (repaired == m_repaired)
        return;
    m_repaired = repaired;
    m_namesSettled = false;
    m_namesLeftOut = false;
    m_nameWays = 0;
    m_nameKeysSettled = false;
    m_pages.clear();
    m_treeNodes.clear();
    m_nameNodes.clear();
}

// The catalog's /Dests dictionary and /Names entry, and the name tree's nodes on the way to name,
// before MuPDF looks name up: a page or an outline without named destinations never reads them.
// The tree is settled whole, once, when the way does not end at name. The dictionary's values
// and the tree's wait for the links that name them.
void LinkGuard::settleNamesFor(pdf_document* pdf, pdf_obj* name)
{
    followRepair(pdf);
    if (m_namesSettled)
        return;
    bool within = !past();
    try {
        ObjPtr root(muCall([&](fz_context* c) {
            return pdf_keep_obj(c, pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Root)));
        }));
        if (!m_nameKeysSettled) { // read alike by every lookup after this one
            settleKeys(pdf, root.get(), {PDF_NAME(Dests), PDF_NAME(Names)});
            settleKeys(pdf, member(root.get(), PDF_NAME(Names)).get(), {PDF_NAME(Dests)});
            m_nameKeysSettled = true;
        }
        ObjPtr tree(muCall([&](fz_context* c) {
            pdf_obj* names = pdf_dict_get(c, root.get(), PDF_NAME(Names));
            return pdf_keep_obj(c, pdf_dict_get(c, names, PDF_NAME(Dests)));
        }));
        if (!tree || !within) {
            m_namesSettled = true;
        } else if (++m_nameWays > kNameWays || !settleNamePath(pdf, tree.get(), name)) {
            m_namesSettled = true;
            within = settleNameTree(pdf, tree.get());
        }
    } catch (const PastTheBound&) {
        m_namesSettled = true;
        within = false;
    }
    if (!within)
        leaveOutNames(pdf);
}

// Settles the way MuPDF's lookup of name takes down the tree at root: each node on it with all
// its kids' limits, and the keys of the leaf at its end. MuPDF goes down into the kid whose limits
// hold the name, found in order: sound when every kid's limits are two strings, the first not after
// the last, after the last of the kid before. True when the leaf holds name; false when MuPDF
// would search on through the tree (limits out of order, leading nowhere or to a leaf without the
// name, a node met again, a tree too deep): only the whole tree's settling covers that.
bool LinkGuard::settleNamePath(pdf_document* pdf, pdf_obj* root, pdf_obj* name)
{
    if (!plainString(name))
        return false;
    const bool bounded = m_pastBounds == PastBounds::LeaveOut;
    std::vector<int> onPath; // a few levels
    ObjPtr node = kept(root);
    for (int depth = 0; depth <= kMaxNameDepth || !bounded; ++depth) {
        const int number = isReference(node.get()) ? numberOf(node.get()) : 0;
        if (number > 0 && std::find(onPath.begin(), onPath.end(), number) != onPath.end())
            return false;
        if (number > 0)
            onPath.push_back(number);
        const bool known = number > 0 && m_nameNodes.count(number) > 0;
        if (!known)
            settleNameNode(pdf, node.get());
        int n = 0;
        ObjPtr kids(muCall([&](fz_context* c) {
            pdf_obj* k = pdf_resolve_indirect_chain(c, pdf_dict_get(c, node.get(), PDF_NAME(Kids)));
            n = pdf_array_len(c, k);
            return pdf_keep_obj(c, k);
        }));
        if (n == 0) {
            if (number > 0)
                m_nameNodes.insert(number);
            return muCall([&](fz_context* c) {
                return leafHolds(c, pdf_resolve_indirect_chain(
                                        c, pdf_dict_get(c, node.get(), PDF_NAME(Names))),
                                 name);
            });
        }
        if (!known) {
            if (bounded && size_t(n) > kMaxNameNodes)
                return false;
            ObjPtr lastBefore;
            for (int i = 0; i < n; ++i) {
                ObjPtr kid = itemOf(kids.get(), i);
                settleNameLimits(pdf, kid.get());
                // The kid's limits, in order and after the kid's before (its last, kept).
                pdf_obj* const before = lastBefore.get();
                pdf_obj* last = muCall([&](fz_context* c) -> pdf_obj* {
                    pdf_obj* first = limitOf(c, kid.get(), 0);
                    pdf_obj* end = limitOf(c, kid.get(), 1);
                    if (!plainString(c, first) || !plainString(c, end) ||
                        pdf_objcmp(c, first, end) > 0 || (before && pdf_objcmp(c, before, first) >= 0))
                        return nullptr;
                    return pdf_keep_obj(c, end);
                });
                if (!last)
                    return false;
                lastBefore.reset(last);
            }
            if (number > 0)
                m_nameNodes.insert(number);
        }
        // The kid whose limits hold the name, found in order as MuPDF does.
        ObjPtr holder(muCall([&](fz_context* c) -> pdf_obj* {
            for (int l = 0, r = n - 1; l <= r;) {
                const int m = (l + r) / 2;
                pdf_obj* kid = pdf_array_get(c, kids.get(), m);
                if (pdf_objcmp(c, name, limitOf(c, kid, 0)) < 0)
                    r = m - 1;
                else if (pdf_objcmp(c, name, limitOf(c, kid, 1)) > 0)
                    l = m + 1;
                else
                    return pdf_keep_obj(c, kid);
            }
            return nullptr;
        }));
        if (!holder)
            return false;
        node = std::move(holder);
    }
    return false;
}

// Settles the nodes of the name tree at root, their limits and keys: every object MuPDF's
// lookup of a name it does not find at once reads. False when the tree goes beyond the bounds.
bool LinkGuard::settleNameTree(pdf_document* pdf, pdf_obj* root)
{
    struct Pending {
        ObjPtr node;
        int depth;
    };
    std::vector<Pending> pending;
    pending.push_back({kept(root), 0});
    std::unordered_set<int> visited;
    size_t nodes = 0;
    const bool bounded = m_pastBounds == PastBounds::LeaveOut;
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        pdf_obj* node = next.node.get();
        // A kid leading back is walked once; MuPDF's lookup marks the nodes on its own path.
        if (isReference(node) && !visited.insert(numberOf(node)).second)
            continue;
        if (bounded && (next.depth > kMaxNameDepth || ++nodes > kMaxNameNodes))
            return false;
        if (!isReference(node) || m_nameNodes.count(numberOf(node)) == 0) // not on a way yet
            settleNameNode(pdf, node);
        ObjPtr kids = resolved(member(node, PDF_NAME(Kids)).get());
        const int n = lengthOf(kids.get());
        if (bounded && nodes + pending.size() + size_t(n) > kMaxNameNodes)
            return false;
        for (int i = 0; i < n; ++i)
            pending.push_back({itemOf(kids.get(), i), next.depth + 1});
    }
    return true;
}

// A name tree node as MuPDF's lookup reads a kid it compares with: the node and its limits.
void LinkGuard::settleNameLimits(pdf_document* pdf, pdf_obj* node)
{
    settle(pdf, node);
    settleKeys(pdf, node, {PDF_NAME(Limits)});
    settleAll(pdf, member(node, PDF_NAME(Limits)).get());
}

// A name tree node as MuPDF's lookup reads one it goes into: its limits, kids and keys.
void LinkGuard::settleNameNode(pdf_document* pdf, pdf_obj* node)
{
    settleNameLimits(pdf, node);
    settleKeys(pdf, node, {PDF_NAME(Kids), PDF_NAME(Names)});
    ObjPtr names = resolved(member(node, PDF_NAME(Names)).get());
    const int entries = lengthOf(names.get());
    for (int i = 0; i < entries; i += 2)
        settle(pdf, itemOf(names.get(), i).get()); // the keys
}

void LinkGuard::leaveOutNames(pdf_document* pdf)
{
    if (m_namesLeftOut || m_pastBounds == PastBounds::Keep)
        return;
    m_namesLeftOut = true;
    logLine(3, "named destinations left out: their tree goes past %d levels or %zu nodes, or "
               "more than %d damaged objects were met", kMaxNameDepth, kMaxNameNodes, kMaxFailures);
    muCall([&](fz_context* c) {
        pdf_obj* root = pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Root));
        pdf_obj* names = pdf_dict_get(c, root, PDF_NAME(Names));
        if (pdf_is_dict(c, names))
            pdf_dict_del(c, names, PDF_NAME(Dests));
        if (pdf_is_dict(c, root))
            pdf_dict_del(c, root, PDF_NAME(Dests));
    });
}

ObjPtr LinkGuard::findDestination(pdf_document* pdf, pdf_obj* dest, NameLookup lookup, int maxHops)
{
    ObjPtr d = kept(dest);
    for (int hop = 0; hop < maxHops && d; ++hop) {
        settle(pdf, d.get());
        pdf_obj* current = d.get();
        // What d is, read once: each test of a reference's kind looks the object up anew.
        enum class Kind { Array, Dict, Named, Other };
        struct Step {
            Kind kind;
            pdf_obj* next; // kept; a dictionary's /D
        };
        Step step = muCall([&](fz_context* c) {
            pdf_obj* whole = pdf_resolve_indirect_chain(c, current);
            if (pdf_is_array(c, whole))
                return Step{Kind::Array, nullptr};
            if (pdf_is_dict(c, whole))
                return Step{Kind::Dict, pdf_keep_obj(c, pdf_dict_get(c, whole, PDF_NAME(D)))};
            if (pdf_is_name(c, whole) || pdf_is_string(c, whole))
                return Step{Kind::Named, nullptr};
            return Step{Kind::Other, nullptr};
        });
        if (step.kind == Kind::Named) {
            settleNamesFor(pdf, current); // the names on the way to this one
            step.next =
                muCall([&](fz_context* c) { return pdf_keep_obj(c, lookup(c, pdf, current)); });
        }
        if (step.kind == Kind::Array)
            return d;
        d.reset(step.next);
    }
    return ObjPtr();
}

void LinkGuard::settleLinks(pdf_document* pdf, pdf_obj* pageObj)
{
    settleKeys(pdf, pageObj, {PDF_NAME(Annots)});
    ObjPtr annots = resolved(member(pageObj, PDF_NAME(Annots)).get());
    const int n = lengthOf(annots.get());
    std::unordered_set<int> seen; // a page may list one annotation many times
    for (int i = 0; i < n; ++i) {
        ObjPtr annot = itemOf(annots.get(), i);
        if (isReference(annot.get()) && !seen.insert(numberOf(annot.get())).second)
            continue;
        settle(pdf, annot.get());
        settleKeys(pdf, annot.get(), {PDF_NAME(Subtype)});
        const bool link = muCall([&](fz_context* c) {
            return pdf_name_eq(c, pdf_dict_get(c, annot.get(), PDF_NAME(Subtype)), PDF_NAME(Link));
        });
        if (link)
            settleLink(pdf, annot.get());
    }
}

// What MuPDF reads of a link annotation: its values, then its destination, or its action (or
// the action of its additional-actions entry).
void LinkGuard::settleLink(pdf_document* pdf, pdf_obj* annot)
{
    settleAll(pdf, annot);
    ObjPtr dest = member(annot, PDF_NAME(Dest));
    if (dest) {
        settleTarget(pdf, dest.get());
        return;
    }
    ObjPtr action = member(annot, PDF_NAME(A));
    if (!action) {
        ObjPtr additional = member(annot, PDF_NAME(AA));
        settleAll(pdf, additional.get());
        action.reset(muCall([&](fz_context* c) {
            return pdf_keep_obj(c, pdf_dict_geta(c, additional.get(), PDF_NAME(U), PDF_NAME(D)));
        }));
    }
    settleAction(pdf, action.get());
}

void LinkGuard::settleAction(pdf_document* pdf, pdf_obj* action)
{
    if (!action)
        return;
    settleAll(pdf, action);
    settleAll(pdf, member(action, PDF_NAME(F)).get()); // a file specification
    const bool goTo = muCall([&](fz_context* c) {
        return pdf_name_eq(c, pdf_dict_get(c, action, PDF_NAME(S)), PDF_NAME(GoTo));
    });
    ObjPtr dest = member(action, PDF_NAME(D));
    if (goTo)
        settleTarget(pdf, dest.get());
    else
        settleAll(pdf, dest.get()); // another file's destination, read as it stands
}

void LinkGuard::settleTarget(pdf_document* pdf, pdf_obj* dest)
{
    ObjPtr target = findDestination(pdf, dest, pdf_lookup_dest, kLinkHops);
    if (!target)
        return;
    settleAll(pdf, target.get());
    settleAncestors(pdf, itemOf(target.get(), 0).get());
}

void LinkGuard::settleAncestors(pdf_document* pdf, pdf_obj* page)
{
    followRepair(pdf);
    ObjPtr node = kept(page);
    for (int level = 0; node && level < kMaxTreeLevels; ++level) {
        // The target itself is settled each time: a destination may name an inner node.
        if (level > 0 && isReference(node.get()) && !m_treeNodes.insert(numberOf(node.get())).second)
            return; // settled before, with the nodes above it
        settle(pdf, node.get());
        settleKeys(pdf, node.get(),
                   {PDF_NAME(Type), PDF_NAME(Parent), PDF_NAME(Kids), PDF_NAME(Count),
                    PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(Rotate), PDF_NAME(UserUnit)});
        if (level > 0) { // the kids, with what MuPDF reads of each to count the pages before one
            ObjPtr kids = resolved(member(node.get(), PDF_NAME(Kids)).get());
            const int n = lengthOf(kids.get());
            for (int i = 0; i < n; ++i) {
                ObjPtr kid = itemOf(kids.get(), i);
                settle(pdf, kid.get());
                settleKeys(pdf, kid.get(), {PDF_NAME(Type), PDF_NAME(Count)});
            }
        }
        node = member(node.get(), PDF_NAME(Parent));
    }
}

} // namespace docora
