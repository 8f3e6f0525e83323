// Ruling lines: the horizontal rules of a page (lines around headings, footnote separators,
// underlines, thin filled bars) built from its vector paths.
//
// The paths stay owned by the page's path list; the line-path list only points at them. The
// ruling-line list owns its CPDFLine elements. Never throws except std::bad_alloc.
#pragma once

#include <vector>

class CPDFLine;
class CPDFPage;
class CPDFPath;

// Fills the page's line-path list with the paths that lie near no table (points shifted by
// +1.0), near no formula block, and, when they are one straight segment, are not short or
// slanted (min extent <= 10.0 and max extent >= 10.0).
void FilterLinePaths(CPDFPage& page);

// Replaces rulingLines (destroying what it held) with the horizontal runs of the paths, joined
// where a piece starts less than 13.0 after the previous one ends on the same height. The lines
// are numbered from 0 in top-to-bottom, left-to-right order and carry horiz = false. Of more
// than 512 lines the 512 longest are kept (of equal lengths the earlier).
void MakeRulingLines(const std::vector<CPDFPath*>& linePaths, std::vector<CPDFLine*>& rulingLines);

// a before b: by y1 when the tops are 1.0 or more apart, else by x1 (sort with BoundedSort).
bool CompareLineTopLeft(const CPDFLine* a, const CPDFLine* b);
