// PageRender: render requests, render results, the engine's progress questions and the cache.
#include "pageview/view/pagerender.h"

#include "pageview/shared/pageviewhost.h"

#include <QWidget>

PageCacheEntry* PageRender::requestPage(int page, int zoom)
{
    return m_requester.requestPage(m_doc, page, zoom, m_state.pageCount);
}

void PageRender::readerMessage(int page, int scale, int rotate, int dpi, int sliceX, int sliceY,
                               int sliceW, int sliceH, int data_size, void* data)
{
    if (m_closing || page < 1 || page > m_state.pageCount) {
        m_requester.settle(m_doc, page);
        freeRenderBuffer(data);
        return;
    }
    RenderResult r;
    r.page = page;
    r.scale = scale;
    r.rotate = rotate;
    r.dpi = dpi;
    r.sliceX = sliceX;
    r.sliceY = sliceY;
    r.sliceW = sliceW;
    r.sliceH = sliceH;
    r.dataSize = data_size;
    r.data = data;
    if (RenderConsumer::isWordPicture(r))
        m_consumer.deliver(r);
    else
        m_renderQueue.push(r);
}

int PageRender::onRenderProgress(int page, int zoomAndFlags, int part)
{
    if (m_closing)
        return 0; // nobody will look at the picture
    const int wanted = m_firstResultPending ? 1 : isRenderWanted(page, zoomAndFlags, part);
    if (wanted)
        m_requester.noteRendering(m_doc, page, zoomAndFlags & 0xFFFF);
    else
        m_requester.settle(m_doc, page);
    return wanted;
}

int PageRender::isRenderWanted(int page, int zoomAndFlags, int part) const
{
    // Prefetches reach as far as the view renders ahead; other renders are of pages on screen,
    // and one the view has scrolled away from meanwhile is abandoned.
    const bool prefetch = PageRequester::isPrefetch(zoomAndFlags);
    const int first = prefetch ? int(m_sharedWantedFirst) : m_sharedFirstVisible - 1;
    const int last = prefetch ? int(m_sharedWantedLast) : m_sharedLastVisible + 1;
    if (!isActiveDocumentWindow() || page < first || page > last)
        return 0;
    const int zoom = zoomAndFlags & 0xFFFF;
    if (m_pageCache.contains(m_doc, page, part, zoom))
        return 0;
    // The engine renders unrotated (part 0) and the view rotates the picture itself, so the part
    // is compared with 0, not with the view's rotation.
    if (part != 0)
        return 0;
    if (zoomAndFlags & 0xF0000)
        return 1;
    return zoomAndFlags == m_sharedZoom ? 1 : 0;
}

bool PageRender::isActiveDocumentWindow() const
{
    return m_documentWindow && m_host->currentDocumentWindow() == m_documentWindow;
}

CacheNeeds PageRender::cacheNeeds() const
{
    CacheNeeds needs;
    needs.firstVisiblePage = m_sharedFirstVisible;
    needs.lastVisiblePage = m_sharedLastVisible;
    needs.wantedFirstPage = m_sharedWantedFirst;
    needs.wantedLastPage = m_sharedWantedLast;
    needs.zoom = m_sharedZoom;
    needs.active = isActiveDocumentWindow();
    needs.doc = m_doc;
    return needs;
}

void PageRender::renderAhead(int firstPainted, int lastPainted)
{
    // Nothing before the first picture: requests then only wake the engine's idle threads
    // while it renders the page the user waits for.
    if (!m_doc || m_closing || m_firstResultPending || firstPainted < 1
        || !isActiveDocumentWindow())
        return;
    if (m_travel >= 0)
        m_requester.renderAhead(m_doc, lastPainted + 1, m_sharedWantedLast,
                                m_sharedLastVisible + 1, m_state.zoomPercent, m_state.pageCount);
    else
        m_requester.renderAhead(m_doc, firstPainted - 1, m_sharedWantedFirst,
                                m_sharedFirstVisible - 1, m_state.zoomPercent, m_state.pageCount);
}

void PageRender::clearPageCache()
{
    m_pageCache.clear();
}

void PageRender::purgeDocument(void* doc)
{
    m_pageCache.purgeDocument(doc);
}

void PageRender::updateView(int page)
{
    noteResult(page);
    if (page < m_state.firstVisiblePage || page > m_state.lastVisiblePage)
        return;
    if (m_holdingFrame) {
        endFrameHold(); // the frame moved since the last paint
        return;
    }
    const QRect r = getPageRect(page - 1).translated(-getScrollOffset());
    viewport()->update(r.adjusted(-50, -50, 50, 50));
}
