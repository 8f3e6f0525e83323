// Ordering of the bases: the reading order of a page's column blocks, tables, images, ruling
// lines and gap lines, from a precedence relation built from their geometry.
//
// Only pointers are handled; nothing is owned. The ids of the bases must be distinct (they are
// their positions in m_base). Never throws except std::bad_alloc.
#pragma once

#include <vector>

class CPDFBase;

// Sorts bases in place with CompareTopLeft and appends every base once to out, so that each
// comes after the bases that precede it; ties go by ascending id, and a cycle is broken at the
// unplaced base with the greatest id (below 9999) that has exactly one predecessor left, one
// whose predecessor left is its side head in the left margin first (or that side head itself
// when it waits only to follow one base as a margin note and the block opens a paragraph).
// Over kMostPairedElements bases (layout/pagebounds.h) they are appended in that sorted order.
void OrderBases(std::vector<CPDFBase*>& bases, std::vector<CPDFBase*>& out);

// a precedes b because it starts no lower and they share a column (horizontal overlap of at
// least 1.0, or 10.0 when a starts inside b and reaches past it on the right).
bool IsAboveInColumn(const CPDFBase* a, const CPDFBase* b);

// a precedes b because it stands to its left in their band with nothing bridging the gap; all
// is every base, in CompareTopLeft order. Two cases go the other way: a centred line across the
// columns (TextArea, layout/textarea.h) precedes a short base wholly below it at its left whose
// column does not go on up beside it, and a note in the left margin follows the text of its
// band unless it stands level with the top of the block beside it.
bool IsLeftOfInBand(const CPDFBase* a, const CPDFBase* b, const std::vector<CPDFBase*>& all);
