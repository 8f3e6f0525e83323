// PageRender: relayout, zoom, scroll ranges, scrolling to pages and the page geometry queries.
#include "pageview/view/pagerender.h"

#include "pageview/layout/pagelayout.h"
#include "pageview/layout/pageunits.h"
#include "pageview/shared/pageviewhost.h"

#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kScrollBarReserve = 16; // a vertical scroll bar may take this much width

} // namespace

QRect PageRender::viewportRect() const
{
    // The view's size less its frame and margins, which is what maximumViewportSize() gives while
    // no scroll bar is always on; that call also asks both bars for their size hints (style
    // metrics through the style sheet), at every paint, for nothing.
    QSize max;
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        || horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
        max = maximumViewportSize();
    } else {
        const QMargins margins = viewportMargins();
        const int frame = 2 * frameWidth();
        max = size() - QSize(frame + margins.left() + margins.right(),
                             frame + margins.top() + margins.bottom());
    }
    return QRect(0, 0, std::max(max.width() - kScrollBarReserve, 0), max.height());
}

QPoint PageRender::getScrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void PageRender::repaintView()
{
    viewport()->update();
}

void PageRender::syncLayoutState()
{
    m_state.viewport = viewportRect().size();
    m_state.scroll = getScrollOffset();
    m_state.verticalMaximum = verticalScrollBar()->maximum();
    m_state.showGap = m_host->doublePageShowGap();
    m_state.startLeft = m_host->doublePageStartLeft();
}

void PageRender::setVerticalScroll(int y)
{
    verticalScrollBar()->setValue(y);
}

void PageRender::repaintViewport()
{
    if (!m_jumping)
        viewport()->update();
}

void PageRender::followVisiblePages(int y, int yOld)
{
    const int stepped = m_state.currentPage;
    m_layout->updateVisiblePages(m_state, *this, y, yOld);
    // The layouts make a spread's first page the current one; a step to the spread's other page
    // (see gotoPage) stays current while that spread is the one shown, a scroll sideways
    // included, so the page box and the page steps keep to it.
    const int current = m_state.currentPage;
    if (showsSpreads() && current >= 1 && stepped >= 1 && stepped <= m_state.pageCount
        && stepped != current && spreadStart(stepped) == spreadStart(current))
        m_state.currentPage = stepped;
    afterVisiblePagesChanged();
}

void PageRender::afterVisiblePagesChanged()
{
    const int first = m_state.firstVisiblePage;
    const int last = m_state.lastVisiblePage;
    const int previous = m_sharedFirstVisible;
    if (first >= 1 && previous >= 1 && first != previous)
        m_travel = first > previous ? 1 : -1;
    const int ahead = renderAheadPages();
    m_sharedWantedFirst = first - (m_travel < 0 ? ahead : 1);
    m_sharedWantedLast = last + (m_travel > 0 ? ahead : 1);
    m_sharedFirstVisible = first;
    m_sharedLastVisible = last;
    // The visible pages, the neighbour behind and the pages ahead.
    m_pageCache.setCapacity(last - first + 2 + ahead);
}

int PageRender::renderAheadPages() const
{
    if (m_travel == 0)
        return 1; // the neighbour: which way the reader goes is not known yet
    const int first = m_state.firstVisiblePage;
    if (first < 1 || first > m_state.pageGeometry.size())
        return 1;
    const QSize pixels = m_state.pageGeometry[first - 1].rect.size() * m_devicePixelRatio;
    const qint64 bytes = std::max<qint64>(qint64(pixels.width()) * pixels.height() * 4, 1);
    return int(std::clamp<qint64>(kRenderAheadBytes / bytes, 1, kRenderAheadPages));
}

void PageRender::updateLayout()
{
    if (m_layout && !m_layoutSuspended && m_state.pageCount > 0) {
        syncLayoutState();
        m_layout->computeZoom(m_state);
        m_scale = m_state.zoomPercent * m_state.dpi;
        m_sharedZoom = m_state.zoomPercent;
        setScrollRange(m_layout->contentSize());
        syncLayoutState();
        const int y = m_state.scroll.y();
        followVisiblePages(y, y);
    }
    emit updateActionsSignal(this);
}

bool PageRender::setZoomPercent(int percent)
{
    percent = std::clamp(percent, 25, 300);
    if (percent == m_state.zoomPercent)
        return false;
    m_state.zoomPercent = percent;
    m_state.scaleMode = LayoutState::Custom;
    m_scale = percent * m_state.dpi;
    m_sharedZoom = percent;
    updateLayout();
    viewport()->update();
    return true;
}

void PageRender::setRotation(int degrees)
{
    m_state.rotation = ((degrees % 360) + 360) % 360;
    updateMaxPageSize();
    updateLayout();
    viewport()->update();
}

void PageRender::updateMaxPageSize()
{
    m_state.updateMaxPageSize();
}

void PageRender::setScrollRange(const QSize& contentSize)
{
    const QSize view = viewportRect().size();
    if (contentSize == m_lastContentSize && view == m_lastViewportSize)
        return;
    m_lastContentSize = contentSize;
    m_lastViewportSize = view;
    const auto apply = [this](QScrollBar* bar, int content, int extent) {
        const double r = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0;
        if (0 < (content - 1) - extent) {
            m_adjustingScrollRange = true;
            bar->setRange(0, content - 1 - extent);
            bar->setPageStep(extent);
            bar->setSingleStep(std::max(extent / 20, 1));
            m_adjustingScrollRange = false;
            bar->setValue(int(bar->maximum() * r));
        } else {
            m_adjustingScrollRange = true;
            bar->setRange(0, 0);
            m_adjustingScrollRange = false;
            bar->setValue(0);
        }
    };
    apply(horizontalScrollBar(), contentSize.width(), view.width());
    apply(verticalScrollBar(), contentSize.height(), view.height());
}

void PageRender::scrollContentsBy(int dx, int dy)
{
    hideRegionToolBar();
    if (m_adjustingScrollRange || !m_layout || m_state.zoomPercent < 1)
        return;
    endEdit(); // the editor stays where the box was: scrolling commits the text
    syncLayoutState();
    const int y = m_state.scroll.y();
    followVisiblePages(y, y + dy);
    if (m_jumping)
        m_jumpScrolled = true;
    else
        repaintScrolled(dx, dy);
    captureViewState();
    notePopupFollowScroll(dx, dy);
}

bool PageRender::canMovePixels(int dx, int dy) const
{
    // The continuous layouts keep every page at one place in the content, so a vertical step
    // shorter than the viewport leaves the rest of the frame as a whole paint would draw it.
    // The others flip or snap pages while scrolling. A visible child widget would be moved with
    // the pixels under it, as would a shape being drawn, which stays under the pointer, and a
    // fractional pixel ratio would move by a fraction of a pixel.
    const bool continuous = m_layout == m_layouts[Continuous].get()
        || m_layout == m_layouts[ContinuousFacing].get();
    const qreal ratio = viewport()->devicePixelRatioF();
    if (!continuous || dx != 0 || dy == 0 || std::abs(dy) >= viewport()->height()
        || m_holdingFrame || m_liveShape || ratio != std::floor(ratio) || !viewport()->isVisible())
        return false;
    const auto children = viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return std::none_of(children.begin(), children.end(),
                        [](const QWidget* child) { return child->isVisible(); });
}

void PageRender::repaintScrolled(int dx, int dy)
{
    if (canMovePixels(dx, dy)) {
        viewport()->scroll(0, dy, viewport()->rect()); // this form leaves the children in place
        m_pixelsMoved = true;
    } else {
        viewport()->update();
    }
}

void PageRender::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    handleResizeAboutScroll();
    // An open selection menu would point at text that moved; it comes back at the next opening.
    if (m_textMenu && m_textMenu->isVisible()) {
        for (QAction* action : m_textMenu->actions())
            action->setVisible(false);
        m_textMenu->menuAction()->setVisible(false);
    }
    viewport()->update();
}

bool PageRender::gotoPage(int page, double x, double y, int flag, bool percent)
{
    const bool ok = m_layout && page >= 1 && page <= m_state.pageCount;
    if (ok) {
        syncLayoutState();
        m_jumping = true;
        m_jumpScrolled = false;
        m_layout->scrollToPage(m_state, *this, page, x, y, page < m_state.currentPage ? 1 : flag,
                               percent);
        m_jumping = false;
        stopGestureRoll(); // a fling still rolling would carry the view past the page
        if (showsSpreads()) {
            // The layout's scroll only reaches the spread and makes its first page current: a
            // page beside it becomes current here, and comes into view at the page's start
            // (the view may be wider than the window, the right page cut off at its edge).
            if (m_state.currentPage >= 1 && spreadStart(page) == spreadStart(m_state.currentPage))
                m_state.currentPage = page;
            if ((x == 0 || x == -1) && (y == 0 || y == -1))
                revealPageHorizontally(page);
        }
    }
    emit updateActionsSignal(this);
    if (!ok || !m_jumpScrolled)
        viewport()->update();
    else if (!holdFrameFor(page))
        viewport()->update(jumpRegion());
    return ok;
}

void PageRender::revealPageHorizontally(int page)
{
    const QRect rect = getPageRect(page - 1);
    if (rect.isEmpty())
        return;
    QScrollBar* bar = horizontalScrollBar();
    const int margin = m_state.pageMargin.width();
    int x = bar->value();
    x = std::max(x, rect.right() + 1 + margin - viewport()->width());
    x = std::min(x, rect.left() - margin);
    bar->setValue(std::max(x, 0));
}

bool PageRender::isPageNearVisible(int page, int margin) const
{
    return page >= m_state.firstVisiblePage - margin && page <= m_state.lastVisiblePage + margin;
}

QRect PageRender::getPageRect(int index) const
{
    if (index < 0 || index >= m_state.pageGeometry.size())
        return QRect(0, 0, 0, 0);
    return m_state.pageGeometry[index].rect;
}

QPoint PageRender::getPagePosition(int index, bool relative) const
{
    if (index < 0 || index >= m_state.pageGeometry.size())
        return QPoint(0, 0);
    const QPoint topLeft = m_state.pageGeometry[index].rect.topLeft();
    return relative ? topLeft - getScrollOffset() : topLeft;
}

QRect PageRender::getVisiblePageRect(int index, bool relativeToPage, bool inPageUnits) const
{
    const QRect page = getPageRect(index);
    QRect visible = page.intersected(viewportRect().translated(getScrollOffset()));
    if (relativeToPage)
        visible.translate(-page.topLeft());
    if (inPageUnits)
        visible = pageunits::rectToPage(visible, m_scale);
    return visible;
}

QRect PageRender::clipToViewport(const QRect& contentRect) const
{
    const QRect clipped = contentRect.translated(-getScrollOffset()).intersected(viewportRect());
    return clipped.isEmpty() ? QRect(0, 0, 0, 0) : clipped;
}

int PageRender::countPagesByOrientation(bool landscape) const
{
    int count = 0;
    for (const QVariant& v : getPageOrientations())
        count += v.toBool() == landscape ? 1 : 0;
    return count;
}

QVariantList PageRender::getPageOrientations() const
{
    QVariantList out;
    for (int i = 0; i < m_state.pageCount; ++i) {
        const QRect r = getPageRect(i);
        out.append(i < m_state.pageGeometry.size() && r.height() < r.width());
    }
    return out;
}
