// Entries: page links (219) and their release (220). Each link record is one malloc block
// holding the record, its action, its area and its texts.
#include "docora.h"

#include "guard.h"
#include "registry.h"
#include "trace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace docora;

namespace {

struct RawLink {
    fz_rect rect{}; // points, y down
    std::string url; // external target, else empty
    int targetPage = -1; // 0-based internal target
    float x = 0, y = 0;  // points on the target page, y down
};

std::vector<RawLink> loadLinks(Document& doc, int page)
{
    Document::Access access(doc);
    PagePtr p = doc.loadPage(access, page);
    LinkPtr links(muCall([&](fz_context* c) { return fz_load_links(c, p.get()); }));
    std::vector<RawLink> out;
    for (fz_link* l = links.get(); l; l = l->next) {
        RawLink r;
        r.rect = l->rect;
        if (!l->uri)
            continue;
        if (muCall([&](fz_context* c) { return fz_is_external_link(c, l->uri); })) {
            r.url = l->uri;
        } else {
            float x = 0, y = 0;
            fz_location loc = muCall([&](fz_context* c) { return fz_resolve_link(c, access.fz(), l->uri, &x, &y); });
            r.targetPage = muCall([&](fz_context* c) { return fz_page_number_from_location(c, access.fz(), loc); });
            r.x = x;
            r.y = y;
        }
        out.push_back(std::move(r));
    }
    return out;
}

DocoraLinkRec* makeLinkRecord(Document& doc, const RawLink& raw, float pageHeight)
{
    size_t urlBytes = raw.url.size() + 1;
    size_t total = sizeof(DocoraLinkRec) + sizeof(DocoraLinkAction) + 8 * sizeof(float) +
                   sizeof(char16_t) + urlBytes;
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
    rec->blue = 255; // annotation colours are not read: links show in the usual blue
    rec->areas = areas;
    rec->title = title;
    float x0 = raw.rect.x0 * 100, x1 = raw.rect.x1 * 100;
    float bottom = pageHeight - raw.rect.y1 * 100, top = pageHeight - raw.rect.y0 * 100;
    const float quad[8] = {x0, bottom, x1, bottom, x1, top, x0, top};
    std::memcpy(areas, quad, sizeof quad);
    if (!raw.url.empty()) {
        action->kind = 0;
        std::memcpy(url, raw.url.c_str(), urlBytes);
        action->url = url;
    } else {
        action->kind = 1;
        action->page = raw.targetPage + 1;
        float targetHeight = 0;
        if (doc.validPage(raw.targetPage + 1)) {
            fz_rect b = doc.bounds(raw.targetPage + 1);
            targetHeight = (b.y1 - b.y0) * 100;
        }
        action->x = raw.x * 100;
        action->y = targetHeight - raw.y * 100;
    }
    return rec;
}

int fillLinks(void* handle, int page, DocoraLinkBuf* buf)
{
    std::shared_ptr<Document> doc = requireDocument(handle);
    std::vector<RawLink> links = loadLinks(*doc, page);
    if (!buf)
        return int(links.size());
    fz_rect b = doc->bounds(page);
    float height = (b.y1 - b.y0) * 100;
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
        std::free(buf->links[i]);
        buf->links[i] = nullptr;
    }
}
