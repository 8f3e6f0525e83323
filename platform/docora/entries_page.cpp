// Entries: page count, page state and page size.
#include "docora.h"

#include "guard.h"
#include "registry.h"
#include "trace.h"

#include <cmath>

using namespace docora;

// Answers basic page questions about an open document: 9 and 135 turn an unknown handle into 0
// themselves, while 36 reports sizes in hundredths of a point.
DOCORA_API int docora_9(void* doc)
{
    Trace t(9);
    t.ptr(doc);
    return t.result(guarded(9, 0, [&] {
        std::shared_ptr<Document> d = findDocument(doc);
        return d ? d->pageCount() : 0;
    }));
}

DOCORA_API int docora_135(void* doc, int page, int zero)
{
    Trace t(135);
    t.ptr(doc).num(page).num(zero);
    // Documents open synchronously: every existing page is ready at once.
    return t.result(guarded(135, 0, [&] {
        std::shared_ptr<Document> d = findDocument(doc);
        return d && d->validPage(page) ? 3 : 0;
    }));
}

DOCORA_API void docora_36(void* doc, int page, int* wh, int zero)
{
    Trace t(36);
    t.ptr(doc).num(page).num(zero);
    if (!wh)
        return;
    // Zeroed before the lookup, so a failure leaves 0 by 0 and not the caller's old values.
    wh[0] = wh[1] = 0;
    guardedVoid(36, [&] {
        fz_rect b = requireDocument(doc)->bounds(page);
        // Rounded, not cut: a width of 595.276 points gives 59528.
        wh[0] = int(std::lround((b.x1 - b.x0) * 100));
        wh[1] = int(std::lround((b.y1 - b.y0) * 100));
    });
    t.result(0, wh, 2 * sizeof(int));
}
