#include "model/xmlwrite.h"

#include "markup.h"
#include "model/codepage.h"
#include "model/pdfrect.h"
#include "model/textutil.h"

#include <charconv>

void SetTextAttrib(CMarkup& xml, const char* name, const std::u16string& value) {
    xml.SetAttrib(name, Utf16ToUtf8(value));
}

void SetDoubleAttrib(CMarkup& xml, const char* name, double value) {
    // DoubleToWString's "%.3f" formed straight into ASCII: the page XML sets several numbers for
    // every glyph, and the wide round trip cost a heap block each.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::fixed, 3);
    *res.ptr = '\0';
    xml.SetAttrib(name, buf);
}

void SetIntAttrib(CMarkup& xml, const char* name, int value) {
    xml.SetAttrib(name, value);
}

void SetBoolAttrib(CMarkup& xml, const char* name, bool value) {
    xml.SetAttrib(name, value ? "true" : "false");
}

void WriteCaptionXml(CMarkup& xml, const char* name, const std::u16string& text,
                     const CPDFRect& rect) {
    xml.IntoElem();
    xml.AddElem(name);
    SetTextAttrib(xml, "text", text);
    rect.OutPutXml(xml);
    xml.OutOfElem();
}
