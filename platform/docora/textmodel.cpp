#include "textmodel.h"

#include "utf.h"

#include <cmath>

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

void addLine(TextModel& model, fz_context* ctx, const fz_stext_line* line)
{
    TextLine out;
    out.first = int(model.chars.size());
    out.box = toUnits(line->bbox);
    for (const fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
        TextChar c;
        c.c = char32_t(ch->c);
        c.box = toUnits(fz_rect_from_quad(ch->quad));
        c.baseline = ch->origin.y * 100;
        c.size = ch->size * 100;
        c.font = ch->font ? fz_font_name(ctx, ch->font) : "";
        c.line = int(model.lines.size());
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

} // namespace

TextModel loadTextModel(Document& doc, int page)
{
    fz_rect bounds = doc.bounds(page);
    std::shared_ptr<const GlyphMaps> maps = doc.glyphMaps();
    StextPtr stext;
    {
        Document::Access access(doc);
        PagePtr p = doc.loadPage(access, page);
        fz_stext_options options{};
        options.flags = FZ_STEXT_PRESERVE_LIGATURES | FZ_STEXT_PRESERVE_WHITESPACE |
                        FZ_STEXT_PRESERVE_IMAGES;
        stext.reset(muCall([&](fz_context* c) { return fz_new_stext_page(c, fz_bound_page(c, p.get())); }));
        DevicePtr text(muCall([&](fz_context* c) { return fz_new_stext_device(c, stext.get(), &options); }));
        // The repair maps sit in front of the text device, so the characters of mapped glyphs
        // are replaced before MuPDF builds its lines.
        DevicePtr filter;
        if (maps)
            filter.reset(muCall([&](fz_context* c) { return newGlyphMapDevice(c, text.get(), maps); }));
        doc.runLoadedPage(access, page, p.get(), filter ? filter.get() : text.get(), fz_identity);
        muCall([&](fz_context* c) {
            if (filter)
                fz_close_device(c, filter.get());
            fz_close_device(c, text.get());
        });
    }
    TextModel model;
    model.page = fz_make_rect(0, 0, (bounds.x1 - bounds.x0) * 100, (bounds.y1 - bounds.y0) * 100);
    // Sized once: grown a character at a time, a page's few hundred kilobytes were copied over
    // and over into fresh memory, which the allocator then handed back to the system.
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
    fz_context* ctx = mu();
    for (const fz_stext_block* b = stext->first_block; b; b = b->next) {
        if (b->type == FZ_STEXT_BLOCK_TEXT)
            for (const fz_stext_line* l = b->u.t.first_line; l; l = l->next)
                addLine(model, ctx, l);
        else if (b->type == FZ_STEXT_BLOCK_IMAGE)
            addImage(model, ctx, b);
    }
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
