#include "model/xmlwrite.h"

#include "markupsink.h"
#include "model/codepage.h"
#include "model/pdfrect.h"
#include "model/textutil.h"

#include <charconv>
#include <cmath>
#include <cstdint>

void SetTextAttrib(MarkupSink& xml, const char* name, std::u16string_view value) {
    // The page XML sets a text for every glyph: short texts are converted on the stack.
    constexpr size_t kShort = 64;
    if (value.size() <= kShort) {
        char utf8[3 * kShort];
        xml.WriteAttrib(name, std::string_view(utf8, size_t(EncodeUtf8(utf8, value) - utf8)));
        return;
    }
    std::string utf8;
    AppendUtf16AsUtf8(utf8, value);
    xml.WriteAttrib(name, utf8);
}

char* FormatFixed3(char* out, double value) {
    // The page XML sets several numbers for every glyph and to_chars' exact algorithm is slow:
    // below 2^42 the thousandths are rounded here, exactly as to_chars rounds the binary value
    // (half to even on a tie).
    const double mag = std::fabs(value);
    if (!(mag < 4e12)) // also NaN
        return std::to_chars(out, out + kFixed3Size, value, std::chars_format::fixed, 3).ptr;
    const double scaled = mag * 1000.0;
    const double error = std::fma(mag, 1000.0, -scaled); // mag * 1000 == scaled + error exactly
    double rounded = std::nearbyint(scaled);             // half to even
    const double off = scaled - rounded;                 // exact
    // A tie of the rounded product that the exact one does not share.
    if (off == 0.5 && error > 0)
        rounded += 1;
    else if (off == -0.5 && error < 0)
        rounded -= 1;
    const uint64_t thousandths = uint64_t(rounded);
    if (std::signbit(value))
        *out++ = '-'; // "-0.000" too, as to_chars writes it
    char whole[16];
    int n = 0;
    for (uint64_t w = thousandths / 1000; n == 0 || w != 0; w /= 10)
        whole[n++] = char('0' + w % 10);
    while (n > 0)
        *out++ = whole[--n];
    const unsigned frac = unsigned(thousandths % 1000);
    *out++ = '.';
    *out++ = char('0' + frac / 100);
    *out++ = char('0' + frac / 10 % 10);
    *out++ = char('0' + frac % 10);
    return out;
}

void SetDoubleAttrib(MarkupSink& xml, const char* name, double value) {
    char buf[kFixed3Size];
    xml.WriteAttrib(name, std::string_view(buf, size_t(FormatFixed3(buf, value) - buf)));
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
