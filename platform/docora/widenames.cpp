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

WideNames::Font& WideNames::find(fz_context* ctx, fz_font* font)
{
    if (m_last >= m_fonts.size() || m_fonts[m_last].font.get() != font) {
        m_last = 0;
        while (m_last < m_fonts.size() && m_fonts[m_last].font.get() != font)
            ++m_last;
        if (m_last == m_fonts.size()) {
            auto face = static_cast<FT_Face>(fz_font_ft_face(ctx, font));
            m_fonts.push_back(Font{FontPtr(fz_keep_font(ctx, font)),
                                   face != nullptr && FT_HAS_GLYPH_NAMES(face), {}});
        }
    }
    return m_fonts[m_last];
}

int WideNames::mend(fz_context* ctx, fz_font* font, int gid, int ucs)
{
    if (!font || gid < 0 || ucs < 0 || ucs > 0xFFFF)
        return ucs;
    Font& entry = find(ctx, font);
    if (!entry.named)
        return ucs;
    auto& glyphs = entry.glyphs;
    auto known = glyphs.find(gid);
    if (known == glyphs.end()) {
        char name[64] = "";
        fz_get_glyph_name(ctx, font, gid, name, int(sizeof name));
        known = glyphs.emplace(gid, wideCharacterOfName(name)).first;
    }
    const char32_t wide = known->second;
    return wide != 0 && int(wide & 0xFFFF) == ucs ? int(wide) : ucs;
}

} // namespace docora
