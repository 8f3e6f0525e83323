// PageRender: the view-state snapshot after scrolling, back and forward, and the stored
// reading position.
#include "pageview/view/pagerender.h"

#include "pageview/layout/pagelayout.h"
#include "pageview/shared/pageviewhost.h"

#include "foundation/files/fileidentity.h"
#include <QCoreApplication>

#include <QPointer>
#include <QTimer>

void PageRender::captureViewState()
{
    if (m_layoutSuspended || !m_recordHistory || !m_layout)
        return;
    QVector<PaintRegion> regions;
    syncLayoutState();
    m_layout->getPaintRegions(m_state, regions);
    const auto page = std::find_if(regions.begin(), regions.end(),
                                   [](const PaintRegion& r) { return r.kind == PaintRegion::Page; });
    if (page == regions.end())
        return;
    const double x = page->x < 0 ? -page->x * 100.0 / page->width : 0;
    const double y = page->y < 0 ? -page->y * 100.0 / page->height : 0;
    const HISView state(page->page, int(page->zoomFactor), pageRotation(page->page),
                        pageRotation(m_state.currentPage), m_state.scaleMode, m_pageShowMode,
                        QPointF(x, y));
    recordHistory(state);
    // A place the reader moves to after a step back or forward is the place to store from now
    // on; keeping the step's target stored a page the reader had left.
    if (m_currentView.page != 0)
        m_currentView = state;
    // Single-page and facing layouts snap to a page's start: the stored position keeps no y.
    m_lastRead = state;
    if (m_pageShowMode == SinglePage || m_pageShowMode == Facing)
        m_lastRead.y = 0;
    m_lastReadNewer = true;
}

void PageRender::setLastReadJson(const QString& json)
{
    m_lastReadJson = json;
    m_lastReadNewer = false;
}

QString PageRender::lastReadJson() const
{
    if (m_lastReadNewer) {
        m_lastReadJson = m_lastRead.toJsonString();
        m_lastReadNewer = false;
    }
    return m_lastReadJson;
}

HISView PageRender::lastReadState() const
{
    return m_lastReadNewer ? m_lastRead : HISView(m_lastReadJson);
}

void PageRender::applyHistoryStep(const HISView& target)
{
    m_recordHistory = false;
    gotoPage(target.page, target.x, target.y, 0, true);
    m_currentView = target;
    m_recordHistory = true;
}

void PageRender::goBackward()
{
    if (const HISView* target = m_history.back())
        applyHistoryStep(HISView(*target));
}

void PageRender::goForward()
{
    if (const HISView* target = m_history.forward())
        applyHistoryStep(HISView(*target));
}

void PageRender::gotoLastReadPosition(bool delayed)
{
    if (m_layoutSuspended || lastReadState().page == 0)
        return;
    const auto restore = [this] {
        const HISView state = lastReadState(); // the newest value when delayed
        gotoPage(state.page, state.x, state.y, 0, true);
        // The view comes back where the reader left it; which way they read on is not known yet.
        m_travel = 0;
        afterVisiblePagesChanged();
    };
    if (delayed)
        QTimer::singleShot(50, this, restore);
    else
        restore();
}

QJsonObject PageRender::getReadPositionJson() const
{
    if (m_currentView.page != 0)
        return m_currentView.toJsonObject();
    if (const HISView* top = m_history.top())
        return top->toJsonObject();
    return QJsonObject();
}

void PageRender::saveReadPosition()
{
    if (m_viewIndex != 0)
        return;
    QString json;
    if (m_currentView.page != 0)
        json = m_currentView.toJsonString();
    else if (const HISView* top = m_history.top())
        json = top->toJsonString();
    // A drive document is known by the drive's id: its mirror row and its recent-files row, so
    // the next opening from the drive or from the recent list starts where the reader stopped.
    if (m_fileKind == 1 && !m_cloudFileId.isEmpty()) {
        m_host->saveCloudReadPos(m_cloudFileId, json);
        m_host->saveLastReadPos(m_cloudFileId, json);
        return;
    }
    const QString path = m_originalPath.isEmpty() ? m_canonicalPath : m_originalPath;
    // The id comes with the document's digests: a view closed before they are in has its
    // position stored once they are (the program's exit waits for them, with a bound).
    PageViewHost* host = m_host;
    QObject* hostObject = dynamic_cast<QObject*>(host);
    whenFileID(hostObject ? hostObject : QCoreApplication::instance(), path,
               [host, json](const QString& id) { host->saveLastReadPos(id, json); });
}
