// Small text helpers of the front-matter workers (titles, authors, abstracts, keywords), shared
// by the periodical and the dissertation workers: cutting a matched head off a line, the end
// test and the splitting of a keyword block, blank repairs, and the family-name table with the
// cutting of a name out of a labelled line.
//
// All work on UTF-16 text and never throw except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/layoutpages.h"
#include "extract/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace EXTRACT_NS {

// Single-ideograph family names, in table order; harrow's build has one entry more.
extern const std::u16string_view familyNames;

// The first code unit of text is a family name.
bool isFamilyName(std::u16string_view text);

// Cuts a head of n characters (matched by a head table) off the start of text, with its
// brackets, blanks and colon.
void stripCueHead(std::u16string& text, int32_t n);

// Removes trailing blanks (down to one character) and every blank between two ideographs.
void removeSpacesBetweenIdeographs(std::u16string& text);

// Re-inserts the space between two Latin words that the line text lost: a word of the line
// that starts with a Latin letter and is found in text at index 3 or later right after a Latin
// letter gets a space before it. Each word is looked for after the place of the one before.
void repairLatinWordSpaces(const std::vector<LayoutWord>& words, std::u16string& text);

#if EXTRACT_FOR_HARROW
// The line ends a keyword block (Chinese keywords).
bool isKeywordsEnd(std::u16string_view line);
// Cuts the joined keyword text into entries appended to keywords, each with the rectangles of
// block; an entry of 1024 units or more is stored empty.
void splitKeywords(std::vector<TextItem>& keywords, std::u16string text, const TextItem& block);
#else
// The line ends a keyword block; language 1 Chinese, 2 English keywords.
bool isKeywordsEnd(std::u16string_view line, int32_t language);
// As above; only Chinese keywords (language 1) are split at blanks.
void splitKeywords(std::vector<TextItem>& keywords, std::u16string text, const TextItem& block,
                   int32_t language);
#endif

// The size of a keyword head line: that of its last word that is not a list number (the first
// word's when all are).
float keywordBlockSize(const LayoutItem& line);

// Writes into name the words that follow a label of cueLength ideographs in line: blanks
// between single ideographs are kept, and the name stops before it would reach 4 units.
int32_t nameAfterCue(std::u16string_view line, Text1024& name, int32_t cueLength);

// Empties an author entry: its text and its rectangles.
void clearNameEntry(TextItem& entry);

} // namespace EXTRACT_NS
