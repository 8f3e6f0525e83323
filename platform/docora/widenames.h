// Characters beyond U+FFFF named by glyphs. MuPDF keeps the characters it reads from a simple
// font's glyph names in 16 bits, so a font without a ToUnicode map whose glyphs are named by
// their characters ("u1D434", as TeX's math fonts name their italic letters) gives U+D434, a
// Hangul syllable, for U+1D434. The text device in front of the structured text takes such a
// character whole from the name of the glyph drawn.
#pragma once

#include "muptr.h"

#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace docora {

// The character beyond U+FFFF a glyph name stands for, read as MuPDF reads such names ("u" or
// "uni" and hexadecimal digits, anything from the first period or underscore on ignored), or 0.
char32_t wideCharacterOfName(std::string_view name);

// The glyph names of the fonts of one page run, asked once per glyph.
class WideNames {
public:
    // What is known of one font's glyph names.
    class Font {
    public:
        // The character glyph gid stands for when ucs is what 16 bits kept of the character
        // beyond U+FFFF its name gives; ucs otherwise (a ToUnicode map's own character, or a
        // glyph named by no such character).
        int mend(fz_context* ctx, int gid, int ucs);

    private:
        friend class WideNames;
        static constexpr char32_t kUnread = 0xFFFFFFFF;
        static constexpr int kTableGlyphs = 4096; // faces up to this many glyphs get a table
        char32_t read(fz_context* ctx, int gid);
        FontPtr m_font;
        bool m_named = false;             // the face has glyph names
        std::vector<char32_t> m_table;    // glyph -> wideCharacterOfName of its name, or kUnread
        std::unordered_map<int, char32_t> m_more; // the same for a face with more glyphs
    };

    // The font's entry, or null when no glyph of it can be mended: its face names no glyphs
    // (MuPDF then names a glyph by its number), so every character stays as it is.
    Font* fontOf(fz_context* ctx, fz_font* font);

private:
    std::deque<Font> m_fonts; // a font's entry stays where it is as others are added
    Font* m_last = nullptr;   // the entry asked for last
};

} // namespace docora
