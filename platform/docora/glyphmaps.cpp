#include "glyphmaps.h"

#include "forwarddevice.h"
#include "memoryfailures.h"
#include "widenames.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <fstream>
#include <sstream>
#include <system_error>

namespace docora {
namespace {

int keyOfDigest(const unsigned char digest[16])
{
    return int(((unsigned(digest[0]) << 24) | (unsigned(digest[1]) << 16) |
                (unsigned(digest[2]) << 8) | unsigned(digest[3])) & 0x7fffffffu);
}

// One "tounicode <key>" file: "<glyph hex> <UTF-16 unit hex>" per line. False when malformed.
bool readMap(const std::filesystem::path& file, GlyphMaps& maps)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return false;
    int key = -1;
    char tail = 0;
    if (std::sscanf(line.c_str(), "tounicode %d%c", &key, &tail) < 1 || key < 0)
        return false;
    std::unordered_map<int, char32_t> glyphs;
    while (std::getline(in, line)) {
        if (line.empty() || line == "\r")
            continue;
        unsigned glyph = 0, unit = 0;
        if (std::sscanf(line.c_str(), "%x %x", &glyph, &unit) != 2 || glyph > 0x7fffffffu ||
            unit > 0xffffu)
            return false;
        // A lone surrogate or a control character would only garble the text again.
        if (unit < 0x20 || (unit >= 0xd800 && unit <= 0xdfff))
            continue;
        glyphs[int(glyph)] = char32_t(unit);
    }
    if (glyphs.empty())
        return false;
    auto& target = maps.fonts[key];
    for (const auto& [glyph, c] : glyphs)
        target[glyph] = c;
    return true;
}

struct CharacterDevice {
    ForwardDevice base;
    std::shared_ptr<const GlyphMaps>* maps; // owned, may hold null; the device memory is MuPDF's
    WideNames* wide;                        // the document's
};

CharacterDevice* self(fz_device* dev) { return reinterpret_cast<CharacterDevice*>(dev); }

// The character an item of a span gives: a repair map's for a mapped glyph (glyphs, null when
// the span's font has none), else the engine's, taken whole from the glyph's name where the
// engine cut it to 16 bits (names, null when the font's names give no such character). mapped
// tells whether a repair map gave it.
int characterOf(fz_context* ctx, const std::unordered_map<int, char32_t>* glyphs,
                WideNames::Font* names, const fz_text_item& item, bool& mapped)
{
    mapped = false;
    if (item.gid < 0)
        return item.ucs;
    if (glyphs) {
        auto it = glyphs->find(item.gid);
        if (it != glyphs->end()) {
            mapped = true;
            return int(it->second);
        }
    }
    return names ? names->mend(ctx, item.gid, item.ucs) : item.ucs;
}

const std::unordered_map<int, char32_t>* mapOf(fz_context* ctx, const GlyphMaps* maps,
                                               const fz_text_span* span)
{
    if (!maps)
        return nullptr;
    auto font = maps->fonts.find(fontKey(ctx, span->font));
    return font == maps->fonts.end() ? nullptr : &font->second;
}

// The text with its characters mended (characterOf), or null when none changes. The caller
// drops the result.
fz_text* mendedText(fz_context* ctx, const GlyphMaps* maps, WideNames& wide, const fz_text* text)
{
    // Whether any character changes (all: every glyph's answer is read, so that the writing
    // below, inside MuPDF's error frame, allocates nothing of ours).
    const auto changes = [&](bool all) {
        bool any = false;
        for (const fz_text_span* span = text->head; span && (all || !any); span = span->next) {
            const std::unordered_map<int, char32_t>* glyphs = mapOf(ctx, maps, span);
            WideNames::Font* names = wide.fontOf(ctx, span->font);
            if (!glyphs && !names)
                continue; // every character stays
            if (!glyphs) { // the usual span: its glyphs' names alone
                any = names->mendsAny(ctx, span->items, span->len, all) || any;
                continue;
            }
            for (int i = 0; i < span->len && (all || !any); ++i) {
                bool mapped = false;
                const fz_text_item& item = span->items[i];
                any = (characterOf(ctx, glyphs, names, item, mapped) != item.ucs || mapped) || any;
            }
        }
        return any;
    };
    bool any = false;
    if (!runWithinMuPdf([&] { any = changes(false) && changes(true); }))
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot read the characters of a text");
    if (!any)
        return nullptr;

    fz_text* out = fz_new_text(ctx);
    fz_try(ctx) {
        for (const fz_text_span* span = text->head; span; span = span->next) {
            const std::unordered_map<int, char32_t>* glyphs = mapOf(ctx, maps, span);
            WideNames::Font* names = wide.fontOf(ctx, span->font);
            bool skipExtra = false;
            for (int i = 0; i < span->len; ++i) {
                const fz_text_item& item = span->items[i];
                // Items without a glyph carry further characters of the glyph before them (a
                // ligature); a mapped glyph replaces all of them.
                if (item.gid < 0 && skipExtra)
                    continue;
                // Every glyph's answer is known from the first pass, so nothing here throws.
                const int unicode = characterOf(ctx, glyphs, names, item, skipExtra);
                fz_matrix trm = span->trm;
                trm.e = item.x;
                trm.f = item.y;
                fz_show_glyph(ctx, out, span->font, trm, item.gid, unicode, span->wmode,
                              span->bidi_level, fz_bidi_direction(span->markup_dir),
                              fz_text_language(span->language));
            }
        }
    }
    fz_catch(ctx) {
        fz_drop_text(ctx, out);
        fz_rethrow(ctx);
    }
    return out;
}

// The mended text on its way, in the error frame that drops it. Out of line: a function with
// an error frame (setjmp) is never inlined, and the usual text needs none.
template <class Forward>
__attribute__((noinline)) void forwardMended(fz_context* ctx, fz_text* mapped, Forward forward)
{
    fz_try(ctx) forward(mapped);
    fz_always(ctx) fz_drop_text(ctx, mapped);
    fz_catch(ctx) fz_rethrow(ctx);
}

template <class Forward>
inline void withMapped(fz_context* ctx, fz_device* dev, const fz_text* text, Forward forward)
{
    fz_text* mapped = mendedText(ctx, self(dev)->maps->get(), *self(dev)->wide, text);
    if (!mapped) // the text as it is: no reference to keep, no error frame to drop one in
        forward(text);
    else
        forwardMended(ctx, mapped, forward);
}

void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
              fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    withMapped(ctx, dev, text, [&](const fz_text* t) {
        passFillText(ctx, dev, t, ctm, cs, color, alpha, cp);
    });
}

void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* st,
                fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    withMapped(ctx, dev, text, [&](const fz_text* t) {
        passStrokeText(ctx, dev, t, st, ctm, cs, color, alpha, cp);
    });
}

void clipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor)
{
    withMapped(ctx, dev, text,
               [&](const fz_text* t) { fz_clip_text(ctx, targetOf(dev), t, ctm, scissor); });
}

void clipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* st,
                    fz_matrix ctm, fz_rect scissor)
{
    withMapped(ctx, dev, text, [&](const fz_text* t) {
        fz_clip_stroke_text(ctx, targetOf(dev), t, st, ctm, scissor);
    });
}

void ignoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    withMapped(ctx, dev, text,
               [&](const fz_text* t) { passIgnoreText(ctx, dev, t, ctm); });
}

void dropDevice(fz_context*, fz_device* dev)
{
    delete self(dev)->maps;
    self(dev)->maps = nullptr;
    self(dev)->wide = nullptr;
}

} // namespace

int fontKey(fz_context* ctx, fz_font* font)
{
    if (!font)
        return -1;
    unsigned char digest[16];
    if (font->buffer) {
        fz_font_digest(ctx, font, digest);
        return keyOfDigest(digest);
    }
    const char* name = fz_font_name(ctx, font);
    if (!name || !*name)
        return -1;
    fz_md5 md5;
    fz_md5_init(&md5);
    fz_md5_update(&md5, reinterpret_cast<const unsigned char*>(name), std::strlen(name));
    fz_md5_final(&md5, digest);
    return keyOfDigest(digest);
}

std::shared_ptr<const GlyphMaps> loadGlyphMaps(const std::string& utf8Folder)
{
    if (utf8Folder.empty())
        return nullptr;
    auto maps = std::make_shared<GlyphMaps>();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(std::filesystem::u8path(utf8Folder), ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".tounicode" && it->is_regular_file(ec))
            readMap(it->path(), *maps);
    }
    if (maps->fonts.empty())
        return nullptr;
    return maps;
}

fz_device* newCharacterDevice(fz_context* ctx, fz_device* target,
                              std::shared_ptr<const GlyphMaps> maps, WideNames& wide)
{
    // Allocated before the device, so that no C++ exception leaves through MuPDF's frames.
    auto* keptMaps = new (std::nothrow) std::shared_ptr<const GlyphMaps>(std::move(maps));
    CharacterDevice* dev = nullptr;
    fz_try(ctx) {
        if (!keptMaps) {
            noteOutOfMemory();
            fz_throw(ctx, FZ_ERROR_MEMORY, "cannot make the text's character device");
        }
        dev = fz_new_derived_device(ctx, CharacterDevice);
    }
    fz_catch(ctx) {
        delete keptMaps;
        fz_rethrow(ctx);
    }
    wide.keepWithinBounds();
    forwardTo(&dev->base, target);
    dev->maps = keptMaps;
    dev->wide = &wide;
    dev->base.super.drop_device = dropDevice;

    dev->base.super.fill_text = fillText;
    dev->base.super.stroke_text = strokeText;
    dev->base.super.clip_text = clipText;
    dev->base.super.clip_stroke_text = clipStrokeText;
    dev->base.super.ignore_text = ignoreText;
    return &dev->base.super;
}

} // namespace docora
