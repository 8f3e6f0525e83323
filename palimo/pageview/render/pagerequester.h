// PageRequester: turns "show page n at zoom z" into a cached picture and the engine render
// requests that are missing (engine entry 363), and prefetches the neighbour page in the
// direction of travel.
//
// Request flags OR-ed into the page number: 0x30000 first request for a page without picture,
// 0x40000 re-zoom (a picture of another zoom stands in meanwhile), 0x20000 prefetch.
// GUI thread only; the engine call is injected so tests can watch it. Never throws.
#pragma once

#include <functional>

class PageCache;
struct PageCacheEntry;

class PageRequester {
public:
    enum Flag { Prefetch = 0x20000, First = 0x30000, Rezoom = 0x40000 };
    enum Mode { Try = 0, Render = 1 };
    // Engine entry 363 without the arguments the view fixes (dpi, view index): the document,
    // page | flag, the zoom (the engine may change it), the mode; 1 when accepted.
    using RenderCall = std::function<int(void* doc, int pageAndFlag, int* zoom, int mode)>;

    PageRequester(PageCache& cache, RenderCall call);

    // The cached picture of page closest to zoom, marked in use (release it with
    // PageCache::release after drawing), or null. Missing renders are requested either way.
    PageCacheEntry* requestPage(void* doc, int page, int zoom, int pageCount);

    int lastRequestedPage() const { return m_lastRequestedPage; }
    void reset() { m_lastRequestedPage = 0; }

private:
    void requestMissing(void* doc, int page, int zoom);
    void prefetch(void* doc, int page, int zoom, int pageCount);

    PageCache& m_cache;
    RenderCall m_call;
    int m_lastRequestedPage = 0;
};
