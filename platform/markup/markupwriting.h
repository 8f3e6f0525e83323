// The pieces the streaming writer builds its text from, inline where elements are written
// (library-internal: for markupwriter.h and markupwriter.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace markupwriting {

inline char* put(char* at, const char* text, size_t size) {
    std::memcpy(at, text, size);
    return at + size;
}

// put for names and verbatim values, which are short: copied with a few fixed-size moves
// instead of a call.
inline char* putName(char* at, const char* text, size_t size) {
    if (size > 16)
        return put(at, text, size);
    if (size >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, text, 8);
        std::memcpy(&tail, text + size - 8, 8);
        std::memcpy(at, &head, 8);
        std::memcpy(at + size - 8, &tail, 8);
    } else if (size >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, text, 4);
        std::memcpy(&tail, text + size - 4, 4);
        std::memcpy(at, &head, 4);
        std::memcpy(at + size - 4, &tail, 4);
    } else if (size > 0) {
        at[0] = text[0];
        at[size / 2] = text[size / 2];
        at[size - 1] = text[size - 1];
    }
    return at + size;
}

// value as the document writes an attribute value: '&', '<' and '"' as entities, tab, line
// feed and carriage return as character references, other control characters dropped, bytes
// that are no UTF-8 (and U+FFFE, U+FFFF) as U+FFFD (one per encoded character), cut at the first NUL. Written to out, which
// has room for kAttribTextGrowth bytes per byte of value; the end of what was written.
inline constexpr size_t kAttribTextGrowth = 6; // '"' becomes "&quot;"

// The bytes written as they are: printable ASCII but '&', '<' and '"'.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes() {
        for (int b = 0x20; b < 0x80; ++b)
            plain[b] = b != '&' && b != '<' && b != '"';
    }
};
inline constexpr PlainBytes kPlainBytes;

inline bool continuation(unsigned char b) {
    return b >= 0x80 && b <= 0xBF;
}

char* escapeAttribTextFrom(char* out, std::string_view value);

// escapeAttribTextFrom, with the bytes that are written as they are (the most by far) copied
// here and the rest of the value handed over from the first byte that needs more. The page
// XML's other text is mostly three-byte characters whose lead byte needs no check beyond the
// continuation bytes (no surrogates, no U+FFFE or U+FFFF among them), and the full-width
// punctuation of Chinese text (lead byte 0xEF), which only has to stay clear of U+FFFE and
// U+FFFF.
inline char* escapeAttribText(char* out, std::string_view value) {
    const size_t n = value.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = (unsigned char)value[i];
        if (kPlainBytes.plain[b]) {
            out[i] = char(b);
            ++i;
        } else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE) && i + 2 < n &&
                   continuation((unsigned char)value[i + 1]) &&
                   continuation((unsigned char)value[i + 2])) {
            out[i] = char(b);
            out[i + 1] = value[i + 1];
            out[i + 2] = value[i + 2];
            i += 3;
        } else if (b == 0xEF && i + 2 < n && continuation((unsigned char)value[i + 1]) &&
                   continuation((unsigned char)value[i + 2]) &&
                   !((unsigned char)value[i + 1] == 0xBF && (unsigned char)value[i + 2] >= 0xBE)) {
            out[i] = char(b);
            out[i + 1] = value[i + 1];
            out[i + 2] = value[i + 2];
            i += 3;
        } else {
            return escapeAttribTextFrom(out + i, value.substr(i));
        }
    }
    return out + n;
}

// tabs tab characters at at, which has room for at least kTabRun more bytes than that; the end.
// A line's indent is written as one fixed-size store (as many tabs as the room allows), which
// costs less than a call for a few bytes.
inline constexpr size_t kTabRun = 16;

inline char* indent(char* at, size_t tabs) {
    static constexpr char kTabs[kTabRun + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    if (tabs <= kTabRun)
        std::memcpy(at, kTabs, kTabRun);
    else
        std::memset(at, '\t', tabs);
    return at + tabs;
}

} // namespace markupwriting
