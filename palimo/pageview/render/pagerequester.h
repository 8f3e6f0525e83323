// PageRequester: turns "show page n at zoom z" into a cached picture and the engine render
// requests that are missing (engine entry 363), and prefetches the neighbour page in the
// direction of travel; renderAhead() asks for the pages beyond it.
//
// Request flags OR-ed into the page number: 0x30000 first request for a page without picture,
// 0x40000 re-zoom (a picture of another zoom stands in meanwhile), 0x20000 prefetch.
// A page whose picture the engine is rendering or has sent is not asked for again until the
// picture arrives: a prefetched picture is often on its way to the GUI thread when its page
// comes on screen, and asking then renders it twice. Pages the engine merely holds in its queue
// need no such care, as the engine coalesces repeated requests itself. A picture lost on the way
// (a failed render sends none) expires after a few seconds: not sooner, as on a busy machine a
// page's picture may wait that long in the GUI thread's queue while the window that asked for it
// is still being built, and asking again then renders it twice.
// GUI thread only, except noteRendering() and settle(); the engine call is injected so tests can
// watch it. Never throws.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

class PageCache;
struct PageCacheEntry;

class PageRequester {
public:
    enum Flag { Prefetch = 0x20000, First = 0x30000, Rezoom = 0x40000 };
    // Whether a page (or zoom) value carries the prefetch flag alone.
    static bool isPrefetch(int valueAndFlag) { return (valueAndFlag & 0xF0000) == Prefetch; }
    enum Mode { Try = 0, Render = 1 };
    // Engine entry 363 without the arguments the view fixes (dpi, view index): the document,
    // page | flag, the zoom (the engine may change it), the mode; 1 when accepted.
    using RenderCall = std::function<int(void* doc, int pageAndFlag, int* zoom, int mode)>;

    PageRequester(PageCache& cache, RenderCall call);

    // The cached picture of page closest to zoom, marked in use (release it with
    // PageCache::release after drawing), or null. Missing renders are requested either way.
    PageCacheEntry* requestPage(void* doc, int page, int zoom, int pageCount);

    // Asks with the prefetch flag for the pages from nearest to farthest (either order) that have
    // no picture at zoom and none on its way. The engine renders the newest prefetch first, so
    // the farthest page is asked for first and the nearest last. While neighbour (the
    // first page past the visible ones) and the page after it are ready or on their way, nothing
    // is asked: the pages beyond are asked for together once only the neighbour is left, so that
    // one worker woken draws them back to back, its caches warm, instead of one page a turn.
    // The same range at the same zoom is asked for again only after the pending limit, as the
    // engine keeps what it queued.
    void renderAhead(void* doc, int nearest, int farthest, int neighbour, int zoom,
                     int pageCount);

    // The engine starts rendering page at zoom for this view (its progress question was answered
    // yes). Any thread.
    void noteRendering(void* doc, int page, int zoom);
    // A picture of page arrived, or its render was refused: the page may be asked for again.
    // Any thread.
    void settle(void* doc, int page);
    // How long an unanswered render keeps the page from being asked again.
    void setPendingLimit(std::chrono::milliseconds limit) { m_pendingLimit = limit; }
    // Whether the engine renders page at zoom for this view or its picture is on the way, for
    // no longer than the pending limit.
    bool isPending(void* doc, int page, int zoom);

    int lastRequestedPage() const { return m_lastRequestedPage; }
    void reset() { m_lastRequestedPage = 0; }

private:
    struct Pending {
        void* doc;
        int page;
        int zoom;
        std::chrono::steady_clock::time_point since;
    };

    void requestMissing(void* doc, int page, int zoom);
    void prefetch(void* doc, int page, int zoom, int pageCount);
    void render(void* doc, int pageAndFlag, int zoom);
    void forgetPage(void* doc, int page); // m_pendingMutex held

    PageCache& m_cache;
    RenderCall m_call;
    int m_lastRequestedPage = 0;
    struct AheadRequest {
        void* doc = nullptr;
        int nearest = 0, farthest = 0, zoom = 0;
        std::chrono::steady_clock::time_point at;
    };
    AheadRequest m_lastAhead;
    std::mutex m_pendingMutex;
    std::vector<Pending> m_pending; // one per page: a newer zoom replaces the older
    std::chrono::milliseconds m_pendingLimit{5000};
};
