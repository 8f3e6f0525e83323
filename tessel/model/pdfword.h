// CPDFWord: one word as the engine reports it, with its glyph edges.
// Owned by its page's word list; lines, blocks and tables only point at it.
#pragma once

#include "model/pdftextbase.h"

#include <string_view>
#include <utility>
#include <vector>

enum PDFWordType : int32_t { kWordNormal = 0, kWordSup = 1, kWordSub = 2 };

class CPDFWord : public CPDFTextBase {
public:
    double baseline = 0.0;          // the y of the baseline
    int32_t wordType = kWordNormal; // PDFWordType
    int32_t glyphCount = 0;         // n
    std::vector<double> glyphEdges; // n + 1 values: every glyph's left edge, then the last right
    double charsYMin = 0.0;         // the engine's vertical extents, unadjusted
    double charsYMax = 0.0;
    // Blanks the document writes between this word and the one before it on the engine's text
    // line (the engine drops them from the words), and the x where they begin.
    bool blankBefore = false;
    double blankLeft = 0.0;

    CPDFWord(int32_t wordId, double x1, double y1, double x2, double y2,
             std::u16string fontName, double fontSize, double baselineY, std::u16string text)
        : CPDFTextBase(wordId, x1, y1, x2, y2, std::move(fontName), fontSize, std::move(text)),
          baseline(baselineY) {}

    // Takes the engine's glyph data (hundredths): n glyphs, the two vertical extents (the smaller
    // first) and positions, which must hold n + 1 values. A negative n counts as 0 glyphs and
    // then reads nothing.
    void SetGlyphs(int32_t n, int32_t yA, int32_t yB, const int32_t* positions);

    std::u16string GetText() const { return m_text; }

    // Appends "word" (id, text, count, wordType) with "rect", "fontInfo" and "chars".
    void OutPutXml(MarkupSink& xml) override;

private:
    void OutPutCharsXml(MarkupSink& xml) const;
    std::u16string_view CharText(size_t i) const; // a view into m_text
};
