/*
 * Cleans recognised lines and writes them out as the JSON result. Cleaning decodes the UTF-8 into
 * code points, because a blank is judged by the whole characters on either side of it, then trims,
 * drops blanks and encodes again. The JSON half stays on bytes: what it escapes is ASCII, and
 * longer UTF-8 sequences pass through untouched. Nothing is kept between calls.
 */
#include "ocrtext.h"

#include <cstdio>

namespace {

// Decodes UTF-8 into code points; a broken sequence becomes U+FFFD.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length: 0xE4 >> 4 is 14, so three bytes. A
        // continuation byte in this place gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A stray byte, or a sequence cut off by the end of the string, costs one byte, and
        // decoding resumes at the next.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (t & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // Only the lead byte of a broken sequence is skipped, since the byte that broke it may
        // start a character itself: E4 41 42 gives U+FFFD, "A", "B".
        i += ok ? len : 1;
    }
    return out;
}

std::string encode(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// U+3000 lies in one of these ranges although it is a blank; cleanRecognisedLine asks only about
// the characters around a whole run of blanks, which are never blank themselves.
bool isChinese(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FA1F);
}

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

} // namespace

std::string cleanRecognisedLine(const std::string& utf8) {
    const std::u32string in = decode(utf8);
    size_t begin = 0, end = in.size();
    while (begin < end && (isBlank(in[begin]) || in[begin] == '\n' || in[begin] == '\r'))
        ++begin;
    while (end > begin && (isBlank(in[end - 1]) || in[end - 1] == '\n' || in[end - 1] == '\r'))
        --end;
    std::u32string out;
    for (size_t i = begin; i < end;) {
        if (!isBlank(in[i])) {
            out.push_back(in[i++]);
            continue;
        }
        // The run is kept or dropped as a whole: "文 字" loses its blank, while both blanks in "中文
        // English" stay because one neighbour is not Chinese.
        size_t j = i;
        while (j < end && isBlank(in[j]))
            ++j;
        const bool between = !out.empty() && isChinese(out.back()) && j < end && isChinese(in[j]);
        if (!between)
            out.append(in, i, j - i);
        i = j;
    }
    return encode(out);
}

namespace {

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // The byte is unsigned so that those from 0x80 up are not mistaken for control characters
    // below 0x20.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string resultJson(int imageHeight, const std::vector<OcrLine>& lines) {
    std::string out = "{\"image_hight\": " + std::to_string(imageHeight) + ", \"ocr\": [";
    for (size_t i = 0; i < lines.size(); ++i) {
        const OcrLine& l = lines[i];
        // The comma goes before every entry but the first, so an empty list gives a plain [].
        if (i)
            out += ", ";
        out += "{\"context\": " + jsonString(l.text) + ", \"position\": [" + std::to_string(l.x) +
               ", " + std::to_string(l.y) + ", " + std::to_string(l.w) + ", " +
               std::to_string(l.h) + "]}";
    }
    return out + "]}\n";
}
