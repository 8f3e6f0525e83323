// PageRender: page steps, scrolling by steps, find-result steps, scale modes, search hits and
// the counting of repeated Ctrl+A presses.
#include "pageview/view/pagerender.h"

#include "foundation/dialogs/linkpolicy.h"
#include "pageview/layout/pageunits.h"
#include "pageview/shared/pageviewhost.h"

#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int kCtrlAIntervalMs = 20;
} // namespace

void PageRender::firstPage()
{
    gotoPage(1, 0, 0, 0, false);
}

void PageRender::lastPage()
{
    gotoPage(m_state.pageCount, 0, 0, 0, false);
}

int PageRender::spreadStart(int page) const
{
    if (m_pageShowMode == Facing && !m_state.startLeft) // spreads (1), (2, 3), (4, 5) ...
        return page <= 1 ? page : page - page % 2;
    if (m_pageShowMode == Facing || m_pageShowMode == ContinuousFacing) // (1, 2), (3, 4) ...
        return page - (page - 1) % 2;
    return page;
}

// A step goes to the next or previous spread: two pages, except past a page that stands alone
// (without START_LEFT page 1 does), where two would skip page 2 or fall before page 1. With no
// spread left that way, it goes to the last (first) page of the spread shown, which the steps'
// enabled state promises while the current page is not that page. A step with nowhere to go
// (a key pressed on the first or last page) changes nothing, so it neither refreshes the
// actions nor repaints.
void PageRender::nextPage()
{
    const int count = m_state.pageCount;
    int page = m_state.currentPage + 1;
    while (page <= count && spreadStart(page) != page)
        ++page;
    if (page > count && m_state.currentPage < count)
        page = count;
    if (page <= count)
        gotoPage(page, 0, 0, 0, false);
}

void PageRender::prevPage()
{
    const int start = spreadStart(m_state.currentPage);
    const int page = start > 1 ? spreadStart(start - 1) : (m_state.currentPage > 1 ? 1 : 0);
    if (page >= 1)
        gotoPage(page, 0, 0, 0, false);
}

void PageRender::scrollPagePart(int direction, int count)
{
    QScrollBar* bar = verticalScrollBar();
    const int step = count * bar->singleStep();
    bar->setValue(bar->value() + (direction == 1 ? -step : step));
}

void PageRender::nextResult()
{
    if (m_host->findDialogExists())
        m_host->gotoFindResult(m_filePath, std::max(m_host->findCurrentRow(), 0) + 1);
    emit updateActionsSignal(this);
}

void PageRender::prevResult()
{
    if (m_host->findDialogExists())
        m_host->gotoFindResult(m_filePath, std::max(m_host->findCurrentRow(), 0) - 1);
    emit updateActionsSignal(this);
}

void PageRender::switchScaleMode(int mode)
{
    if (m_state.scaleMode != mode) {
        m_state.scaleMode = mode;
        if (mode == LayoutState::ActualSize)
            m_state.zoomPercent = 100;
        updateLayout();
        viewport()->update();
    }
    emit updateActionsSignal(this);
}

void PageRender::actualSize()
{
    switchScaleMode(LayoutState::ActualSize);
}

void PageRender::fitWidth()
{
    switchScaleMode(LayoutState::FitWidth);
}

void PageRender::fitHeight()
{
    switchScaleMode(LayoutState::FitHeight);
}

void PageRender::leaveFullscreen()
{
    m_host->setFullscreen(false);
    removeAction(m_leaveFullScreenAction);
}

void PageRender::setFullscreen()
{
    addAction(m_leaveFullScreenAction);
    m_leaveFullScreenAction->setVisible(true);
    setFocus(Qt::OtherFocusReason);
}

void PageRender::showSearchHit(const QVariantList& hit, bool flag)
{
    if (hit.size() < 2)
        return;
    const int page = hit.at(1).toInt();
    m_currentSelection = std::make_unique<TextSelection>(page, flag ? m_selectionColor : m_hitColor);
    m_currentSelection->setMarked(!flag);
    for (int i = 3; i + 3 < hit.size(); i += 4) {
        const int left = hit.at(i).toInt();
        const int top = hit.at(i + 1).toInt();
        const int width = std::max(hit.at(i + 2).toInt() - left + 1, 0);
        const int height = std::max(hit.at(i + 3).toInt() - top + 1, 0);
        m_currentSelection->appendRect(QRect(left, top, width, height));
    }
    const QPoint at = pageunits::rectToView(m_currentSelection->boundingRect(), m_scale).topLeft();
    gotoPage(page, at.x(), at.y(), 0, false);
}

void PageRender::clearRegionHighlight()
{
    if (!m_regionHighlight)
        return;
    m_regionHighlight->setHidden(true);
    viewport()->update();
}

void PageRender::onKeyCtrlAPressed()
{
    if (m_ctrlACount++ > 0)
        return;
    m_ctrlATimer = new QTimer(this);
    m_ctrlATimer->setSingleShot(true);
    connect(m_ctrlATimer, &QTimer::timeout, this, &PageRender::onKeyPressTimerTimeout);
    m_ctrlATimer->start(kCtrlAIntervalMs);
}

void PageRender::onKeyPressTimerTimeout()
{
    if (m_ctrlATimer)
        m_ctrlATimer->stop();
    if (m_ctrlACount == 1)
        selectCurrentPage(true);
    else if (m_ctrlACount >= 2)
        selectAllPages(true);
    m_ctrlACount = 0;
    if (m_ctrlATimer)
        m_ctrlATimer->deleteLater();
    m_ctrlATimer = nullptr;
}

bool PageRender::openLink(const QString& url)
{
    return linkpolicy::openLink(url, this);
}
