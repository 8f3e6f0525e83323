// Characters beyond U+FFFF named by glyphs. MuPDF keeps the characters it reads from a simple
// font's glyph names in 16 bits, so a font without a ToUnicode map whose glyphs are named by
// their characters ("u1D434", as TeX's math fonts name their italic letters) gives U+D434, a
// Hangul syllable, for U+1D434. The text device in front of the structured text takes such a
// character whole from the name of the glyph drawn.
#pragma once

#include "muptr.h"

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
    // The character glyph gid of font stands for when ucs is what 16 bits kept of the
    // character beyond U+FFFF its name gives; ucs otherwise (a ToUnicode map's own character,
    // or a glyph named by no such character).
    int mend(fz_context* ctx, fz_font* font, int gid, int ucs);

    // False when no glyph of font can be mended: its face names no glyphs (MuPDF then names a
    // glyph by its number), so mend gives every character back as it is.
    bool mayMend(fz_context* ctx, fz_font* font) { return font && find(ctx, font).named; }

private:
    struct Font {
        FontPtr font;
        bool named;                               // the face has glyph names
        std::unordered_map<int, char32_t> glyphs; // glyph -> wideCharacterOfName of its name
    };
    Font& find(fz_context* ctx, fz_font* font);
    std::vector<Font> m_fonts;
    size_t m_last = 0;
};

} // namespace docora
