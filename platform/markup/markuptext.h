// Character rules the document writer and the streaming writer share (library-internal).
#pragma once

#include <cstddef>
#include <string_view>

namespace markuptext {

// Length of the well-formed UTF-8 sequence at text[i] that XML 1.0 allows (U+FFFE and U+FFFF
// are not characters), or 0. Only called for bytes from 0x80 on.
inline size_t allowedSequence(std::string_view text, size_t i) {
    const auto at = [&](size_t k) { return k < text.size() ? (unsigned char)text[k] : 0u; };
    const unsigned b0 = at(i), b1 = at(i + 1);
    const auto cont = [](unsigned b) { return b >= 0x80 && b <= 0xBF; };
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(b1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80,
                       hi = b0 == 0xED ? 0x9F : 0xBF; // no surrogates
        if (b1 < lo || b1 > hi || !cont(at(i + 2)))
            return 0;
        if (b0 == 0xEF && b1 == 0xBF && at(i + 2) >= 0xBE)
            return 0;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return b1 >= lo && b1 <= hi && cont(at(i + 2)) && cont(at(i + 3)) ? 4 : 0;
    }
    return 0;
}

// What stands for a character XML 1.0 does not allow, or a byte that starts no character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of what one kReplacement stands for at text[i], where allowedSequence is 0: a sequence
// shaped as one encoded character (its lead byte and that many continuation bytes: U+FFFF, an
// encoded surrogate, an overlong form) is one character and gets one replacement, so a reader
// that counts characters stays in step with the glyphs; any other byte gets one of its own.
inline size_t replacedSequence(std::string_view text, size_t i) {
    const unsigned b0 = (unsigned char)text[i];
    const size_t len = b0 >= 0xC0 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3
                       : b0 >= 0xF0 && b0 <= 0xF7 ? 4 : 1;
    for (size_t k = 1; k < len; ++k)
        if (i + k >= text.size() || ((unsigned char)text[i + k] & 0xC0) != 0x80)
            return 1;
    return len;
}

// Tab, line feed and carriage return are the only control characters XML 1.0 allows.
inline bool allowedControl(unsigned c) {
    return c == '\t' || c == '\n' || c == '\r';
}

} // namespace markuptext
