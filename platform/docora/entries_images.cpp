// Entries: images of a page (59, 63, 64, 60) and the picture-page test (37).
#include "docora.h"

#include "guard.h"
#include "imagewriter.h"
#include "registry.h"
#include "textmodel.h"
#include "trace.h"

#include <cmath>

using namespace docora;

namespace {

// Any character other than a space, a tab or the ideographic space (0x3000) rules the page out.
// After that its pictures must cover at least 80 % of it: on a page of 600 by 800, 384000 of
// 480000.
bool isPicturePage(const TextModel& model)
{
    for (const TextChar& c : model.chars)
        if (c.c != ' ' && c.c != '\t' && c.c != 0x3000)
            return false;
    double pageArea = double(model.page.x1) * model.page.y1;
    double covered = 0;
    for (const PageImage& image : model.images) {
        // Clipped to the page, so the part of a picture that hangs over the edge does not count as
        // cover.
        fz_rect r = fz_intersect_rect(image.box, model.page);
        if (!fz_is_empty_rect(r))
            covered += double(r.x1 - r.x0) * (r.y1 - r.y0);
    }
    return pageArea > 0 && covered >= 0.8 * pageArea;
}

} // namespace

// The count bounds the zero-based index that entries 63, 60 and 64 take, as they look into the
// same list.
DOCORA_API int docora_59(void* doc, int page)
{
    Trace t(59);
    t.ptr(doc).num(page);
    return t.result(guarded(59, 0, [&] {
        return int(requireDocument(doc)->pageImages(page)->images.size());
    }));
}

DOCORA_API void docora_63(void* doc, int page, int index, int out[8])
{
    Trace t(63);
    t.ptr(doc).num(page).num(index);
    if (!out)
        return;
    // Zeroed before anything can fail, so a bad index leaves eight zeros and not the caller's old
    // values.
    for (int i = 0; i < 8; ++i)
        out[i] = 0;
    guardedVoid(63, [&] {
        const std::shared_ptr<const TextModel> model = requireDocument(doc)->pageImages(page);
        if (index < 0 || index >= int(model->images.size()))
            return;
        const PageImage& image = model->images[index];
        // The box is rounded to the nearest whole number, not cut off: an edge at 10.6 becomes 11.
        const int values[8] = {int(std::lround(image.box.x0)), int(std::lround(image.box.y0)),
                               int(std::lround(image.box.x1)), int(std::lround(image.box.y1)),
                               image.bpc, image.pixelWidth, image.pixelHeight, image.rotation};
        for (int i = 0; i < 8; ++i)
            out[i] = values[i];
    });
    t.result(0, out, 8 * sizeof(int));
}

DOCORA_API int docora_60(void* doc, const DocoraImageSaveReq* req)
{
    Trace t(60);
    t.ptr(doc).bytes(req, req ? sizeof(DocoraImageSaveReq) : 0).str(req ? req->path : nullptr);
    return t.result(guarded(60, 0, [&] {
        if (!req || !req->path || !*req->path)
            return 0;
        // Holding the model keeps the picture alive while its file is written, even if another
        // call makes the document keep a different page meanwhile.
        const std::shared_ptr<const TextModel> model = requireDocument(doc)->pageImages(req->page);
        if (req->index < 0 || req->index >= int(model->images.size()))
            return 0;
        writeImageFile(model->images[req->index].image.get(), req->path, req->rot);
        return 1;
    }));
}

DOCORA_API int docora_64(void* doc, int page, int index, int out[2])
{
    Trace t(64);
    t.ptr(doc).num(page).num(index);
    if (!out)
        return t.result(0);
    // The place asked about is the default answer, so out is filled even when the index is bad and
    // 0 is returned.
    out[0] = page;
    out[1] = index;
    const int found = guarded(64, 0, [&] {
        const std::shared_ptr<Document> d = requireDocument(doc);
        const std::shared_ptr<const TextModel> model = d->pageImages(page);
        if (index < 0 || index >= int(model->images.size()))
            return 0;
        const PageImage& image = model->images[index];
        // First means first asked about, not first in page order: if a picture on pages 2 and 5 is
        // asked about on page 5 first, page 2 later answers with the place on page 5. The rotation
        // is part of the match, so the same image turned otherwise is another picture.
        const std::pair<int, int> first = d->firstPlacement(image.image.get(), image.rotation, page, index);
        out[0] = first.first;
        out[1] = first.second;
        return 1;
    });
    t.result(found, out, 2 * sizeof(int));
    return found;
}

// Loads the text model itself and not the kept pictures, since the test needs the page's
// characters too.
DOCORA_API int docora_37(void* doc, int page)
{
    Trace t(37);
    t.ptr(doc).num(page);
    return t.result(guarded(37, 0, [&] {
        return isPicturePage(loadTextModel(*requireDocument(doc), page)) ? 1 : 0;
    }));
}
