// Entries: page links (219) and their release (220). Each link record is one malloc block
// holding the record, its action, its area and its texts.
#include "docora.h"

#include "guard.h"
#include "registry.h"
#include "trace.h"

#include <mupdf/pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace docora;

namespace {

// Reads a page's links through MuPDF and hands them out as C records. fillLinks is the path of
// 219: loadLinks collects RawLink values in points with y down and pairs each with an annotation
// colour, then makeLinkRecord turns each into hundredths of a point with y up. A call without a
// buffer only counts, and a call with one fills its slots. Each filled slot belongs to the caller
// until 220 frees it.
struct RawLink {
    fz_rect rect{}; // points, y down
    std::string url; // external target, else empty
    int targetPage = -1; // 0-based internal target
    float x = 0, y = 0;  // points on the target page, y down
    unsigned char red = 0, green = 0, blue = 255; // the link annotation's /C, else blue
};

// The /C colours of a PDF page's link annotations with their rectangles in page space (the
// space of fz_link::rect). Other formats and links without a three-part /C give none.
struct LinkColour {
    fz_rect rect{};
    unsigned char rgb[3]{};
    bool used = false;
};

// Walks the page's /Annots array and keeps the rectangle and colour of Link entries. The array and
// its entries are borrowed from the page, so the page must stay loaded while this runs.
std::vector<LinkColour> linkColours(fz_page* page)
{
    struct Annots {
        pdf_obj* array = nullptr;
        int count = 0;
        fz_matrix ctm = fz_identity;
    };
    const Annots annots = muCall([&](fz_context* c) {
        Annots a;
        // Null for a page that is not PDF; count then stays 0 and the result is empty.
        pdf_page* pdfPage = pdf_page_from_fz_page(c, page);
        if (!pdfPage)
            return a;
        // An annotation's /Rect is in PDF user space. This matrix brings it into the space of
        // fz_link::rect, without which sameRect would compare unlike coordinates.
        pdf_page_transform(c, pdfPage, nullptr, &a.ctm);
        a.array = pdf_dict_get(c, pdfPage->obj, PDF_NAME(Annots));
        a.count = pdf_array_len(c, a.array);
        return a;
    });
    std::vector<LinkColour> out;
    for (int i = 0; i < annots.count; ++i) {
        LinkColour lc;
        const bool coloured = muCall([&](fz_context* c) {
            pdf_obj* annot = pdf_array_get(c, annots.array, i);
            if (!pdf_name_eq(c, pdf_dict_get(c, annot, PDF_NAME(Subtype)), PDF_NAME(Link)))
                return false;
            pdf_obj* colour = pdf_dict_get(c, annot, PDF_NAME(C));
            // Grey (1 number), CMYK (4) and empty colours stop here, so their links stay blue.
            if (pdf_array_len(c, colour) != 3)
                return false;
            lc.rect = fz_transform_rect(pdf_to_rect(c, pdf_dict_get(c, annot, PDF_NAME(Rect))),
                                        annots.ctm);
            for (int k = 0; k < 3; ++k) {
                const float v = pdf_to_real(c, pdf_array_get(c, colour, k));
                // Clamped first, since a value outside 0 to 1 would not fit a byte. Adding 0.5
                // rounds: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
                lc.rgb[k] = static_cast<unsigned char>(std::min(1.0f, std::max(0.0f, v)) * 255 + 0.5f);
            }
            return true;
        });
        // The vector grows outside the callback, because MuPDF raises errors with longjmp, which
        // must not jump over C++ destructors.
        if (coloured)
            out.push_back(lc);
    }
    return out;
}

bool sameRect(const fz_rect& a, const fz_rect& b)
{
    // Half a point of slack per edge, as the two rectangles are computed separately and may differ
    // by rounding.
    const float e = 0.5f;
    return std::fabs(a.x0 - b.x0) < e && std::fabs(a.y0 - b.y0) < e && std::fabs(a.x1 - b.x1) < e &&
           std::fabs(a.y1 - b.y1) < e;
}

// Gives each link the colour of the first unused link annotation with its rectangle.
void applyColour(RawLink& link, std::vector<LinkColour>& colours)
{
    for (LinkColour& lc : colours) {
        if (lc.used || !sameRect(lc.rect, link.rect))
            continue;
        // Each colour is spent once, so two links with the same rectangle take the colours of two
        // annotations in order.
        lc.used = true;
        link.red = lc.rgb[0];
        link.green = lc.rgb[1];
        link.blue = lc.rgb[2];
        return;
    }
}

std::vector<RawLink> loadLinks(Document& doc, int page)
{
    // Declared before the page and the links, so it is destroyed after them. It ends with this
    // function, before fillLinks asks for page bounds.
    Document::Access access(doc);
    PagePtr p = doc.loadPage(access, page);
    LinkPtr links(muCall([&](fz_context* c) { return fz_load_links(c, p.get()); }));
    std::vector<LinkColour> colours = linkColours(p.get());
    std::vector<RawLink> out;
    for (fz_link* l = links.get(); l; l = l->next) {
        RawLink r;
        r.rect = l->rect;
        // A link without a target gives no record, so the count can be lower than the number of
        // links on the page.
        if (!l->uri)
            continue;
        if (muCall([&](fz_context* c) { return fz_is_external_link(c, l->uri); })) {
            r.url = l->uri;
        } else {
            float x = 0, y = 0;
            // Resolving gives a chapter and a page within it; the next call flattens that to one
            // 0-based number over the whole document.
            fz_location loc = muCall([&](fz_context* c) { return fz_resolve_link(c, access.fz(), l->uri, &x, &y); });
            r.targetPage = muCall([&](fz_context* c) { return fz_page_number_from_location(c, access.fz(), loc); });
            r.x = x;
            r.y = y;
        }
        applyColour(r, colours);
        out.push_back(std::move(r));
    }
    return out;
}

// Lays the block out as record, action, eight floats, one char16_t, then the URL bytes. The
// pointers in the record point into the same block, so it must never be copied elsewhere or freed
// in parts.
DocoraLinkRec* makeLinkRecord(Document& doc, const RawLink& raw, float pageHeight)
{
    size_t urlBytes = raw.url.size() + 1;
    size_t total = sizeof(DocoraLinkRec) + sizeof(DocoraLinkAction) + 8 * sizeof(float) +
                   sizeof(char16_t) + urlBytes;
    // Zeroed memory makes the title an empty string and leaves the URL pointer of an internal link
    // null.
    auto* block = static_cast<unsigned char*>(std::calloc(1, total));
    if (!block)
        throw std::bad_alloc();
    auto* rec = reinterpret_cast<DocoraLinkRec*>(block);
    auto* action = reinterpret_cast<DocoraLinkAction*>(block + sizeof(DocoraLinkRec));
    auto* areas = reinterpret_cast<float*>(block + sizeof(DocoraLinkRec) + sizeof(DocoraLinkAction));
    auto* title = reinterpret_cast<char16_t*>(reinterpret_cast<unsigned char*>(areas) + 8 * sizeof(float));
    char* url = reinterpret_cast<char*>(title + 1);
    rec->kind = 1;
    rec->areaCount = 1;
    rec->action = action;
    rec->red = raw.red;
    rec->green = raw.green;
    rec->blue = raw.blue;
    rec->areas = areas;
    rec->title = title;
    float x0 = raw.rect.x0 * 100, x1 = raw.rect.x1 * 100;
    // Flips y. On a page 842 points high, a link from y 100 to 120 gets top 84200 - 10000 = 74200
    // and bottom 84200 - 12000 = 72200.
    float bottom = pageHeight - raw.rect.y1 * 100, top = pageHeight - raw.rect.y0 * 100;
    const float quad[8] = {x0, bottom, x1, bottom, x1, top, x0, top};
    std::memcpy(areas, quad, sizeof quad);
    if (!raw.url.empty()) {
        action->kind = 0;
        std::memcpy(url, raw.url.c_str(), urlBytes);
        action->url = url;
    } else {
        action->kind = 1;
        // Records count pages from 1, so target 4 becomes page 5.
        action->page = raw.targetPage + 1;
        float targetHeight = 0;
        if (doc.validPage(raw.targetPage + 1)) {
            fz_rect b = doc.bounds(raw.targetPage + 1);
            targetHeight = (b.y1 - b.y0) * 100;
        }
        action->x = raw.x * 100;
        // Flipped against the target page's height, which can differ from that of the page holding
        // the link.
        action->y = targetHeight - raw.y * 100;
    }
    return rec;
}

int fillLinks(void* handle, int page, DocoraLinkBuf* buf)
{
    std::shared_ptr<Document> doc = requireDocument(handle);
    std::vector<RawLink> links = loadLinks(*doc, page);
    // The counting call: the caller learns how many slots to provide. The links are loaded again
    // on the filling call.
    if (!buf)
        return int(links.size());
    fz_rect b = doc->bounds(page);
    float height = (b.y1 - b.y0) * 100;
    // Links beyond the buffer's slots are left out, and the result is the number of records made.
    int n = std::min(int(links.size()), buf->count);
    for (int i = 0; i < buf->count; ++i)
        buf->links[i] = nullptr; // so 220 after a failure frees only what was made
    for (int i = 0; i < n; ++i)
        buf->links[i] = makeLinkRecord(*doc, links[i], height);
    return n;
}

} // namespace

DOCORA_API int docora_219(void* doc, int page, DocoraLinkBuf* buf)
{
    Trace t(219);
    t.ptr(doc).num(page).bytes(buf, buf ? 8 : 0);
    return t.result(guarded(219, 0, [&] {
        try {
            return fillLinks(doc, page, buf);
        } catch (...) {
            docora_220(buf); // records made before the failure
            throw;
        }
    }));
}

DOCORA_API void docora_220(DocoraLinkBuf* buf)
{
    Trace t(220);
    t.ptr(buf);
    if (!buf)
        return;
    for (int i = 0; i < buf->count; ++i) {
        // One free releases the record with its action, area and texts. Clearing the slot lets 220
        // run twice, since freeing null does nothing; the buffer itself stays with the caller.
        std::free(buf->links[i]);
        buf->links[i] = nullptr;
    }
}
