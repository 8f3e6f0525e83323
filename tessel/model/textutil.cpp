#include "model/textutil.h"

#include "model/codepage.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

std::u16string StringToWString(const std::string& text) { return GbkToUtf16(text); }

std::string WStringToString(const std::u16string& text) { return Utf16ToGbk(text); }

std::u16string DoubleToWString(double value) {
    // to_chars gives printf's "%.3f" without consulting the locale (a Qt host may have set one
    // with a decimal comma).
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
    return std::u16string(buf, res.ptr);
}

std::u16string BoolToWString(bool value) { return value ? u"true" : u"false"; }

double WStringToDouble(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlankChar(text[i]))
        ++i;
    std::string ascii;
    for (; i < text.size() && text[i] < 0x80; ++i)
        ascii += static_cast<char>(text[i]);
    bool negative = false;
    size_t start = 0;
    if (!ascii.empty() && (ascii[0] == '+' || ascii[0] == '-')) {
        negative = ascii[0] == '-';
        start = 1;
    }
    if (start < ascii.size() && (ascii[start] == '+' || ascii[start] == '-'))
        return 0.0; // from_chars would accept "--1"'s tail
    double value = 0.0;
    const char* first = ascii.data() + start;
    const auto res = std::from_chars(first, ascii.data() + ascii.size(), value);
    if (res.ec == std::errc::invalid_argument)
        return 0.0;
    if (res.ec == std::errc::result_out_of_range) {
        // Like the C library: overflow gives HUGE_VAL, underflow zero.
        const std::string read(first, res.ptr);
        const size_t e = read.find_first_of("eE");
        const bool tiny = e != std::string::npos && e + 1 < read.size() && read[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

namespace {

// One character of FullWidthToHalfWidth and of ToLowerAscii.
char16_t HalfWidth(char16_t c) {
    if (c >= 0xFF01 && c <= 0xFF5D && c != 0xFF04)
        return static_cast<char16_t>(c - 0xFEE0);
    if (c == 0xFFE5)
        return u'$';
    if (c == 0xFFE3)
        return u'~';
    if (c == 0x3000)
        return u' ';
    return c;
}

char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
}

} // namespace

std::u16string FullWidthToHalfWidth(const std::u16string& text) {
    // Worked on UTF-16 directly: the result equals a fold of the GBK bytes (row 0xA3 to ASCII,
    // 0xA1A1 to a space), but characters outside GBK are kept instead of being lost.
    std::u16string out(text);
    for (char16_t& c : out)
        c = HalfWidth(c);
    return out;
}

std::u16string RemoveChar(const std::u16string& text, char16_t c) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t t : text)
        if (t != c)
            out += t;
    return out;
}

std::u16string RemoveSpaces(const std::u16string& text, size_t most) {
    std::u16string out;
    for (const char16_t c : text) {
        if (out.size() == most)
            break;
        if (c != u' ' && c != u'\u3000')
            out += c;
    }
    return out;
}

std::u16string RemoveBlanks(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t t : text)
        if (!IsBlankChar(t))
            out += t;
    return out;
}

std::u16string TrimLeftBlank(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlankChar(text[i]))
        ++i;
    return text.substr(i);
}

std::u16string ToUpperAscii(const std::u16string& text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 0x20);
    return out;
}

std::u16string ToLowerAscii(const std::u16string& text) {
    std::u16string out(text);
    for (char16_t& c : out)
        c = LowerAscii(c);
    return out;
}

bool Mirelo_DoubleCompare(double a, double b, double tol) { return tol > std::fabs(a - b); }

bool WStringEqualNoCase(const std::u16string& a, const std::u16string& b, bool fold) {
    // The C run time's towlower in the "C" locale changes only A-Z, which is what callers see.
    if (a.size() != b.size())
        return false;
    // Character by character: the callers compare many texts, most of them unequal early.
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t ca = fold ? HalfWidth(a[i]) : a[i];
        const char16_t cb = fold ? HalfWidth(b[i]) : b[i];
        if (LowerAscii(ca) != LowerAscii(cb))
            return false;
    }
    return true;
}

bool IsBlankChar(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool IsBlankText(const std::u16string& text) {
    for (char16_t c : text)
        if (!IsBlankChar(c))
            return false;
    return true;
}

bool ContainsChinese(const std::u16string& text) {
    for (char16_t c : text)
        if (IsChineseChar(c))
            return true;
    return false;
}

bool IsBoldFont(const std::u16string& fontName) {
    const std::u16string lower = ToLowerAscii(fontName);
    if (lower.find(u"bold") != std::u16string::npos)
        return true;
    if (lower.find(u"黑体") != std::u16string::npos)
        return true;
    return fontName.find(u"HelveticaNeueLTStd-HvCn") != std::u16string::npos;
}
