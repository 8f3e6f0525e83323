/*
 * Turns typed values into the text of an attribute and hands it to the sink at once, so the stack
 * buffers and temporary Utf8Text behind the views need to live only until WriteAttrib returns. The
 * caption writer builds on the same setters: its attribute must follow StartElem and come before
 * the child rectangle.
 */
#include "model/xmlwrite.h"

#include "markupsink.h"
#include "model/codepage.h"
#include "model/pdfrect.h"
#include "model/textutil.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

Utf8Text::Utf8Text(std::u16string_view value) {
    // A UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair four for two units, so
    // 64 units fit the 192 bytes of m_short.
    if (value.size() <= kShort) {
        m_view = std::string_view(m_short, size_t(EncodeUtf8(m_short, value) - m_short));
    } else {
        AppendUtf16AsUtf8(m_long, value);
        m_view = m_long;
    }
}

void SetTextAttrib(MarkupSink& xml, std::string_view name, std::u16string_view value) {
    xml.WriteAttrib(name, Utf8Text(value).view());
}

void SetDoubleAttrib(MarkupSink& xml, std::string_view name, double value) {
    char buf[kFixed3Size];
    xml.WriteAttrib(name, std::string_view(buf, size_t(FormatFixed3(buf, value) - buf)));
}

void SetIntAttrib(MarkupSink& xml, std::string_view name, int value) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    xml.WriteAttrib(name, std::string_view(buf, size_t(res.ptr - buf)));
}

void SetBoolAttrib(MarkupSink& xml, std::string_view name, bool value) {
    xml.WriteAttrib(name, value ? "true" : "false");
}

void WriteCaptionXml(MarkupSink& xml, std::string_view name, const std::u16string& text,
                     const CPDFRect& rect) {
    xml.StartElem(name);
    SetTextAttrib(xml, "text", text);
    rect.OutPutXml(xml);
    xml.EndElem();
}
