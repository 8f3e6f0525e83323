/*
 * Reads code points above U+FFFF out of glyph names and remembers them per font, so that a
 * character value of 16 bits can be checked against its glyph's name. find gives the entry for a
 * font, creating it on first sight; mendOnce then looks a glyph up there and reads its name only
 * the first time. Entries last until clear.
 */
#include "widenames.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace docora {

char32_t wideCharacterOfName(std::string_view name)
{
    if (name.empty() || name[0] != 'u') // most names, at once ("a", "fi", "space", ".notdef")
        return 0;
    const size_t end = name.find_first_of("._");
    if (end != std::string_view::npos)
        name = name.substr(0, end);
    if (name.substr(0, 3) == "uni")
        name.remove_prefix(3);
    else if (name.substr(0, 1) == "u")
        name.remove_prefix(1);
    else
        return 0;
    char32_t c = 0;
    size_t digits = 0;
    // A seventh digit is read only to be refused below, which turns away names that run several
    // codes together: "uni00410042" gives 0, "u1F600.alt" gives 0x1F600.
    for (; digits < name.size() && digits <= 6; ++digits) {
        const char h = name[digits];
        const int v = h >= '0' && h <= '9'   ? h - '0'
                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                             : -1;
        if (v < 0)
            break;
        c = c * 16 + char32_t(v);
    }
    return digits <= 6 && c > 0xFFFF && c <= 0x10FFFF ? c : 0;
}

WideNames::Font* WideNames::find(fz_context* ctx, fz_font* font)
{
    if (!font)
        return nullptr;
    auto known = m_fonts.find(font);
    if (known == m_fonts.end()) {
        Font entry; // whole before it is kept
        // The entry holds its own reference, so the address used as the key cannot pass to another
        // font while the entry exists.
        entry.m_font.reset(fz_keep_font(ctx, font));
        auto face = static_cast<FT_Face>(fz_font_ft_face(ctx, font));
        entry.m_named = face != nullptr && FT_HAS_GLYPH_NAMES(face);
        // Names are not read here; slots start as kUnread and are filled on demand. Fonts with
        // more glyphs than kTableGlyphs get no table and use m_more.
        if (entry.m_named && face->num_glyphs > 0 && face->num_glyphs <= Font::kTableGlyphs) {
            entry.m_tableSize = unsigned(face->num_glyphs);
            entry.m_table.reset(new char32_t[entry.m_tableSize]);
            std::fill_n(entry.m_table.get(), entry.m_tableSize, Font::kUnread);
        }
        known = m_fonts.emplace(font, std::move(entry)).first;
        if (font->buffer)
            m_fontBytes += fz_buffer_storage(ctx, font->buffer, nullptr);
    }
    Font& entry = known->second;
    // This keeps the address of a map entry, so m_fonts must not move its entries when others are
    // added.
    m_recent[recentSlot(font)] = &entry;
    return &entry;
}

void WideNames::clear()
{
    m_fonts.clear();
    // These pointers lead into the entries just destroyed and must go with them.
    std::fill(std::begin(m_recent), std::end(m_recent), nullptr);
    m_fontBytes = 0;
}

char32_t WideNames::Font::read(fz_context* ctx, int gid)
{
    char name[64] = "";
    fz_get_glyph_name(ctx, m_font.get(), gid, name, int(sizeof name));
    return wideCharacterOfName(name);
}

int WideNames::Font::mendOnce(fz_context* ctx, int gid, int ucs)
{
    // Nothing to look up without a glyph, and a value already above U+FFFF needs no mending.
    if (gid < 0 || ucs < 0 || ucs > 0xFFFF)
        return ucs;
    char32_t wide;
    if (unsigned(gid) < m_tableSize) {
        char32_t& known = m_table[gid];
        // A result of 0 is stored too, so kUnread must differ from it or such names would be read
        // again each time.
        if (known == kUnread)
            known = read(ctx, gid);
        wide = known;
    } else {
        auto known = m_more.find(gid);
        if (known == m_more.end())
            known = m_more.emplace(gid, read(ctx, gid)).first;
        wide = known->second;
    }
    return answer(wide, ucs);
}

bool WideNames::Font::mendsAny(fz_context* ctx, const fz_text_item* items, int n, bool all)
{
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (mend(ctx, items[i].gid, items[i].ucs) != items[i].ucs) {
            any = true;
            // With all set, the loop goes on so that mend is called for every item; the answer is
            // the same either way.
            if (!all)
                break;
        }
    }
    return any;
}

} // namespace docora
