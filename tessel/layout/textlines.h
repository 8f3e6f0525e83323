// Text lines: which words are running text, and how running-text words become text lines.
//
// Words stay owned by the page's word list; the line-word list, tables' words, formula blocks'
// innerWords and the lines' m_words only point at them. Text lines are owned by the text-line
// list. Never throws except std::bad_alloc.
#pragma once

#include <vector>

class CPDFImage;
class CPDFPage;
class CPDFText;
class CPDFWord;

// Appends to lineWords every word of words that no image takes. An image (not page-sized, i.e.
// not over 600 x 900) takes a word lying inside it or ending at its right edge, and then grows
// to that word's right edge.
void SplitImageWords(const std::vector<CPDFWord*>& words, std::vector<CPDFImage*>& images,
                     std::vector<CPDFWord*>& lineWords);

// Moves the words of the page's line-word list that lie in a table to that table's words (the
// first table wins), then those in a formula block to its innerWords.
void AssignRegionWords(CPDFPage& page);

// Builds the text lines of lineWords into textLines: rows of words on one baseline, cut into
// lines where CanAppendWord fails; small lines (under 15 high and 80 wide) inside another line
// are absorbed by it. Every line ends with its words left to right, its rectangle and its main
// font; ids count from 0 in creation order (absorbed lines leave gaps).
void MakeTextLines(const std::vector<CPDFWord*>& lineWords, std::vector<CPDFText*>& textLines);

// b may follow a (its left neighbour in a row) on one text line.
bool CanAppendWord(const CPDFWord* a, const CPDFWord* b);
