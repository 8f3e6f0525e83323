// Column blocks and gap lines of the reading-order step.
//
// Column blocks only point at what they join (their elements list); the column list owns the
// blocks. Gap lines are owned by the list they are appended to. Never throws except
// std::bad_alloc.
#pragma once

#include "model/pdfrect.h"

#include <vector>

class CPDFBase;
class CPDFBlock;
class CPDFImage;
class CPDFLine;
class CPDFTable;

// First pass: replaces columns (destroying what it held) with blocks of the elements that sit
// side by side on one short row (a heading in pieces, a formula beside its number). Over
// kMostPairedElements elements (layout/pagebounds.h) each element is a block of its own.
void JoinSideBySide(const std::vector<CPDFBase*>& elements, std::vector<CPDFBlock*>& columns,
                    const std::vector<CPDFTable*>& tables, const std::vector<CPDFImage*>& images);

// Second pass: replaces columns with blocks of the first-pass blocks whose rectangles meet (one
// forward scan per block); the first-pass blocks are destroyed. Over kMostPairedElements blocks
// the list stays as it is.
void JoinOverlapping(std::vector<CPDFBlock*>& columns, const std::vector<CPDFTable*>& tables,
                     const std::vector<CPDFImage*>& images);

// Appends a gap line (a CPDFLine with horiz false, ids from 0) to out for every band of empty
// rows inside bound taller than 11.8 rows (10.0 on page 0). The row profile never reaches past
// pageBottom, so an element far off the page cannot make it huge.
void MakeGapLines(int pageNumber, const CPDFRect& bound, double pageBottom,
                  const std::vector<CPDFBase*>& bases, std::vector<CPDFLine*>& out);

// Removes (and destroys) the gap lines of gaps that are blanks inside the page's columns: on a
// page of columns side by side (TextArea), a band empty across the page whose neighbours above
// and below all stand within one column each (a blank before a head in one column that meets a
// blank between paragraphs in the other) parts no band of the page; a column goes on below it.
// A gap with a base across a gutter above or below it (a title, an abstract or figure across
// the page, a rule) stays. Over kMostPairedElements bases every gap stays.
void DropBlanksInsideColumns(const std::vector<CPDFBase*>& bases, std::vector<CPDFLine*>& gaps);

// v + 0.5 truncated toward zero, saturated to the int range.
int ToNearestInt(double v);
