// CPDFText: a text line, the words that the line builder put on one line, left to right.
// The words belong to the page's word list; a line (and every copy of it) only refers to them.
#pragma once

#include "model/pdftextbase.h"

#include <vector>

class CPDFWord;

class CPDFText : public CPDFTextBase {
public:
    std::vector<CPDFWord*> m_words; // not owned

    explicit CPDFText(int32_t lineId) : CPDFTextBase(lineId) {}
    // Takes id, rect, font, text and the word pointers; type and count stay 0.
    CPDFText(const CPDFText& other);
    CPDFText& operator=(const CPDFText&) = delete;

    // Appends the given word pointers, in their order, after the line's words.
    void AppendWords(std::vector<CPDFWord*> words);
};
