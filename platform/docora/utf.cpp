/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and narrow paths from GBK where
 * they are not UTF-8. decodeUtf8 is the single judge of what counts as well-formed: utf8ToUtf16
 * takes its replacements as they come, while isValidUtf8 tells them from a genuine U+FFFD by the
 * bytes consumed, and narrowPathToUtf8 picks the encoding by that answer. The functions share no
 * state.
 */
#include "utf.h"

#include <iconv.h>

#include <cstring>

namespace docora {
namespace {

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns U+FFFD and advances one byte on bad input.
char32_t decodeUtf8(const std::string& s, size_t& i)
{
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence. The size check after it also refuses a sequence cut off by the end of the
    // string.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    if (extra == 0) {
        ++i;
        return b;
    }
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07. For E4 B8 AD that is 4,
    // then 0x138, then 0x4E2D.
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a plain character after a broken sequence is still
            // read: E4 41 42 gives U+FFFD, 'A', 'B'.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (n & 0x3F);
    }
    // Smallest value that needs each length. Overlong forms fall below it, as C0 80 does, which
    // decodes to 0 where two bytes must give at least 0x80.
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return c;
}

} // namespace

std::string utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i passes the
            // low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text)
{
    return text ? utf16ToUtf8(std::u16string(text)) : std::string();
}

std::u16string utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    // Enough for the whole result, since no sequence gives more units than it has bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        appendUtf16(out, decodeUtf8(text, i));
    return out;
}

int toUtf16(char32_t c, char16_t out[2])
{
    if (c >= 0x10000) {
        c -= 0x10000;
        out[0] = char16_t(0xD800 + (c >> 10));
        out[1] = char16_t(0xDC00 + (c & 0x3FF));
        return 2;
    }
    out[0] = char16_t(c);
    return 1;
}

void appendUtf16(std::u16string& out, char32_t c)
{
    char16_t units[2];
    out.append(units, size_t(toUtf16(c, units)));
}

bool isValidUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        size_t before = i;
        // U+FFFD itself is valid; a replacement for a bad byte consumes exactly one byte.
        if (decodeUtf8(text, i) == 0xFFFD && i - before == 1)
            return false;
    }
    return true;
}

std::string narrowPathToUtf8(const char* path)
{
    if (!path)
        return {};
    std::string in(path);
    if (isValidUtf8(in))
        return in;
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == iconv_t(-1))
        return in;
    // Three bytes of UTF-8 for each input byte leave iconv room to finish in one call.
    std::string out(in.size() * 3 + 4, '\0');
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // A failed conversion returns the path's own bytes rather than the part converted so far.
    if (rc == size_t(-1))
        return in;
    out.resize(out.size() - dstLeft);
    return out;
}

void copyToField(char16_t* field, size_t capacity, const std::u16string& text)
{
    // capacity must be at least 1, as one unit is kept for the terminator.
    size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(field, text.data(), n * sizeof(char16_t));
    field[n] = 0;
}

} // namespace docora
