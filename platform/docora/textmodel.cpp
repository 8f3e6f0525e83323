#include "textmodel.h"

#include "accentmarks.h"
#include "forwarddevice.h"
#include "pagerun.h"
#include "utf.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

namespace docora {
namespace {

fz_rect toUnits(fz_rect r) { return fz_make_rect(r.x0 * 100, r.y0 * 100, r.x1 * 100, r.y1 * 100); }

int rotationOf(const fz_matrix& m)
{
    // An upright image has a positive a and d (after the page's y flip, d is negative in PDF
    // space but positive here); quarter turns swap the axes.
    if (std::fabs(m.a) >= std::fabs(m.b))
        return m.a >= 0 ? 0 : 180;
    return m.b >= 0 ? 90 : 270;
}

// The index of a font's name in model.fonts, added when new. A page's characters come in runs
// of one font, so the last font's answer is kept; the names are compared, not the fonts, since
// words part where the name changes.
class FontIndex {
public:
    int of(TextModel& model, fz_context* ctx, fz_font* font)
    {
        if (m_known && font == m_last)
            return m_index;
        const char* name = font ? fz_font_name(ctx, font) : "";
        size_t i = 0;
        while (i < model.fonts.size() && model.fonts[i] != name)
            ++i;
        if (i == model.fonts.size())
            model.fonts.emplace_back(name);
        m_known = true;
        m_last = font;
        m_index = int(i);
        return m_index;
    }

private:
    bool m_known = false;
    const fz_font* m_last = nullptr;
    int m_index = 0;
};

// The letters a Latin ligature character stands for ("ﬁ" is "fi"); empty for any other.
std::u32string_view ligatureLetters(char32_t c)
{
    switch (c) {
    case 0xFB00: return U"ff";
    case 0xFB01: return U"fi";
    case 0xFB02: return U"fl";
    case 0xFB03: return U"ffi";
    case 0xFB04: return U"ffl";
    case 0xFB05: // long s and t
    case 0xFB06: return U"st";
    default: return {};
    }
}

fz_point between(fz_point a, fz_point b, float t) { return fz_make_point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

// The piece k of n equal pieces of a glyph's quad along its writing direction.
fz_quad quadPiece(const fz_quad& q, int k, int n)
{
    const float from = float(k) / float(n);
    const float to = float(k + 1) / float(n);
    return fz_quad{between(q.ul, q.ur, from), between(q.ul, q.ur, to), between(q.ll, q.lr, from),
                   between(q.ll, q.lr, to)};
}

// A ligature glyph (the engine keeps "ﬁ" as one character when the font gives no other text)
// becomes its letters, each over its share of the glyph's box, so search, copy, page text and
// the analysis read "file" and a selection still covers the glyph.
void addLine(TextModel& model, fz_context* ctx, FontIndex& fonts, const fz_stext_line* line)
{
    TextLine out;
    out.first = int(model.chars.size());
    out.box = toUnits(line->bbox);
    out.horizontal = line->wmode == 0 && line->dir.x > 0 && std::fabs(line->dir.y) < 1e-3f;
    for (const fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
        TextChar c;
        c.c = char32_t(ch->c);
        c.box = toUnits(fz_rect_from_quad(ch->quad));
        c.baseline = ch->origin.y * 100;
        c.size = ch->size * 100;
        c.font = fonts.of(model, ctx, ch->font);
        c.line = int(model.lines.size());
        const std::u32string_view letters = ligatureLetters(c.c);
        const int n = int(letters.size());
        for (int k = 0; k < n; ++k) {
            TextChar letter = c;
            letter.c = letters[size_t(k)];
            letter.box = toUnits(fz_rect_from_quad(quadPiece(ch->quad, k, n)));
            model.chars.push_back(letter);
        }
        if (n == 0)
            model.chars.push_back(std::move(c));
    }
    out.end = int(model.chars.size());
    if (out.end > out.first)
        model.lines.push_back(out);
}

void addImage(TextModel& model, fz_context* ctx, const fz_stext_block* block)
{
    fz_image* image = block->u.i.image;
    PageImage out;
    out.box = toUnits(block->bbox);
    out.pixelWidth = image->w;
    out.pixelHeight = image->h;
    out.bpc = image->bpc;
    out.rotation = rotationOf(block->u.i.transform);
    out.image.reset(fz_keep_image(ctx, image));
    model.images.push_back(std::move(out));
}

// Room a clamped page keeps around its text: more than a float's step at the coordinates of a
// page past 32-bit page units (256 points at 2^32), where the whole page's run placed it.
constexpr float kPartSlack = 1024;

// Where the part of one side [low, high] of a page (PDF units) starts when the side is longer
// than largest: at the side's low or high end when the text [textLow, textHigh] lies inside the
// part from there, so the text keeps its place against that edge; otherwise just before the
// text (which may also lie outside the box). All of the side when there is no text.
float partStart(float low, float high, float textLow, float textHigh, float largest)
{
    if (high - low <= largest || textLow > textHigh)
        return low;
    if (textLow >= low && textHigh + kPartSlack <= low + largest)
        return low;
    if (textHigh <= high && textLow - kPartSlack >= high - largest)
        return high - largest;
    return textLow - kPartSlack;
}

// The text's and images' extent on the structured-text page, transformed by m corner by corner
// (see partTransform; MuPDF's own rectangle helpers take coordinates near 2^31 for infinite);
// empty (x0 > x1) when the page holds neither.
fz_rect contentBounds(const fz_stext_page* stext, fz_matrix m)
{
    fz_rect r = fz_make_rect(INFINITY, INFINITY, -INFINITY, -INFINITY);
    for (const fz_stext_block* b = stext->first_block; b; b = b->next) {
        const fz_rect& k = b->bbox;
        for (const fz_point p : {fz_make_point(k.x0, k.y0), fz_make_point(k.x1, k.y0),
                                 fz_make_point(k.x0, k.y1), fz_make_point(k.x1, k.y1)}) {
            const fz_point t = fz_transform_point(p, m);
            r = fz_make_rect(std::min(r.x0, t.x), std::min(r.y0, t.y), std::max(r.x1, t.x),
                             std::max(r.y1, t.y));
        }
    }
    return r;
}

// imagesOnly: the images alone, from a run whose text is dropped before it reaches MuPDF's
// structured text (the model's characters and lines stay empty). largestSide (points, 0 for no
// limit): a PDF page with a longer side is read as the part of it, that long, which holds its
// text, in the part's own coordinates.
void loadModel(Document& doc, int page, TextModel& model, CollectedPaths* paths,
               bool imagesOnly, float largestSide = 0)
{
    const fz_rect bounds = doc.bounds(page);
    std::shared_ptr<const GlyphMaps> maps = imagesOnly ? nullptr : doc.glyphMaps();
    StextPtr stext;
    PathSink sink;
    fz_matrix partCtm = fz_identity; // the last part's transform
    // One run of the page's content into structured text (and the path tap): of the page, or of
    // the part (PDF units) of it; the size of what was run.
    const auto run = [&](const fz_rect* part) {
        sink = PathSink();
        Document::Access access(doc);
        PagePtr p = doc.loadPage(access, page);
        fz_rect box;
        if (part) {
            partCtm = pdfPartTransform(p.get(), *part);
            const fz_point a = fz_transform_point(fz_make_point(part->x0, part->y0), partCtm);
            const fz_point b = fz_transform_point(fz_make_point(part->x1, part->y1), partCtm);
            box = fz_make_rect(0, 0, std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        } else {
            box = muCall([&](fz_context* c) { return fz_bound_page(c, p.get()); });
        }
        fz_stext_options options{};
        options.flags = FZ_STEXT_PRESERVE_LIGATURES | FZ_STEXT_PRESERVE_WHITESPACE |
                        FZ_STEXT_PRESERVE_IMAGES;
        stext.reset(muCall([&](fz_context* c) { return fz_new_stext_page(c, box); }));
        DevicePtr text(muCall([&](fz_context* c) { return fz_new_stext_device(c, stext.get(), &options); }));
        // Shadings reach the text device as pictures painted only when asked for, one for all
        // placements of a shading at one size (shadepictures.h).
        DevicePtr shades(muCall([&](fz_context* c) {
            return newShadePictureDevice(c, text.get(), &doc.shadePictures(access));
        }));
        // The character filter sits in front of them, so the characters of mapped glyphs and
        // of glyphs the engine cut to 16 bits are mended before MuPDF builds its lines.
        DevicePtr filter;
        if (imagesOnly)
            filter.reset(muCall([&](fz_context* c) { return newTextDropDevice(c, shades.get()); }));
        else
            filter.reset(muCall([&](fz_context* c) {
                return newCharacterDevice(c, shades.get(), maps, doc.wideNames(access));
            }));
        fz_device* into = filter ? filter.get() : text.get();
        // The paths come from the same run, so the page's content is interpreted once. They are
        // given relative to the corner of the page's bounds, which on the usual page (bounds
        // from (0, 0)) is the run's own space; a part's run is in the part's own space.
        DevicePtr tap;
        if (paths) {
            if (!part && (bounds.x0 != 0 || bounds.y0 != 0)) {
                sink.toPage = fz_translate(-bounds.x0, -bounds.y0);
                sink.translate = true;
            }
            tap.reset(muCall([&](fz_context* c) { return newPathTapDevice(c, into, &sink); }));
            into = tap.get();
        }
        doc.runLoadedPage(access, page, p.get(), into, fz_identity, part);
        muCall([&](fz_context* c) {
            if (tap)
                fz_close_device(c, tap.get());
            if (filter)
                fz_close_device(c, filter.get());
            fz_close_device(c, shades.get());
            fz_close_device(c, text.get());
        });
        return fz_make_rect(0, 0, box.x1 - box.x0, box.y1 - box.y0);
    };
    fz_rect size = fz_make_rect(0, 0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
    fz_rect box = fz_empty_rect;
    if (largestSide > 0 && (size.x1 > largestSide || size.y1 > largestSide)) {
        Document::Access access(doc);
        box = pdfPageBox(doc.loadPage(access, page).get());
    }
    if (fz_is_empty_rect(box)) {
        run(nullptr);
    } else {
        // A page box past what the records can hold (2^31 points wraps to a page of size 0):
        // the whole box is run once on an exact transform of its own to find where the text
        // lies, then the part of the largest size that holds it.
        run(&box);
        const fz_rect text = contentBounds(stext.get(), fz_invert_matrix(partCtm));
        fz_rect part;
        part.x0 = partStart(box.x0, box.x1, text.x0, text.x1, largestSide);
        part.y0 = partStart(box.y0, box.y1, text.y0, text.y1, largestSide);
        part.x1 = part.x0 + std::min(box.x1 - box.x0, largestSide);
        part.y1 = part.y0 + std::min(box.y1 - box.y0, largestSide);
        size = run(&part);
    }
    if (sink.failed)
        throw std::bad_alloc();
    model.page = fz_make_rect(0, 0, size.x1 * 100, size.y1 * 100);
    model.chars.clear();
    model.lines.clear();
    model.images.clear();
    model.fonts.clear();
    // A fresh model is sized once: grown a character at a time, a page's few hundred kilobytes
    // were copied over and over into fresh memory, which the allocator then handed back to the
    // system. A model read into page after page keeps its arrays and needs no count.
    if (model.chars.capacity() == 0 && !imagesOnly) {
        size_t chars = 0;
        size_t lines = 0;
        for (const fz_stext_block* b = stext->first_block; b; b = b->next) {
            if (b->type != FZ_STEXT_BLOCK_TEXT)
                continue;
            for (const fz_stext_line* l = b->u.t.first_line; l; l = l->next, ++lines)
                for (const fz_stext_char* ch = l->first_char; ch; ch = ch->next)
                    ++chars;
        }
        model.chars.reserve(chars);
        model.lines.reserve(lines);
    }
    // A page may draw a picture tens of thousands of times: its places are counted first, so
    // that the list is not moved again and again as it grows.
    size_t images = 0;
    for (const fz_stext_block* b = stext->first_block; b; b = b->next)
        images += b->type == FZ_STEXT_BLOCK_IMAGE;
    model.images.reserve(images);
    fz_context* ctx = mu();
    FontIndex fonts;
    for (const fz_stext_block* b = stext->first_block; b; b = b->next) {
        if (b->type == FZ_STEXT_BLOCK_TEXT && !imagesOnly)
            for (const fz_stext_line* l = b->u.t.first_line; l; l = l->next)
                addLine(model, ctx, fonts, l);
        else if (b->type == FZ_STEXT_BLOCK_IMAGE)
            addImage(model, ctx, b);
    }
    composeAccentMarks(model);
    if (paths)
        *paths = std::move(sink.paths);
}

} // namespace

void loadTextModel(Document& doc, int page, TextModel& model, CollectedPaths* paths,
                   float largestSide)
{
    loadModel(doc, page, model, paths, false, largestSide);
}

TextModel loadTextModel(Document& doc, int page, CollectedPaths* paths)
{
    TextModel model;
    loadModel(doc, page, model, paths, false);
    return model;
}

TextModel loadPageImages(Document& doc, int page)
{
    TextModel model;
    loadModel(doc, page, model, nullptr, true);
    return model;
}

std::u16string charsText(const TextModel& model, int from, int to)
{
    std::u16string out;
    for (int i = from; i < to; ++i)
        appendUtf16(out, model.chars[i].c);
    return out;
}

std::u16string linesText(const TextModel& model, int first, int end)
{
    std::u16string out;
    for (int k = first; k < end; ++k) {
        if (k > first)
            out += u"\r\n";
        out += charsText(model, model.lines[k].first, model.lines[k].end);
    }
    return out;
}

} // namespace docora
