// Characters beyond U+FFFF named by glyphs. MuPDF keeps the characters it reads from a simple
// font's glyph names in 16 bits, so a font without a ToUnicode map whose glyphs are named by
// their characters ("u1D434", as TeX's math fonts name their italic letters) gives U+D434, a
// Hangul syllable, for U+1D434. The text device in front of the structured text takes such a
// character whole from the name of the glyph drawn.
#pragma once

#include "muptr.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace docora {

// The character beyond U+FFFF a glyph name stands for, read as MuPDF reads such names ("u" or
// "uni" and hexadecimal digits, anything from the first period or underscore on ignored), or 0.
char32_t wideCharacterOfName(std::string_view name);

// The glyph names of a document's fonts, asked once per glyph: kept from page run to page run
// (a thesis's pages use the same fonts, each page's glyphs read anew before), under the
// document's lock. Each entry holds its font, so no other font takes its address.
class WideNames {
public:
    // Past these many fonts, or these many bytes of their font files, every entry is let go
    // before the next page run (keepWithinBounds): a document of ever new fonts holds no more
    // than these, and the fonts of the page being run, at a time.
    static constexpr size_t kMaxFonts = 256;
    static constexpr size_t kMaxFontBytes = size_t(32) << 20;

    // What is known of one font's glyph names.
    class Font {
    public:
        // The character glyph gid stands for when ucs is what 16 bits kept of the character
        // beyond U+FFFF its name gives; ucs otherwise (a ToUnicode map's own character, or a
        // glyph named by no such character). Inline for a glyph whose name was read before:
        // every glyph of a span is asked.
        int mend(fz_context* ctx, int gid, int ucs)
        {
            if (unsigned(gid) < m_tableSize && unsigned(ucs) <= 0xFFFF) {
                const char32_t wide = m_table[gid];
                if (wide != kUnread)
                    return answer(wide, ucs);
            }
            return mendOnce(ctx, gid, ucs);
        }

        // Whether a glyph of items[0, n) gives a character other than its own (mend); all:
        // every glyph's name is read, else the first such glyph ends the look.
        bool mendsAny(fz_context* ctx, const fz_text_item* items, int n, bool all);

    private:
        friend class WideNames;
        static constexpr char32_t kUnread = 0xFFFFFFFF;
        static constexpr int kTableGlyphs = 4096; // faces up to this many glyphs get a table
        static int answer(char32_t wide, int ucs)
        {
            return wide != 0 && int(wide & 0xFFFF) == ucs ? int(wide) : ucs;
        }
        int mendOnce(fz_context* ctx, int gid, int ucs);
        char32_t read(fz_context* ctx, int gid);
        FontPtr m_font;
        bool m_named = false;             // the face has glyph names
        std::unique_ptr<char32_t[]> m_table; // glyph -> wideCharacterOfName of its name, or kUnread
        unsigned m_tableSize = 0;
        std::unordered_map<int, char32_t> m_more; // the same for a face with more glyphs
    };

    // Before a page run: lets every entry go when past the bounds above.
    void keepWithinBounds()
    {
        if (m_fonts.size() > kMaxFonts || m_fontBytes > kMaxFontBytes)
            clear();
    }
    // Lets every entry (and its font) go.
    void clear();

    // The font's entry, or null when no glyph of it can be mended: its face names no glyphs
    // (MuPDF then names a glyph by its number), so every character stays as it is.
    Font* fontOf(fz_context* ctx, fz_font* font)
    {
        Font* f = m_recent[recentSlot(font)];
        if (!f || f->m_font.get() != font)
            f = find(ctx, font);
        return f && f->m_named ? f : nullptr;
    }

private:
    // A page's spans change font often (text, its emphasis, its mathematics; a thesis's page
    // some dozens of fonts): the entries asked for last sit by their font's address, scattered
    // (fonts of one size lie evenly apart), so that most asks need no search.
    static constexpr unsigned kRecentBits = 6;
    static size_t recentSlot(const fz_font* font)
    {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(font)) * 0x9E3779B97F4A7C15u) >>
                      (64 - kRecentBits));
    }
    Font* find(fz_context* ctx, fz_font* font);

    // A font's entry stays where it is as others are added; a page may use some dozens of fonts.
    std::unordered_map<const fz_font*, Font> m_fonts;
    Font* m_recent[size_t(1) << kRecentBits] = {};
    size_t m_fontBytes = 0; // of the font files of the fonts kept
};

} // namespace docora
