// Entries: asynchronous (363) and synchronous (360, 321) rendering.
#include "docora.h"

#include "guard.h"
#include "pagerenderer.h"
#include "registry.h"
#include "renderqueue.h"
#include "trace.h"

#include <cmath>

using namespace docora;

namespace {

// The largest zoom (at most the wanted one) whose picture stays within kMaxPixels.
int fittingZoom(Document& doc, int page, int zoom, int dpi)
{
    fz_irect box = pagePixelBox(doc, page, zoom, dpi);
    double pixels = double(box.x1 - box.x0) * double(box.y1 - box.y0);
    if (pixels <= double(kMaxPixels))
        return zoom;
    // Pixels grow with the square of the zoom, hence the root. At zoom 400 with four times the
    // limit, the factor is 0.5, and 200 - 1 gives 199. The extra step down leaves room for the box
    // rounding to whole pixels, and the result never falls below 1.
    return std::max(1, int(zoom * std::sqrt(double(kMaxPixels) / pixels)) - 1);
}

int requestRender(void* handle, int pageAndFlag, int* zoomPercent, int dpi, int mode, int view)
{
    // The low 16 bits are the page and the next four the flag, which stays in place unshifted:
    // 0x20005 is page 5 with flag 0x20000.
    int page = pageAndFlag & 0xFFFF;
    int flag = pageAndFlag & 0xF0000;
    Pixels pixels = (pageAndFlag & kDocoraRender32) != 0 ? Pixels::Xrgb32 : Pixels::Rgb24;
    std::shared_ptr<Document> doc = findDocument(handle);
    if (!doc || !doc->validPage(page) || !zoomPercent || *zoomPercent <= 0 || dpi <= 0)
        return 0;
    int zoom = fittingZoom(*doc, page, *zoomPercent, dpi);
    // Compared before the caller's value is overwritten with the fitting zoom.
    bool changed = zoom != *zoomPercent;
    *zoomPercent = zoom;
    if (mode == 0)
        return changed ? 0 : 1; // a changed zoom tells the caller to ask again at its own
    RenderJob job;
    // Comes after the last use of doc here, since the move empties it. The job shares ownership,
    // so the document object outlives a close while the job exists.
    job.doc = std::move(doc);
    // Kept beside the document because closing cancels jobs by handle.
    job.handle = handle;
    job.page = page;
    job.zoom = zoom;
    job.dpi = dpi;
    job.flag = flag;
    job.view = view;
    job.pixels = pixels;
    RenderQueue::instance().submit(std::move(job));
    // Means queued, not drawn; it is also returned when the zoom was lowered, so the caller should
    // read the zoom back.
    return 1;
}

} // namespace

DOCORA_API int docora_363(void* doc, int pageAndFlag, int zero, int* zoomPercent, int dpi,
                          int mode, int viewIndex)
{
    Trace t(363);
    t.ptr(doc).num(pageAndFlag).num(zero).num(zoomPercent ? *zoomPercent : 0).num(dpi).num(mode)
        .num(viewIndex);
    return t.result(guarded(363, 0, [&] {
        return requestRender(doc, pageAndFlag, zoomPercent, dpi, mode, viewIndex);
    }));
}

DOCORA_API unsigned char* docora_360(void* doc, int page, float zoomPercent, int dpi, int k200,
                                     int* w, int* h, int* stride)
{
    Trace t(360);
    t.ptr(doc).num(page).real(zoomPercent).num(dpi).num(k200);
    Picture pic = guarded(360, Picture(), [&] {
        // Uses the zoom as given, without fittingZoom; k200 goes only to the trace.
        return renderPage(*requireDocument(doc), page, zoomPercent, dpi, Paper::White);
    });
    if (w)
        *w = pic.width;
    if (h)
        *h = pic.height;
    if (stride)
        *stride = pic.stride;
    int out[3] = {pic.width, pic.height, pic.stride};
    return t.result(pic.data, out, sizeof out);
}

DOCORA_API unsigned char* docora_321(void* doc, int page, const DocoraRegionReq* req, int out[8])
{
    Trace t(321);
    t.ptr(doc).num(page).bytes(req, sizeof(DocoraRegionReq));
    Picture pic = guarded(321, Picture(), [&] {
        // Thrown so that a missing request takes the same path through guarded as any other
        // failure.
        if (!req)
            throw std::invalid_argument("no region");
        std::shared_ptr<Document> d = requireDocument(doc);
        fz_irect whole = pagePixelBox(*d, page, req->zoom, req->dpi);
        // The request counts from the page's top left corner, while the page box need not start at
        // 0. With the box at (10, 20), x 100, y 50, w 300 and h 200 give the region (110, 70) to
        // (410, 270).
        fz_irect region{whole.x0 + req->x, whole.y0 + req->y, whole.x0 + req->x + req->w,
                        whole.y0 + req->y + req->h};
        // Must use the same zoom and dpi as the page box above, or the region would cover another
        // part of the page.
        return renderPage(*d, page, req->zoom, req->dpi, Paper::Reading, &region);
    });
    if (out) {
        // The caller provides eight ints; those after the first three stay 0.
        for (int i = 0; i < 8; ++i)
            out[i] = 0;
        out[0] = pic.width;
        out[1] = pic.height;
        out[2] = pic.stride;
    }
    return t.result(pic.data, out, out ? 8 * sizeof(int) : 0);
}
