/*
 * Supplies the shared arithmetic that lays pages out as pixel rectangles inside vertical bands. A
 * pass starts with beginPass, which fixes the zoom and sizes the geometry list; pages are then
 * placed in it and the content size is set last. Scans, paint regions and scrolling read that
 * geometry together with the scroll position in LayoutState, so they depend on a finished pass.
 * Page numbers start at 1, while the list is indexed by page - 1.
 */
#include "pageview/layout/pagelayout.h"

#include <algorithm>
#include <cmath>

int PageLayout::nearest(double x)
{
    if (x >= 0)
        return int(x + 0.5);
    // A cast truncates towards zero, so a negative x is measured from a whole number below it: for
    // -2.5, i is -3 and int(0.5 + 0.5) adds 1, giving -2.
    const int i = int(x - 1);
    return i + int(x - i + 0.5);
}

int PageLayout::pixels(int units, double d)
{
    // Single-precision product, double division, single-precision result: the rounding the
    // stored page rectangles were always made with.
    const float product = float(units) * float(d);
    return int(float(double(product) / 7200.0));
}

QSize PageLayout::pagePixels(const LayoutState& s, int page, double d)
{
    const QSize units = s.pageSizes.value(page - 1);
    QSize px(pixels(units.width(), d), pixels(units.height(), d));
    if (s.pageRotation(page) % 180 != 0)
        px.transpose();
    return px;
}

double PageLayout::scaleFactor(LayoutState& s, bool facing, int vw, int vh) const
{
    const int mw = s.pageMargin.width(), mh = s.pageMargin.height();
    const int g = s.showGap ? 3 : 2;
    const double w1 = double(s.maxPageWidth) * s.dpi / 7200.0 * (facing ? 2 : 1);
    const double h1 = double(s.maxPageHeight) * s.dpi / 7200.0;
    // Pages of size 0 (an engine failure) leave nothing to fit: actual size.
    const double fitWidth = w1 > 0 ? (vw - (facing ? g : 2) * mw) / w1 : 1.0;
    switch (s.scaleMode) {
    case LayoutState::ActualSize:
        return 1.0;
    case LayoutState::FitWidth:
        return fitWidth;
    case LayoutState::FitHeight:
        return h1 > 0 ? (vh - 2 * mh) / h1 : 1.0;
    case LayoutState::Custom:
    case LayoutState::Automatic:
    case LayoutState::StoredPercent:
    default:
        // A zoom already in the state wins here. With none, a fit of up to 150 percent turns the
        // mode into FitWidth, so later passes keep following the viewport width. A larger fit is
        // capped at 1.5 and leaves the mode alone; beginPass then stores 150, which the next pass
        // finds here.
        if (s.zoomPercent > 0)
            return s.zoomPercent * 0.01;
        if (fitWidth <= 1.5)
            s.scaleMode = LayoutState::FitWidth;
        return std::min(fitWidth, 1.5);
    }
}

PageLayout::Pass PageLayout::beginPass(LayoutState& s, bool facing) const
{
    Pass p;
    p.vw = s.viewport.width();
    p.vh = s.viewport.height();
    p.mw = s.pageMargin.width();
    p.mh = s.pageMargin.height();
    // The zoom is rounded to a whole percent before d is derived from it, so the page pixels agree
    // with the zoomPercent written back to the state.
    p.zoom = std::max(nearest(scaleFactor(s, facing, p.vw, p.vh) * 100), LayoutState::kMinimumZoom);
    s.zoomPercent = p.zoom;
    p.d = s.dpi * (p.zoom / 100.0);
    const int budget = (facing ? (s.showGap ? 3 : 2) : 2) * p.mw;
    const int w0 = nearest((facing ? 2.0 : 1.0) * s.maxPageWidth * p.d / 7200.0);
    // With margins of 10 and a single page 816 wide, a viewport of 1000 gives width 1000, while
    // one of 830 gives 836 and the content becomes wider than the view.
    p.width = w0 < p.vw - budget ? p.vw : w0 + budget;
    s.pageGeometry.resize(s.pageCount);
    return p;
}

PageGeometry& PageLayout::placePage(LayoutState& s, const Pass& p, int page, const QRect& rect,
                                    int bandTop)
{
    PageGeometry& g = s.pageGeometry[page - 1];
    // Clears what an earlier pass left; the caller has to set bandBottom afterwards.
    g = PageGeometry();
    g.rect = rect;
    g.zoomFactor = p.zoom / 100.0f;
    g.bandTop = bandTop;
    return g;
}

void PageLayout::centreVertically(LayoutState& s, int& height, int vh)
{
    if (height >= vh)
        return;
    const int shift = (vh - height) / 2;
    for (PageGeometry& g : s.pageGeometry) {
        g.rect.translate(0, shift);
        g.bandTop += shift;
        g.bandBottom = vh - 1;
    }
    height = vh;
}

void PageLayout::endCentredPass(LayoutState& s, const Pass& p, int height)
{
    height += p.mh;
    centreVertically(s, height, p.vh);
    m_contentSize = QSize(p.width, height);
}

int PageLayout::snap(int y, int bandTop)
{
    return std::abs(y - bandTop) <= 1 ? bandTop : y;
}

int PageLayout::scanBands(LayoutState& s, int n, int step, int y)
{
    const int vh = s.viewport.height();
    s.firstVisiblePage = 0;
    int scanned = 0;
    for (int b = 1; b <= n; b += step) {
        const PageGeometry& g = s.pageGeometry[b - 1];
        // Set before the break below, so the last page may belong to a band that starts below the
        // viewport.
        s.lastVisiblePage = std::min(b + step - 1, n);
        ++scanned;
        if (s.firstVisiblePage == 0
            && ((g.bandTop <= y && y <= g.bandBottom) || (y < g.bandTop && g.bandBottom - y < vh)))
            s.firstVisiblePage = b;
        if (y + vh < g.bandTop)
            break;
    }
    return scanned;
}

void PageLayout::appendBackground(const LayoutState& s, const QRect& r, QVector<PaintRegion>& out)
{
    const QRect e(QPoint(0, 0), s.viewport);
    if (!r.intersected(e).isEmpty()) {
        PaintRegion region;
        region.rect = r;
        out.append(region);
    }
}

void PageLayout::appendPageRegion(const LayoutState& s, int page, QVector<PaintRegion>& out)
{
    const QRect e(QPoint(0, 0), s.viewport);
    const QRect rect = s.pageGeometry.value(page - 1).rect;
    const int sx = s.scroll.x(), sy = s.scroll.y();
    const QRect v = rect.translated(-sx, -sy).intersected(e);
    if (v.isEmpty())
        return;
    PaintRegion region;
    region.kind = PaintRegion::Page;
    region.page = page;
    region.width = rect.width();
    region.height = rect.height();
    region.x = rect.x() - sx;
    region.y = rect.y() - sy;
    region.clippedX = std::max(region.x, 0);
    region.clippedY = std::max(region.y, 0);
    // Turns the visible part back into page pixels: for a page at x 100 with a scroll of 150, v
    // starts at 0 and the part at page pixel 50, while region.x is -50 and clippedX 0.
    region.rect = QRect(sx + v.x() - rect.x(), sy + v.y() - rect.y(), v.width(), v.height());
    out.append(region);
}

void PageLayout::percentToPixels(const PageGeometry& g, double& x, double& y) const
{
    x = x * g.rect.width() / 100;
    y = y * g.rect.height() / 100;
}

int PageLayout::verticalTarget(const LayoutState& s, const PageGeometry& g, double y) const
{
    // Single and facing layouts: the offset, limited so the page's bottom is not passed.
    int v = int(g.bandTop + y);
    // With the band top at 1000, the page's bottom at 2000 and a viewport of 600, an offset of 700
    // is pulled back from 1700 to 1400. Where the pull would end above the band, the band top is
    // used.
    if (v + s.viewport.height() > g.rect.bottom())
        v = g.rect.bottom() - s.viewport.height();
    return std::max(v, g.bandTop);
}

void PageLayout::scrollToPage(LayoutState& s, LayoutHost& host, int page, double x, double y,
                              int direction, bool percent) const
{
    Q_UNUSED(direction)
    if (page < 1 || page > s.pageCount || page > s.pageGeometry.size())
        return;
    const PageGeometry& g = s.pageGeometry[page - 1];
    const int vw = s.viewport.width(), vh = s.viewport.height();
    int h = 0, v = g.bandTop;
    if (x != -1 || y != -1) {
        if (percent)
            percentToPixels(g, x, y);
        h = int(g.rect.left() + x);
        if (h + vw > g.rect.left() + g.rect.right())
            h = g.rect.left() + g.rect.right() - vw;
        h = std::max(h, 0);
        if (x == 0)
            h = 0;
        v = verticalTarget(s, g, y);
    }
    if (QPoint(h, v) != s.scroll) {
        // The target rectangle (h, v, vw, vh) must not end below the content.
        QRect target(h, v, vw, vh);
        const int contentHeight = m_contentSize.height();
        // moveBottom keeps the rectangle's height, so the whole target moves up and its top
        // remains the scroll position.
        if (s.verticalMaximum > 0 && target.bottom() > contentHeight)
            target.moveBottom(contentHeight);
        host.setVerticalScroll(target.top());
    }
    host.repaintViewport();
}
