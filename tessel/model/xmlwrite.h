// Shared pieces of the element writers. The attribute setters put every value through the one
// number, flag and text format of the page XML (doubles with three decimals, ints in decimal,
// "true"/"false", wide text as UTF-8) onto the element started last, whether the sink is a
// document or a streaming writer. Like the document class they report nothing.
#pragma once

#include "markupsink.h"
#include "model/fixed3.h"

#include <string>
#include <string_view>

class CPDFRect;

void SetTextAttrib(MarkupSink& xml, std::string_view name, std::u16string_view value);

// Attribute values as the setters write them, for MarkupSink::WriteElem: a number with three
// decimals, and wide text as UTF-8 (short texts on the stack, as the page XML's mostly are).
class Fixed3Text {
public:
    explicit Fixed3Text(double value) : m_end(FormatFixed3(m_text, value)) {}
    std::string_view view() const { return std::string_view(m_text, size_t(m_end - m_text)); }
    // An attribute of this value: digits, '-', '.' (or "inf", "nan"), which need no escaping.
    MarkupAttrib attrib(std::string_view name) const { return {name, view(), true}; }

private:
    char m_text[kFixed3Size];
    char* m_end;
};

class Utf8Text {
public:
    explicit Utf8Text(std::u16string_view value);
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;
    std::string_view view() const { return m_view; }

private:
    static constexpr size_t kShort = 64; // units
    char m_short[3 * kShort];
    std::string m_long;
    std::string_view m_view;
};
void SetDoubleAttrib(MarkupSink& xml, std::string_view name, double value);
void SetIntAttrib(MarkupSink& xml, std::string_view name, int value);
void SetBoolAttrib(MarkupSink& xml, std::string_view name, bool value);

// Appends a caption element: name with "text" and one child "rect" of the caption's rectangle.
void WriteCaptionXml(MarkupSink& xml, std::string_view name, const std::u16string& text,
                     const CPDFRect& rect);
