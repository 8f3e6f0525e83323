/*
 * Works on archive paths as plain strings, without touching the disk. resolve runs on
 * resolveWithFragment, which refuses addresses with a scheme, cuts off fragment and query, decodes
 * the rest, joins it to the folder and hands it to normalise; an empty string is the failure
 * result all along that path. The word, media type and UTF-16 helpers stand alone and share no
 * state.
 */
#include "epubpaths.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace epubpaths {

std::string normalise(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // With <=, a trailing slash or an empty path gives one last empty part, which is dropped
    // below; the loop ends because start then becomes size + 1.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            // For "a/../../b" the first ".." removes "a" and the second finds nothing left, so the
            // whole path is refused.
            if (parts.empty())
                return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty())
            out.push_back('/');
        out += p;
    }
    return out;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash is kept so that folder + name joins without a separator.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string percentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must be inside the text; a "%" without two hex digits after it is copied as
        // it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // "%2F" gives 2 * 16 + 15 = 47, the slash.
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

bool hasScheme(const std::string& href) {
    for (size_t i = 0; i < href.size(); ++i) {
        const char c = href[i];
        // A slash before the colon ends the scan first, so "text/a:b" counts as relative while
        // "http:" and "a:b" have a scheme. A leading colon names none.
        if (c == ':')
            return i > 0;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}
} // namespace

std::string resolveWithFragment(const std::string& folder, const std::string& href) {
    if (hasScheme(href))
        return {};
    std::string target = href, fragment;
    // The fragment goes first, so a "?" inside it stays with it: "a.xhtml#x?y" keeps "#x?y".
    const size_t hash = target.find('#');
    if (hash != std::string::npos) {
        fragment = target.substr(hash);
        target.erase(hash);
    }
    const size_t query = target.find('?');
    if (query != std::string::npos)
        target.erase(query);
    // "#top" or "?x" alone names no file, and the document it refers to is not known here. Past
    // this check decoded has at least one character, so decoded[0] is valid.
    if (target.empty())
        return {};
    // Decoding comes before normalise so that "%2e%2e/" counts as a climb like "../". It comes
    // after the query is cut, so "%3F" stays part of the name.
    const std::string decoded = percentDecode(target);
    // A leading slash means the root of the book, so the folder is left out; normalise drops the
    // slash.
    const std::string path = normalise(decoded[0] == '/' ? decoded : folder + decoded);
    return path.empty() ? path : path + fragment;
}

std::string resolve(const std::string& folder, const std::string& href) {
    std::string path = resolveWithFragment(folder, href);
    const size_t hash = path.find('#');
    if (hash != std::string::npos)
        path.erase(hash);
    return path;
}

bool hasWord(const std::string& list, const char* word) {
    const size_t n = std::strlen(word);
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find_first_of(" \t\r\n", start);
        if (end == std::string::npos)
            end = list.size();
        // Comparing lengths first keeps "nav" from matching "navigation".
        if (end - start == n && list.compare(start, n, word) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

std::string mediaTypeByExtension(const std::string& path) {
    static const struct {
        const char* ext;
        const char* type;
    } table[] = {
        {"xhtml", "application/xhtml+xml"}, {"html", "text/html"}, {"htm", "text/html"},
        {"css", "text/css"}, {"js", "text/javascript"}, {"ncx", "application/x-dtbncx+xml"},
        {"opf", "application/oebps-package+xml"}, {"xml", "application/xml"},
        {"svg", "image/svg+xml"}, {"png", "image/png"}, {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"}, {"gif", "image/gif"}, {"webp", "image/webp"},
        {"ttf", "font/ttf"}, {"otf", "font/otf"}, {"woff", "font/woff"},
        {"woff2", "font/woff2"}, {"mp3", "audio/mpeg"}, {"mp4", "video/mp4"},
        {"smil", "application/smil+xml"},
    };
    const size_t dot = path.rfind('.');
    // The dot must come after the last slash: "a.b/name" has no extension.
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos) {
        std::string ext = path.substr(dot + 1);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& row : table)
            if (ext == row.ext)
                return row.type;
    }
    return "application/octet-stream";
}

std::string utf16ToUtf8(const char16_t* text) {
    std::string out;
    if (!text)
        return out;
    for (const char16_t* p = text; *p; ++p) {
        char32_t c = *p;
        // p[1] can be read because *p is not the terminator; at the end of the text it is the
        // terminator, which is no low surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9: the top bits 3 go into the lead byte, the low six bits 0x29
            // into the next.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace epubpaths
