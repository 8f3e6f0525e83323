#include "model/xmlwrite.h"

#include "markup.h"
#include "model/codepage.h"
#include "model/pdfrect.h"
#include "model/textutil.h"

void SetTextAttrib(CMarkup& xml, const char* name, const std::u16string& value) {
    xml.SetAttrib(name, Utf16ToUtf8(value));
}

void SetDoubleAttrib(CMarkup& xml, const char* name, double value) {
    SetTextAttrib(xml, name, DoubleToWString(value));
}

void SetIntAttrib(CMarkup& xml, const char* name, int value) {
    xml.SetAttrib(name, value);
}

void SetBoolAttrib(CMarkup& xml, const char* name, bool value) {
    SetTextAttrib(xml, name, BoolToWString(value));
}

void WriteCaptionXml(CMarkup& xml, const char* name, const std::u16string& text,
                     const CPDFRect& rect) {
    xml.IntoElem();
    xml.AddElem(name);
    SetTextAttrib(xml, "text", text);
    rect.OutPutXml(xml);
    xml.OutOfElem();
}
