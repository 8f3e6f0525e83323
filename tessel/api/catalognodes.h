// The extractor's table of contents as outline nodes (the engine's DocoraCatalogNode layout) and
// as the catalog XML of the catalog export.
//
// Nodes are single malloc blocks of 54 + 2 x n bytes (n title units), zero-filled, kind 0 (page
// position), without child or destination text, one level linked through next. Nothing here
// throws except std::bad_alloc.
#pragma once

#include "docora.h"

class CMarkup;

// One node per "Extract"/"Catalogs"/"Catalog" of the extractor's result document, in document
// order: title from "text", page from "pageNum", x and y from the first "rects"/"rect" xMin and
// yMin truncated toward zero. The caller owns the list and frees it with FreeCatalogNodes (or
// free() on every node). Null when there is no entry or memory runs out.
DocoraCatalogNode* CatalogNodesFromResult(CMarkup& result);

// Frees a list built by CatalogNodesFromResult. Null is accepted.
void FreeCatalogNodes(DocoraCatalogNode* first);

// Adds "items" after the current element of xml: "name" and "dest" of node, the child level as a
// nested "items", then one "item" per further node of the level. count grows by one per node
// written (all levels). node must not be null.
void WriteCatalogItems(CMarkup& xml, const DocoraCatalogNode& node, int& count);
