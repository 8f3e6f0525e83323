// Shared pieces of the element writers. The attribute setters put every value through the one
// number, flag and text format of the page XML (doubles with three decimals, ints in decimal,
// "true"/"false", wide text as UTF-8) onto the document's current element. Like the document
// class they report nothing.
#pragma once

#include <string>

class CMarkup;
class CPDFRect;

void SetTextAttrib(CMarkup& xml, const char* name, const std::u16string& value);
void SetDoubleAttrib(CMarkup& xml, const char* name, double value);
void SetIntAttrib(CMarkup& xml, const char* name, int value);
void SetBoolAttrib(CMarkup& xml, const char* name, bool value);

// Appends a caption element: name with "text" and one child "rect" of the caption's rectangle.
void WriteCaptionXml(CMarkup& xml, const char* name, const std::u16string& text,
                     const CPDFRect& rect);
