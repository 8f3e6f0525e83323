// Outline trees as DocoraCatalogNode blocks (malloc'ed: node, title, destination texts).
#pragma once

#include <mupdf/fitz.h>

#include <vector>

struct DocoraCatalogNode;

namespace docora {

class LinkGuard;

// The document's outline as a node tree; nullptr when it has none. Throws on MuPDF failure.
// The caller owns the tree and frees it with freeCatalog. A PDF's destinations name their
// pages among pageObjects (object numbers in page order, the pages the page tree reaches);
// a page not among them leaves the entry without a target (page 0). The document's guard
// settles what the destinations pass through (linkguard.h).
DocoraCatalogNode* buildCatalog(fz_document* doc, const std::vector<int>& pageObjects,
                                LinkGuard& guard);

// Frees node, its child subtree and its next chain (and their texts); nullptr is accepted.
void freeCatalog(DocoraCatalogNode* node);

} // namespace docora
