// The final element list of a page: every element hung under the reading-order element that
// contains it, and copied into the page's owning list with the pieces of one visual line joined.
#pragma once

#include <vector>

class CPDFBase;

// For every element of blocks, in order, appends to out (never cleared) the entries of bases
// that lie inside it (JudgeRect2InRect1) and no earlier element of blocks took, ordered by
// CompareBaseInBlock. Entries inside none are left out. Only pointers are handled.
void Blocks2Bases(const std::vector<CPDFBase*>& blocks, const std::vector<CPDFBase*>& bases,
                  std::vector<CPDFBase*>& out);

// a before b: left to right when they overlap vertically (IsVerticalOverlap), else top to bottom.
bool CompareBaseInBlock(const CPDFBase* a, const CPDFBase* b);

// Appends new copies of the elements of in to out (which owns them), ids from 0 in list order:
// text lines, images, ruling lines, tables and formula blocks (type 4 again on the copy); any
// other element is skipped. A text line standing side by side with the text line before it in
// in gives its words to the last element of out instead of a copy: after the words of that
// line, or before them when it stands over it (stacked rows with overlapping boxes read top to
// bottom). Every text line of out then gets its rectangle from its words and its main font.
// Never throws except std::bad_alloc.
void MakeBasesWithTextLine(const std::vector<CPDFBase*>& in, std::vector<CPDFBase*>& out);
