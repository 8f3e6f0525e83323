/*
 * Answers page requests from the cache and asks the engine for pictures that are neither cached
 * nor pending. requestPage returns what the cache holds, sends for a missing or differently zoomed
 * picture, then prefetches one page further; renderAhead covers a longer range. The pending list,
 * shared with other threads under its mutex, gains a page through noteRendering, not when a
 * request is sent, and loses it through settle or by age.
 */
#include "pageview/render/pagerequester.h"

#include "pageview/render/pagecache.h"

#include <algorithm>
#include <utility>
#include <vector>

PageRequester::PageRequester(PageCache& cache, RenderCall call)
    : m_cache(cache), m_call(std::move(call))
{
}

PageCacheEntry* PageRequester::requestPage(void* doc, int page, int zoom, int pageCount)
{
    PageCacheEntry* entry = m_cache.acquire(doc, page, 0, zoom);
    if (entry && entry->zoom != zoom) {
        if (!isPending(doc, page, zoom))
            render(doc, page | Rezoom, zoom);
    } else if (!entry) {
        requestMissing(doc, page, zoom);
    }
    prefetch(doc, page, zoom, pageCount);
    return entry;
}

void PageRequester::requestMissing(void* doc, int page, int zoom)
{
    if (isPending(doc, page, zoom))
        return;
    int z = zoom;
    // The engine may write another zoom into z. Asked for 100, a result of 1 renders at whatever z
    // now holds; otherwise a z of 90 leads to an explicit request for 100, and an unchanged z
    // sends nothing.
    if (m_call(doc, page | First, &z, Try) == 1) {
        render(doc, page | First, z);
    } else if (z != zoom) {
        // The engine would render another zoom: ask for ours explicitly.
        render(doc, page | Rezoom, zoom);
    }
}

void PageRequester::render(void* doc, int pageAndFlag, int zoom)
{
    // A copy, because the call takes a pointer and may change the zoom.
    int z = zoom;
    m_call(doc, pageAndFlag, &z, Render);
}

void PageRequester::noteRendering(void* doc, int page, int zoom)
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // Removes the page's entry at any zoom, so after a re-zoom isPending no longer answers true
    // for the old zoom.
    forgetPage(doc, page);
    m_pending.push_back({doc, page, zoom, std::chrono::steady_clock::now()});
}

bool PageRequester::isPending(void* doc, int page, int zoom)
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    // Expired entries go before the search; one exactly as old as the limit already counts as
    // expired.
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&](const Pending& p) { return now - p.since >= m_pendingLimit; }),
                    m_pending.end());
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
        return p.doc == doc && p.page == page && p.zoom == zoom;
    });
}

void PageRequester::settle(void* doc, int page)
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    forgetPage(doc, page);
}

void PageRequester::forgetPage(void* doc, int page)
{
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&](const Pending& p) { return p.doc == doc && p.page == page; }),
                    m_pending.end());
}

void PageRequester::prefetch(void* doc, int page, int zoom, int pageCount)
{
    if (page == m_lastRequestedPage)
        return;
    // Coming from page 4, page 5 prefetches 6 and page 3 prefetches 2. After reset() the last page
    // is 0, so the direction is forward.
    const int neighbour = page > m_lastRequestedPage ? page + 1 : page - 1;
    if (neighbour >= 1 && neighbour <= pageCount && !m_cache.contains(doc, neighbour, 0, zoom)
        && !isPending(doc, neighbour, zoom))
        render(doc, neighbour | Prefetch, zoom);
    m_lastRequestedPage = page;
}

void PageRequester::renderAhead(void* doc, int nearest, int farthest, int neighbour, int zoom,
                                int pageCount)
{
    if (nearest < 1 || nearest > pageCount || zoom < 1)
        return;
    // The check above guarantees pageCount >= 1, which std::clamp needs for its bounds. With both
    // ends inside the document, the loop below is sure to meet nearest and stop.
    farthest = std::clamp(farthest, 1, pageCount);
    const auto now = std::chrono::steady_clock::now();
    const AheadRequest& last = m_lastAhead;
    if (last.doc == doc && last.nearest == nearest && last.farthest == farthest
        && last.zoom == zoom && now - last.at < m_pendingLimit)
        return;
    m_lastAhead = {doc, nearest, farthest, zoom, now};
    // The walk runs from farthest to nearest: for 5 to 8 the step is -1 and the pages come as 8,
    // 7, 6, 5.
    const int step = nearest <= farthest ? -1 : 1;
    std::vector<int> missing; // farthest first
    for (int page = farthest;; page += step) {
        if (!m_cache.contains(doc, page, 0, zoom) && !isPending(doc, page, zoom))
            missing.push_back(page);
        if (page == nearest)
            break;
    }
    // The nearest missing page two or more past the neighbour: the neighbour and the page after
    // it are ready, the rest waits to be asked for with the next.
    if (missing.empty() || (neighbour - missing.back()) * step >= 2)
        return;
    // With neighbour 5 and step -1, a nearest missing page 7 gives (5 - 7) * -1 = 2 and has
    // returned above; page 6 gives 1, so the whole list goes out.
    for (int page : missing)
        render(doc, page | Prefetch, zoom);
}
