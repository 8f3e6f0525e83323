/*
 * Converts note text between UTF-16LE bytes and an ASCII form made of a marker and padded base64.
 * decodeNoteBytes takes the base64 path when the marker is there and the payload is sound;
 * otherwise it spreads the text's UTF-16 units into the same low-byte-first layout, so its result
 * has an even length either way. The two directions meet in kAlphabet, which sextet has to invert
 * exactly.
 */
#include "notetext.h"

#include "utf.h"

#include <cstring>

namespace docora {
namespace {

const char kMarker[] = "~u16~";
const size_t kMarkerSize = sizeof kMarker - 1;
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Strict base64 (padded); false on any other character or a bad length.
bool fromBase64(const char* s, size_t n, std::string& out)
{
    if (n % 4 != 0)
        return false;
    out.clear();
    out.reserve(n / 4 * 3);
    for (size_t i = 0; i < n; i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            // Padding counts only as the third or fourth character of the last group: "QQ==" gives
            // one byte, while "Q===" is refused by sextet.
            if (s[i + k] == '=' && i + 4 == n && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad)
                return false;
            v[k] = sextet(s[i + k]);
            if (v[k] < 0)
                return false;
        }
        unsigned triple = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) |
                          unsigned(v[3]);
        out += char(triple >> 16);
        if (pad < 2)
            out += char((triple >> 8) & 0xFF);
        if (pad < 1)
            out += char(triple & 0xFF);
    }
    return true;
}

} // namespace

std::string encodeNoteBytes(const unsigned char* b, size_t size)
{
    // The bytes 41 00 form the triple 0x410000, hence the sextets 16, 16 and 0 and one pad:
    // "~u16~QQA=".
    std::string out(kMarker);
    out.reserve(kMarkerSize + (size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        unsigned triple = unsigned(b[i]) << 16;
        if (i + 1 < size)
            triple |= unsigned(b[i + 1]) << 8;
        if (i + 2 < size)
            triple |= b[i + 2];
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(triple >> 6) & 63] : '=';
        out += i + 2 < size ? kAlphabet[triple & 63] : '=';
    }
    return out;
}

std::string decodeNoteBytes(const std::string& text)
{
    std::string bytes;
    if (text.compare(0, kMarkerSize, kMarker) == 0 &&
        fromBase64(text.data() + kMarkerSize, text.size() - kMarkerSize, bytes) &&
        bytes.size() % 2 == 0)
        return bytes;
    const std::u16string units = utf8ToUtf16(text);
    // A failed base64 attempt can leave partial output in bytes; the resize and the loop below
    // replace all of it.
    bytes.resize(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = char(units[i] & 0xFF);
        bytes[2 * i + 1] = char(units[i] >> 8);
    }
    return bytes;
}

} // namespace docora
