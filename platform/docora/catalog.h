// Outline trees as DocoraCatalogNode blocks (malloc'ed: node, title, destination texts).
#pragma once

#include <mupdf/fitz.h>

struct DocoraCatalogNode;

namespace docora {

// The document's outline as a node tree; nullptr when it has none. Throws on MuPDF failure.
// The caller owns the tree and frees it with freeCatalog.
DocoraCatalogNode* buildCatalog(fz_document* doc);

// Frees node, its child subtree and its next chain (and their texts); nullptr is accepted.
void freeCatalog(DocoraCatalogNode* node);

} // namespace docora
