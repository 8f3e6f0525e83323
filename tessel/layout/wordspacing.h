// Word spacing: how many blanks go between two neighbouring words of a text line.
#pragma once

#include <string>

class CPDFWord;

// The blanks (U+0020, zero or more) to put between w1 and its right neighbour w2, given the
// line's typical gap (spacing; 0.0 when the line has none). Reads the rectangles, font sizes
// and texts of the two words, and whether the engine saw blanks before w2 (one blank at least
// where it did, unless both texts are Chinese). w2 may also open the row below w1's (a line
// joined from two stacked rows): one blank at that break. Writes debug lines through the logger;
// never throws except std::bad_alloc.
std::u16string GetSpace(const CPDFWord& w1, const CPDFWord& w2, double spacing);
