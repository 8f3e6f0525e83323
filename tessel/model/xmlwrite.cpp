#include "model/xmlwrite.h"

#include "markupsink.h"
#include "model/codepage.h"
#include "model/pdfrect.h"
#include "model/textutil.h"

#include <charconv>

void SetTextAttrib(MarkupSink& xml, const char* name, std::u16string_view value) {
    // One buffer per thread: the page XML sets a text for every glyph.
    thread_local std::string utf8;
    utf8.clear();
    AppendUtf16AsUtf8(utf8, value);
    xml.WriteAttrib(name, utf8);
}

void SetDoubleAttrib(MarkupSink& xml, const char* name, double value) {
    // DoubleToWString's "%.3f" formed straight into ASCII: the page XML sets several numbers for
    // every glyph, and the wide round trip cost a heap block each.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    xml.WriteAttrib(name, std::string_view(buf, size_t(res.ptr - buf)));
}

void SetIntAttrib(MarkupSink& xml, const char* name, int value) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    xml.WriteAttrib(name, std::string_view(buf, size_t(res.ptr - buf)));
}

void SetBoolAttrib(MarkupSink& xml, const char* name, bool value) {
    xml.WriteAttrib(name, value ? "true" : "false");
}

void WriteCaptionXml(MarkupSink& xml, const char* name, const std::u16string& text,
                     const CPDFRect& rect) {
    xml.StartElem(name);
    SetTextAttrib(xml, "text", text);
    rect.OutPutXml(xml);
    xml.EndElem();
}
