#include "pageview/render/pagerequester.h"

#include "pageview/render/pagecache.h"

#include <utility>

PageRequester::PageRequester(PageCache& cache, RenderCall call)
    : m_cache(cache), m_call(std::move(call))
{
}

PageCacheEntry* PageRequester::requestPage(void* doc, int page, int zoom, int pageCount)
{
    PageCacheEntry* entry = m_cache.acquire(doc, page, 0, zoom);
    if (entry && entry->zoom != zoom) {
        int z = zoom;
        m_call(doc, page | Rezoom, &z, Render);
    } else if (!entry) {
        requestMissing(doc, page, zoom);
    }
    prefetch(doc, page, zoom, pageCount);
    return entry;
}

void PageRequester::requestMissing(void* doc, int page, int zoom)
{
    int z = zoom;
    if (m_call(doc, page | First, &z, Try) == 1) {
        m_call(doc, page | First, &z, Render);
    } else if (z != zoom) {
        // The engine would render another zoom: ask for ours explicitly.
        z = zoom;
        m_call(doc, page | Rezoom, &z, Render);
    }
}

void PageRequester::prefetch(void* doc, int page, int zoom, int pageCount)
{
    if (page == m_lastRequestedPage)
        return;
    const int neighbour = page > m_lastRequestedPage ? page + 1 : page - 1;
    if (neighbour >= 1 && neighbour <= pageCount && !m_cache.contains(doc, neighbour, 0, zoom)) {
        int z = zoom;
        m_call(doc, neighbour | Prefetch, &z, Render);
    }
    m_lastRequestedPage = page;
}
