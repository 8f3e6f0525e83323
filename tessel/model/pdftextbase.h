// CPDFTextBase: a page element that carries text and a font (words, lines, blocks, sections).
// Every text element starts with type 0 (text).
#pragma once

#include "model/pdfbase.h"
#include "model/pdffontinfo.h"

#include <string>
#include <utility>

class CPDFTextBase : public CPDFBase {
public:
    CPDFFontInfo font;
    std::u16string m_text;
    int32_t count = 0;

    explicit CPDFTextBase(int32_t elementId) : CPDFBase(elementId, kPDFTypeText) {}
    CPDFTextBase(int32_t elementId, double x1, double y1, double x2, double y2,
                 std::u16string fontName, double fontSize, std::u16string text)
        : CPDFBase(elementId, kPDFTypeText, x1, y1, x2, y2), font(std::move(fontName), fontSize),
          m_text(std::move(text)) {}

    // UTF-16 unit i of m_text, or 0 when i lies outside the text.
    char16_t GetCharAt(int i) const;

    // Adds no element: sets "id", "text", "count" on the current element and appends "rect"
    // and "fontInfo".
    void OutPutXml(MarkupSink& xml) override;
};
