/*
 * Runs a document's pages through a device that only listens to text, gathering per font key the
 * glyphs drawn and whether a character among them was unusable. A walk over the PDF's resources
 * can add the keys of further suspect fonts, and the two results meet by key, not by font pointer.
 * Fonts picked either way have their blank glyphs removed and are handed back with a reference of
 * their own. Those fonts are later drawn in strips, beside a map listing the glyph ids in the
 * drawn order. Page runs, glyph measuring and drawing happen under the document's lock; encoding
 * and writing the files do not.
 */
#include "glyphstrips.h"
#include "savetarget.h"

#include "imagewriter.h"
#include "memoryfailures.h"

#include <mupdf/pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace docora {
namespace {

// Pixels per em of a drawn glyph: large enough for a reader, small enough for a strip of twenty.
constexpr float kGlyphSize = 64;

// A negative value, an item without a character, falls under the first test. The ranges cover both
// control blocks, so U+009F is unusable and U+00A0 is not, then surrogates, the private area of
// the first plane, and everything from plane 15 up.
bool unusable(int ucs)
{
    return ucs < 0x20 || (ucs >= 0x7f && ucs < 0xa0) || (ucs >= 0xd800 && ucs <= 0xdfff) ||
           (ucs >= 0xe000 && ucs <= 0xf8ff) || ucs == 0xfffd || ucs >= 0xf0000;
}

// The set answers whether a glyph was met before; the vector keeps the order, which the set would
// lose.
struct FontUse {
    int key = -1;
    FontPtr font;
    std::vector<int> glyphs;
    std::unordered_set<int> seen;
    bool garbled = false;
};

// One instance serves all pages, so order and duplicates are settled across the whole document.
// Different font objects with the same key share one use.
struct Collector {
    std::vector<FontUse> uses;                 // in order of first appearance
    std::unordered_map<int, size_t> useOfKey;  // font key -> index in uses
    std::unordered_map<fz_font*, int> keyOf;   // cached keys; the fonts are kept below
    std::vector<FontPtr> kept;                 // so a cached pointer is never reused

    void add(fz_context* ctx, const fz_text* text)
    {
        for (const fz_text_span* span = text->head; span; span = span->next) {
            auto cached = keyOf.find(span->font);
            if (cached == keyOf.end()) {
                // The reference is taken before the pointer becomes a cache key: were the font
                // freed, another could be allocated at its address and inherit its key.
                kept.emplace_back(fz_keep_font(ctx, span->font));
                cached = keyOf.emplace(span->font, fontKey(ctx, span->font)).first;
            }
            const int key = cached->second;
            // Without a key no repair map could name the font, so it is passed over even when its
            // characters are unusable.
            if (key < 0)
                continue;
            auto at = useOfKey.find(key);
            if (at == useOfKey.end()) {
                FontUse use;
                use.key = key;
                // The first font object met with this key stands for all others with it when
                // glyphs are measured and drawn.
                use.font.reset(fz_keep_font(ctx, span->font));
                uses.push_back(std::move(use));
                at = useOfKey.emplace(key, uses.size() - 1).first;
            }
            FontUse& use = uses[at->second];
            for (int i = 0; i < span->len; ++i) {
                const fz_text_item& item = span->items[i];
                if (item.gid < 0)
                    continue; // further characters of a ligature
                if (use.seen.insert(item.gid).second)
                    use.glyphs.push_back(item.gid);
                // Checked for repeated glyphs too, since the same glyph can come with another
                // character later. One bad character marks the whole font.
                if (unusable(item.ucs))
                    use.garbled = true;
            }
        }
    }
};

struct CollectDevice {
    fz_device super;
    Collector* collector;
};

// Growing the containers can throw, and a C++ exception must not unwind through MuPDF's C frames.
// The failure is therefore carried out as a flag and raised again as a MuPDF error once the lambda
// has ended.
void collect(fz_context* ctx, fz_device* dev, const fz_text* text)
{
    const bool failed =
        !runWithinMuPdf([&] { reinterpret_cast<CollectDevice*>(dev)->collector->add(ctx, text); });
    if (failed)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot list the glyphs of a page");
}

// Callbacks left unset are skipped by MuPDF, so paths and images cost nothing here. Invisible text
// arrives through ignore_text and is listed like the rest. The casts in collect need super to stay
// the first member.
fz_device* newCollectDevice(fz_context* ctx, Collector* collector)
{
    auto* dev = fz_new_derived_device(ctx, CollectDevice);
    dev->collector = collector;
    dev->super.fill_text = [](fz_context* c, fz_device* d, const fz_text* t, fz_matrix, fz_colorspace*,
                              const float*, float, fz_color_params) { collect(c, d, t); };
    dev->super.stroke_text = [](fz_context* c, fz_device* d, const fz_text* t, const fz_stroke_state*,
                                fz_matrix, fz_colorspace*, const float*, float, fz_color_params) {
        collect(c, d, t);
    };
    dev->super.clip_text = [](fz_context* c, fz_device* d, const fz_text* t, fz_matrix, fz_rect) {
        collect(c, d, t);
    };
    dev->super.clip_stroke_text = [](fz_context* c, fz_device* d, const fz_text* t,
                                     const fz_stroke_state*, fz_matrix, fz_rect) { collect(c, d, t); };
    dev->super.ignore_text = [](fz_context* c, fz_device* d, const fz_text* t, fz_matrix) {
        collect(c, d, t);
    };
    return &dev->super;
}

// A composite font keeps its file on the descriptor of its first descendant, under one of three
// names depending on the format. A missing link on the way gives null in the next lookup, and so
// false.
bool embedsFontFile(fz_context* c, pdf_obj* type0)
{
    pdf_obj* descendant = pdf_array_get(c, pdf_dict_get(c, type0, PDF_NAME(DescendantFonts)), 0);
    pdf_obj* descriptor = pdf_dict_get(c, descendant, PDF_NAME(FontDescriptor));
    return pdf_dict_get(c, descriptor, PDF_NAME(FontFile)) ||
           pdf_dict_get(c, descriptor, PDF_NAME(FontFile2)) ||
           pdf_dict_get(c, descriptor, PDF_NAME(FontFile3));
}

// The keys of the embedded CID fonts without a ToUnicode map in resources and the resources of
// their forms (each form once).
void findCidFonts(pdf_document* pdf, pdf_obj* resources, std::unordered_set<int>& keys,
                  std::unordered_set<int>& visitedForms, int depth)
{
    // Forms that are direct objects have no number to remember, so the depth limit is what bounds
    // their nesting. A null arrives for images and for forms without resources.
    if (!resources || depth > 16)
        return;
    fz_context* ctx = mu();
    pdf_obj* fonts = muCall([&](fz_context* c) { return pdf_dict_get(c, resources, PDF_NAME(Font)); });
    const int fontCount = muCall([&](fz_context* c) { return pdf_dict_len(c, fonts); });
    for (int i = 0; i < fontCount; ++i) {
        pdf_obj* font = muCall([&](fz_context* c) { return pdf_dict_get_val(c, fonts, i); });
        const bool candidate = muCall([&](fz_context* c) {
            return pdf_name_eq(c, pdf_dict_get(c, font, PDF_NAME(Subtype)), PDF_NAME(Type0)) &&
                   !pdf_dict_get(c, font, PDF_NAME(ToUnicode)) && embedsFontFile(c, font);
        });
        if (!candidate)
            continue;
        try {
            pdf_font_desc* desc = muCall([&](fz_context* c) { return pdf_load_font(c, pdf, resources, font); });
            // Loading the font gives the same key the collector computes from drawn text, which is
            // what lets the two be matched. A key of -1 would match nothing, as the collector
            // keeps no such use.
            keys.insert(fontKey(ctx, desc->font));
            pdf_drop_font(ctx, desc);
        } catch (const MuError&) {
            // A font that does not load draws nothing either.
        }
    }
    pdf_obj* forms = muCall([&](fz_context* c) { return pdf_dict_get(c, resources, PDF_NAME(XObject)); });
    const int formCount = muCall([&](fz_context* c) { return pdf_dict_len(c, forms); });
    for (int i = 0; i < formCount; ++i) {
        pdf_obj* form = muCall([&](fz_context* c) { return pdf_dict_get_val(c, forms, i); });
        const int number = muCall([&](fz_context* c) { return pdf_to_num(c, form); });
        // Number 0 means a direct object and is never recorded. The set is shared by all pages, so
        // a form used on each page is searched once.
        if (number > 0 && !visitedForms.insert(number).second)
            continue;
        pdf_obj* inner = muCall([&](fz_context* c) {
            return pdf_name_eq(c, pdf_dict_get(c, form, PDF_NAME(Subtype)), PDF_NAME(Form))
                       ? pdf_dict_get(c, form, PDF_NAME(Resources))
                       : nullptr;
        });
        if (inner != resources)
            findCidFonts(pdf, inner, keys, visitedForms, depth + 1);
    }
}

// The glyph's box at kGlyphSize with its origin at (0, 0), y down; empty when it draws nothing.
fz_rect glyphBox(fz_font* font, int gid)
{
    fz_rect box = muCall([&](fz_context* c) {
        return fz_bound_glyph(c, font, gid, fz_scale(kGlyphSize, -kGlyphSize));
    });
    // A broken font's box must not make a giant picture.
    const float limit = 4 * kGlyphSize;
    // The limit is 256 pixels each way from the origin, so a box is at most 512 by 512 and a strip
    // of twenty at most 10912 by 576.
    return fz_intersect_rect(box, fz_make_rect(-limit, -limit, limit, limit));
}

// Half a pixel at 64 per em is 1/128 em; a glyph thinner than that in either direction counts as
// blank. An inverted box has a negative size and fails as well.
bool drawsSomething(const fz_rect& box) { return box.x1 - box.x0 >= 0.5f && box.y1 - box.y0 >= 0.5f; }

// Works in two passes: the first measures every box to find the picture's size and a common
// baseline, the second places the glyphs by the same boxes.
PixmapPtr drawStrip(fz_font* font, const std::vector<int>& glyphs)
{
    const float margin = kGlyphSize / 2, gap = kGlyphSize / 2;
    std::vector<fz_rect> boxes;
    float ascent = 0, descent = 0, width = margin;
    for (int gid : glyphs) {
        boxes.push_back(glyphBox(font, gid));
        // With y down, the part above the baseline has negative y, hence the sign.
        ascent = std::max(ascent, -boxes.back().y0);
        descent = std::max(descent, boxes.back().y1);
        width += boxes.back().x1 - boxes.back().x0 + gap;
    }
    // Exchanges the gap after the last glyph for the right margin. Boxes 40 and 30 wide give 32 +
    // 40 + 32 + 30 + 32 = 166.
    width += margin - gap;
    const float baseline = margin + ascent;
    TextPtr text(muCall([](fz_context* c) { return fz_new_text(c); }));
    float x = margin;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Subtracting x0 puts the left edge of the ink at x, not the origin: with x = 32 and x0 =
        // -3 the origin lands at 35.
        const fz_matrix trm = fz_make_matrix(kGlyphSize, 0, 0, -kGlyphSize, x - boxes[i].x0, baseline);
        muCall([&](fz_context* c) {
            fz_show_glyph(c, text.get(), font, trm, glyphs[i], 0, 0, 0, FZ_BIDI_LTR, FZ_LANG_UNSET);
        });
        x += boxes[i].x1 - boxes[i].x0 + gap;
    }
    const int w = int(std::ceil(width)), h = int(std::ceil(baseline + descent + margin));
    PixmapPtr pix(muCall([&](fz_context* c) { return fz_new_pixmap(c, fz_device_rgb(c), w, h, nullptr, 0); }));
    muCall([&](fz_context* c) { fz_clear_pixmap_with_value(c, pix.get(), 255); });
    DevicePtr draw(muCall([&](fz_context* c) { return fz_new_draw_device(c, fz_identity, pix.get()); }));
    const float black[3] = {0, 0, 0};
    muCall([&](fz_context* c) {
        fz_fill_text(c, draw.get(), text.get(), fz_identity, fz_device_rgb(c), black, 1, fz_default_color_params);
        fz_close_device(c, draw.get());
    });
    return pix;
}

void writeText(const std::string& path, const std::string& text)
{
    // Whole or not at all, and never through a link planted at the name (savetarget.h).
    savetarget::Save file;
    if (!file.open(path))
        throw std::runtime_error("cannot create " + path);
    if (!file.write(text.data(), text.size()) || !file.commit())
        throw std::runtime_error("cannot write " + path);
}

} // namespace

// A font is reported only if its glyphs were drawn on some page; one merely present in the
// resources adds a key that no use matches.
std::vector<GarbledFont> findGarbledFonts(Document& doc, bool cidWithoutToUnicode)
{
    Collector collector;
    std::unordered_set<int> cidKeys;
    std::vector<GarbledFont> found;
    Document::Access access(doc);
    // Null for documents that are not PDF, which then skip the resource search.
    pdf_document* pdf = muCall([&](fz_context* c) { return pdf_specifics(c, access.fz()); });
    std::unordered_set<int> visitedForms;
    for (int page = 1; page <= doc.pageCount(); ++page) {
        PagePtr p = doc.loadPage(access, page);
        DevicePtr dev(muCall([&](fz_context* c) { return newCollectDevice(c, &collector); }));
        doc.runLoadedPage(access, page, p.get(), dev.get(), fz_identity);
        muCall([&](fz_context* c) { fz_close_device(c, dev.get()); });
        if (cidWithoutToUnicode && pdf) {
            pdf_obj* resources = muCall([&](fz_context* c) {
                // Resources may be inherited from a parent node of the page tree. The lookup
                // counts pages from 0, the loop from 1.
                return pdf_dict_get_inheritable(c, pdf_lookup_page_obj(c, pdf, page - 1), PDF_NAME(Resources));
            });
            findCidFonts(pdf, resources, cidKeys, visitedForms, 0);
        }
    }
    for (FontUse& use : collector.uses) {
        if (!use.garbled && !cidKeys.count(use.key))
            continue;
        GarbledFont font;
        font.key = use.key;
        // Drawing a Type3 glyph runs its content, so the boxes are taken under the document's lock.
        for (int gid : use.glyphs)
            if (drawsSomething(glyphBox(use.font.get(), gid)))
                font.glyphs.push_back(gid);
        if (font.glyphs.empty())
            continue;
        // Moved only after the loop above has measured with it; the use holds no font from here
        // on.
        font.font = std::move(use.font);
        found.push_back(std::move(font));
    }
    return found;
}

void writeGlyphStrips(Document& doc, const GarbledFont& font, int number, const std::string& folder,
                      std::vector<std::string>& written)
{
    const std::string stem = folder + "/" + std::to_string(number);
    std::string map = "GlyphMap: " + std::to_string(font.key) + "\n";
    int strip = 0;
    // For font 3 with 45 glyphs this writes 3_1_20.jpg, 3_2_20.jpg and 3_3_5.jpg.
    for (size_t first = 0; first < font.glyphs.size(); first += kGlyphsPerStrip) {
        const size_t end = std::min(font.glyphs.size(), first + kGlyphsPerStrip);
        const std::vector<int> glyphs(font.glyphs.begin() + long(first), font.glyphs.begin() + long(end));
        PixmapPtr pix;
        {
            // The lock covers the drawing alone, since a Type3 glyph runs document content; the
            // finished pixmap is encoded after its release.
            Document::Access access(doc);
            pix = drawStrip(font.font.get(), glyphs);
        }
        const std::string path = stem + "_" + std::to_string(++strip) + "_" + std::to_string(glyphs.size()) + ".jpg";
        writeJpegFile(pix.get(), path);
        // Recorded once the file is complete, so if a later step throws, the list names the files
        // already made.
        written.push_back(path);
        for (int gid : glyphs) {
            char line[16];
            // An id takes at most eight hexadecimal digits, so with the line break and the
            // terminator ten of the sixteen bytes suffice.
            std::snprintf(line, sizeof line, "%x\n", unsigned(gid));
            map += line;
        }
    }
    // Written last, after every strip it describes.
    writeText(stem + ".map", map);
    written.push_back(stem + ".map");
}

} // namespace docora
