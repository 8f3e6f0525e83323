// Entries: text selection records (13, 15) and page text (17).
#include "docora.h"

#include "guard.h"
#include "registry.h"
#include "textmodel.h"
#include "textselection.h"
#include "trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace docora;

namespace {

bool knownMode(int flags) { return flags == 4 || flags == 5 || flags == 7 || flags == 8 || flags == 9; }

// A glyph box taller than this many times its size is a font's whole box (a TeX symbol or
// extension font reaches near an em below the baseline), not its letter's.
constexpr float kTallGlyph = 1.5f;

// A run's rectangle: its characters' boxes, where on a horizontal line a glyph of a whole-font
// box counts as an ordinary letter of its size on its baseline. The underline drawn at the
// rectangle's bottom then sits under the line's text, not through the next line.
fz_rect runBox(const TextModel& model, const SelectedRun& run)
{
    fz_rect box = fz_empty_rect;
    for (int i = run.first; i < run.end; ++i) {
        const TextChar& c = model.chars[size_t(i)];
        fz_rect r = c.box;
        if (model.lines[size_t(c.line)].horizontal && c.size > 0 &&
            r.y1 - r.y0 > kTallGlyph * c.size) {
            r.y0 = c.baseline - 0.8f * c.size;
            r.y1 = c.baseline + 0.2f * c.size;
        }
        box = fz_union_rect(box, r);
    }
    return box;
}

// One malloc block: header, count rectangles, then the CR LF joined text.
DocoraRunRecord* makeRunRecord(const TextModel& model, const std::vector<SelectedRun>& runs)
{
    std::u16string text;
    for (size_t k = 0; k < runs.size(); ++k) {
        if (k)
            text += u"\r\n";
        text += charsText(model, runs[k].first, runs[k].end);
    }
    size_t rectBytes = runs.size() * 4 * sizeof(int32_t);
    size_t total = sizeof(DocoraRunRecord) + rectBytes + (text.size() + 1) * sizeof(char16_t);
    auto* rec = static_cast<DocoraRunRecord*>(std::calloc(1, total));
    if (!rec)
        throw std::bad_alloc();
    rec->totalBytes = int32_t(total);
    rec->count = int32_t(runs.size());
    auto* rects = reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(rec) + sizeof(DocoraRunRecord));
    for (size_t k = 0; k < runs.size(); ++k) {
        const fz_rect box = runBox(model, runs[k]);
        int32_t r[4] = {int32_t(std::floor(box.x0)), int32_t(std::floor(box.y0)),
                        int32_t(std::ceil(box.x1)), int32_t(std::ceil(box.y1))};
        std::memcpy(rects + 4 * k, r, sizeof r);
    }
    auto* textAt = reinterpret_cast<char16_t*>(reinterpret_cast<unsigned char*>(rects) + rectBytes);
    std::memcpy(textAt, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    rec->text = textAt;
    return rec;
}

} // namespace

DOCORA_API DocoraRunRecord* docora_13(void* doc, int fromX, int fromY, int toX, int toY,
                                      int flags, int page)
{
    Trace t(13);
    t.ptr(doc).num(fromX).num(fromY).num(toX).num(toY).num(flags).num(page);
    DocoraRunRecord* rec = guarded(13, static_cast<DocoraRunRecord*>(nullptr), [&]() -> DocoraRunRecord* {
        if (!knownMode(flags))
            return nullptr;
        TextModel model = loadTextModel(*requireDocument(doc), page);
        auto runs = selectText(model, fz_make_point(fromX, fromY), fz_make_point(toX, toY),
                               SelectMode(flags));
        return runs.empty() ? nullptr : makeRunRecord(model, runs);
    });
    return t.result(rec, rec, rec ? size_t(rec->totalBytes) : 0);
}

DOCORA_API void docora_15(DocoraRunRecord* rec)
{
    Trace t(15);
    t.ptr(rec);
    std::free(rec);
}

DOCORA_API int docora_17(void* doc, int page, docora_u16* buf, int capacity)
{
    Trace t(17);
    t.ptr(doc).num(page).ptr(buf).num(capacity);
    return t.result(guarded(17, -1, [&] {
        if (!buf || capacity <= 0)
            return -1;
        TextModel model = loadTextModel(*requireDocument(doc), page);
        std::u16string text = linesText(model, 0, int(model.lines.size()));
        int n = int(std::min<size_t>(text.size(), size_t(capacity)));
        std::memcpy(buf, text.data(), size_t(n) * sizeof(char16_t));
        return n;
    }));
}
