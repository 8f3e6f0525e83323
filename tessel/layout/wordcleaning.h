// Word cleaning, the first thing done to a page's words: words that cannot take part in layout
// are removed from the page's word list and destroyed (the list owns them). Never throws except
// std::bad_alloc.
#pragma once

#include <vector>

class CPDFWord;

// Removes every word with no width, no height or no text (and any null entry); the others keep
// their order.
void RemoveEmptyWords(std::vector<CPDFWord*>& words);

// a repeats b: every coordinate within 1.0 (strictly) and the same text, compared exactly.
bool IsDupWord(const CPDFWord* a, const CPDFWord* b);

// Removes every word that repeats an earlier word of the list; the first of a set of repeats
// stays. A fake-bold font draws each glyph twice, a little offset: this drops the copy.
void RemoveDupWords(std::vector<CPDFWord*>& words);
