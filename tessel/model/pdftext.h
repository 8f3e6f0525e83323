// CPDFText: a text line, the words that the line builder put on one line, left to right.
// The words belong to the page's word list; a line (and every copy of it) only refers to them.
//
// The line's text is built from its words by GetText and by both XML writers, with the blanks
// that GetSpace (layout/wordspacing.h) chooses between neighbours. The layout asks for a line's
// text several times, so GetText builds it again only when the word list differs from the one it
// was last built from (or while debug logging is on, so that every call writes its debug lines):
// the layout never changes a word once lines exist. The XML writers always rebuild.
// A line without words gives an empty text and an empty "fonts" element. Nothing here throws
// except std::bad_alloc.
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

    // Brings m_text up to date with the words and returns it. Writes debug lines.
    const std::u16string& GetText();

    // Sets font: the name that covers the most characters weighted by size (the first met wins
    // a tie) and the character-weighted mean size.
    void ComputeMainFont();

    // Appends "text" (id, count = number of words, text) with "rect", "mainFont" and "fonts",
    // one "font" per run of words with the same font name and size (start and end count word
    // characters only, not the blanks between words).
    void OutPutXml(MarkupSink& xml) override;

    // Appends "text" (id, count, text) with "rect" and "words", each word's own element.
    void OutPutXmlWithWords(MarkupSink& xml);

private:
    // The typical gap between neighbours: the most frequent gap (to three decimals) when it
    // occurs twice or more and is at least 1.1, else 0.0.
    double SpacingStatistic(bool log) const;
    // reuse: keep m_text when it was built from the current word list.
    void BuildText(bool log, bool reuse);
    // BuildText with its debug lines and the line's text logged; m_text.
    const std::u16string& LoggedText(bool reuse);
    void OutPutFontRunsXml(MarkupSink& xml) const;

    std::vector<CPDFWord*> m_textWords; // the words m_text was last built from
    bool m_textBuilt = false;
};
