// Damaged objects on the ways a PDF's links and outline reach their targets.
//
// MuPDF reads an object that does not parse anew on every use: an array left open is read to
// the file's end each time. Resolving a page's links uses some objects once per link: the
// named destinations' tree, a destination many links share, the nodes of the page tree that
// number the target page. One damaged object there made every page load of a thesis (hundreds
// of links, 20 MB) run for minutes. The guard reads those objects before MuPDF does; one that
// does not parse is replaced by null in the document's memory, which MuPDF then meets at no
// cost. The file is never written from that memory: saves open their source anew.
//
// Each damaged object still costs one reading, so their number is bounded: past kMaxFailures
// of them in one document the named destinations are left out of the catalog in memory (they
// lead nowhere, as in a file without them), and a page whose links meet one more loads without
// its annotations. The name tree is walked with a visited set, a depth and a node bound; a tree
// beyond them is left out the same way. A document about to be written keeps them all: its copy
// must not lose them, and writing it reads every object once anyway.
//
// A name's lookup settles only what MuPDF's search for it reads: the nodes on the way down, each
// with all its kids, while the kids' limits lie in order. A name the limits do not lead to sends
// MuPDF through the whole tree, which is then settled first, once; so is a tree whose names
// many links look up (past a few dozen ways walked). Each node is settled once per document.
//
// A repair of the file's cross-reference table (MuPDF tries it once per document) drops the
// objects read before it, the nulls among them, so the guard settles again after one.
// One guard per document, used under the document's lock. Running out of memory throws
// std::bad_alloc; nothing else is thrown but where said.
#pragma once

#include "muptr.h"

#include <initializer_list>
#include <unordered_set>

namespace docora {

// Finds a named destination (a name or a string) in the document: a borrowed object or null.
// Runs inside MuPDF's error handling (muCall).
using NameLookup = pdf_obj* (*)(fz_context*, pdf_document*, pdf_obj* name);

class LinkGuard {
public:
    static constexpr int kMaxFailures = 16;

    // Past the bounds: leave names and annotations out (a document read), or keep them (one
    // about to be written).
    enum class PastBounds { LeaveOut, Keep };
    explicit LinkGuard(PastBounds pastBounds = PastBounds::LeaveOut) : m_pastBounds(pastBounds) {}

    // Before MuPDF loads page number `page` (1-based): the page's link annotations, their
    // actions, the destinations they name (with the name tree's nodes on the way to each name)
    // and the pages those lie on, once per page. What cannot be checked is left to MuPDF.
    void beforePage(pdf_document* pdf, int page);

    // The explicit destination (an array) dest leads to, every object on the way settled: a
    // name looked up with lookup, a destination dictionary opened, at most maxHops steps.
    // Null when there is none, or once the damage is past the bound. Throws MuError when
    // MuPDF fails otherwise.
    ObjPtr destination(pdf_document* pdf, pdf_obj* dest, NameLookup lookup, int maxHops);

    // A destination's page and the page tree nodes above it, with their kids: what MuPDF reads
    // to number the page and to place a point on it. Throws MuError as destination does.
    void targetPage(pdf_document* pdf, pdf_obj* page);

    // obj and every value of it (a dictionary's values, an array's items), one level down.
    void settleMembers(pdf_document* pdf, pdf_obj* obj);

    // The objects found damaged (and replaced by null in memory) so far.
    int damaged() const { return m_failures; }

private:
    struct PastTheBound {}; // thrown by settle once the damage is past kMaxFailures

    bool past() const { return m_failures > kMaxFailures; }
    // Loads obj when it is a reference; one that does not parse becomes null in memory.
    void settle(pdf_document* pdf, pdf_obj* obj);
    void settleKeys(pdf_document* pdf, pdf_obj* dict, std::initializer_list<pdf_obj*> keys);
    void settleAll(pdf_document* pdf, pdf_obj* obj);
    void followRepair(pdf_document* pdf);
    void settleNamesFor(pdf_document* pdf, pdf_obj* name);
    bool settleNamePath(pdf_document* pdf, pdf_obj* root, pdf_obj* name);
    bool settleNameTree(pdf_document* pdf, pdf_obj* root);
    void settleNameLimits(pdf_document* pdf, pdf_obj* node);
    void settleNameNode(pdf_document* pdf, pdf_obj* node);
    void leaveOutNames(pdf_document* pdf);
    ObjPtr findDestination(pdf_document* pdf, pdf_obj* dest, NameLookup lookup, int maxHops);
    void settleLinks(pdf_document* pdf, pdf_obj* pageObj);
    void settleLink(pdf_document* pdf, pdf_obj* annot);
    void settleAction(pdf_document* pdf, pdf_obj* action);
    void settleTarget(pdf_document* pdf, pdf_obj* dest);
    void settleAncestors(pdf_document* pdf, pdf_obj* page);

    const PastBounds m_pastBounds;
    int m_failures = 0;             // objects found damaged
    int m_repaired = 0;             // MuPDF's repair flag when the sets below were filled
    bool m_namesSettled = false;         // the whole name tree
    bool m_namesLeftOut = false;
    int m_nameWays = 0;                  // lookups that walked their way down the tree
    bool m_nameKeysSettled = false;      // the catalog's /Dests and /Names, /Names's /Dests
    std::unordered_set<int> m_pages;     // pages whose links were settled
    std::unordered_set<int> m_treeNodes; // page tree objects settled with all above them
    std::unordered_set<int> m_nameNodes; // name tree nodes settled with their kids, kids in order
};

} // namespace docora
