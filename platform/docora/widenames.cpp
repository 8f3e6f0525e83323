#include "widenames.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace docora {

char32_t wideCharacterOfName(std::string_view name)
{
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

WideNames::Font* WideNames::fontOf(fz_context* ctx, fz_font* font)
{
    if (!font)
        return nullptr;
    if (!m_last || m_last->m_font.get() != font) {
        m_last = nullptr;
        for (Font& f : m_fonts)
            if (f.m_font.get() == font)
                m_last = &f;
        if (!m_last) {
            Font entry;
            entry.m_font.reset(fz_keep_font(ctx, font));
            auto face = static_cast<FT_Face>(fz_font_ft_face(ctx, font));
            entry.m_named = face != nullptr && FT_HAS_GLYPH_NAMES(face);
            if (entry.m_named && face->num_glyphs <= Font::kTableGlyphs)
                entry.m_table.assign(size_t(face->num_glyphs), Font::kUnread);
            m_fonts.push_back(std::move(entry));
            m_last = &m_fonts.back();
        }
    }
    return m_last->m_named ? m_last : nullptr;
}

char32_t WideNames::Font::read(fz_context* ctx, int gid)
{
    char name[64] = "";
    fz_get_glyph_name(ctx, m_font.get(), gid, name, int(sizeof name));
    return wideCharacterOfName(name);
}

int WideNames::Font::mend(fz_context* ctx, int gid, int ucs)
{
    if (gid < 0 || ucs < 0 || ucs > 0xFFFF)
        return ucs;
    char32_t wide;
    if (size_t(gid) < m_table.size()) {
        char32_t& known = m_table[size_t(gid)];
        if (known == kUnread)
            known = read(ctx, gid);
        wide = known;
    } else {
        auto known = m_more.find(gid);
        if (known == m_more.end())
            known = m_more.emplace(gid, read(ctx, gid)).first;
        wide = known->second;
    }
    return wide != 0 && int(wide & 0xFFFF) == ucs ? int(wide) : ucs;
}

} // namespace docora
