// The number of pages a PDF's page tree really holds, checked against the /Count it claims.
//
// /Count is a claim of the file: one changed number (/Count 100000000 in a 7-page paper) made
// every caller look up a hundred million missing pages and size arrays by them. The count is
// taken only as far as the tree backs it with page objects.
#pragma once

#include <mupdf/fitz.h>

#include <vector>

namespace docora {

// For a PDF: claimed when the page tree reaches at least that many distinct page objects,
// otherwise the number it reaches (0 for a tree without pages). Inner nodes and leaves are told
// apart the way MuPDF's page lookup does; each object is visited once, so shared or cyclic
// nodes end the walk instead of repeating it, and the walk stops once claimed pages are found.
// A node that cannot be loaded ends the walk with what was reached before it.
// A sound tree is not walked: a claim no larger than the file's object table that the root's
// kids add up to (each inner kid by its /Count) is taken as it stands, and so is one whose
// root's kids lie in an object stream not read yet (reading it would cost as much as MuPDF's
// whole open); the object bound still holds a lying claim to the file's size.
// Other formats count their pages from their content: claimed is returned unchanged. Never
// throws a MuPDF error (std::bad_alloc only).
int checkedPageCount(fz_document* doc, int claimed);

// The object number of every page in page order when the tree is regular, so a page is found
// without MuPDF's lookup, which scans every kid before it (quadratic over a flat tree of
// thousands of pages): every page an indirect object reached once, every inner node's /Count
// the number of pages below it (MuPDF's lookup steers by those counts) and the pages found
// count. Otherwise (and for other formats) empty. Walks the whole tree. Never throws a MuPDF
// error.
std::vector<int> regularPageObjects(fz_document* doc, int count);

// The object numbers of the pages the walk above reaches, in its order and at most limit of
// them, whether the tree is regular or not: page n of the document is the n-th of them as far
// as the file lets anyone tell. Empty for other formats. Never throws a MuPDF error.
std::vector<int> reachablePageObjects(fz_document* doc, int limit);

} // namespace docora
