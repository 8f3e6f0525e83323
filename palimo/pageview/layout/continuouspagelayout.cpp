/*
 * Stacks the pages in a single column, tracks which of them the viewport touches and lists the
 * regions to paint. computeZoom fills the page geometry that the other methods read, and
 * updateVisiblePages sets the page range that getPaintRegions walks. Painting changes nothing in
 * the state, so the range must be current before regions are requested.
 */
#include "pageview/layout/continuouspagelayout.h"

#include <algorithm>

void ContinuousPageLayout::computeZoom(LayoutState& s)
{
    if (s.pageCount == 0)
        return;
    const Pass p = beginPass(s, false);
    int height = 0;
    for (int page = 1; page <= s.pageCount; ++page) {
        const QSize px = pagePixels(s, page, p.d);
        PageGeometry& g = placePage(
            s, p, page, QRect((p.width - px.width()) / 2, height + p.mh, px.width(), px.height()),
            height);
        g.bandBottom = g.rect.y() + px.height() + p.mh; // reaches into the next page's band
        height += px.height() + p.mh;
    }
    endCentredPass(s, p, height);
}

void ContinuousPageLayout::updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld)
{
    Q_UNUSED(host)
    Q_UNUSED(yOld)
    const int n = std::min(s.pageCount, s.pageGeometry.size());
    if (n == 0)
        return;
    const int vh = s.viewport.height();
    const int scanned = scanBands(s, n, 1, y);
    if (s.firstVisiblePage == 0)
        s.firstVisiblePage = scanned;
    // Extends the range until the last page's band reaches the viewport bottom: with y 100 and vh
    // 600, a page whose band ends at 650 pulls in the next one.
    while (s.lastVisiblePage < n && y + vh > s.pageGeometry[s.lastVisiblePage - 1].bandBottom)
        ++s.lastVisiblePage;
    s.currentPage = s.firstVisiblePage;
    const QRect& first = s.pageGeometry[s.firstVisiblePage - 1].rect;
    if (first.y() - y <= 0 && s.firstVisiblePage < n && first.bottom() - y < vh / 2)
        s.currentPage = s.firstVisiblePage + 1; // the next page fills most of the viewport
}

void ContinuousPageLayout::getPaintRegions(const LayoutState& s, QVector<PaintRegion>& out) const
{
    if (s.firstVisiblePage < 1 || s.pageGeometry.isEmpty())
        return;
    const QRect e(QPoint(0, 0), s.viewport);
    const int sx = s.scroll.x(), sy = s.scroll.y();
    const int firstY = s.pageGeometry.value(s.firstVisiblePage - 1).rect.y();
    if (sy < firstY) {
        PaintRegion top;
        top.rect = QRect(0, 0, e.width(), firstY - sy);
        out.append(top);
    }
    const int last = std::min(s.lastVisiblePage, s.pageGeometry.size());
    for (int page = s.firstVisiblePage; page <= last; ++page) {
        const PageGeometry& g = s.pageGeometry[page - 1];
        const QRect& r = g.rect;
        // QRect::bottom() is the page's last pixel row, so the strip starts on the page. With a
        // margin of 10 it is 13 rows high and runs two rows into the next page, whose own region
        // is appended later.
        appendBackground(s, QRect(0, r.bottom() - sy, std::max(e.right() + 1, 0),
                                  std::max(g.bandBottom - r.bottom() + 2, 0)), out);
        appendBackground(s, QRect(0, r.y() - sy, std::max(r.x() - sx + 1, 0),
                                  std::max(r.bottom() - r.y() + 1, 0)), out);
        appendBackground(s, QRect(r.right() - sx, r.y() - sy, std::max(e.right() + sx - r.right() + 1, 0),
                                  std::max(r.bottom() - r.y() + 1, 0)), out);
        // appendPageRegion may add nothing; without this check the zoom would land on a background
        // region.
        const int before = out.size();
        appendPageRegion(s, page, out);
        if (out.size() > before)
            out.last().zoomFactor = g.zoomFactor;
    }
}

int ContinuousPageLayout::verticalTarget(const LayoutState& s, const PageGeometry& g, double y) const
{
    // A negative offset stops at the band top: with bandTop 100, y 25.7 gives 125 and y -5 gives
    // 100.
    Q_UNUSED(s)
    return std::max(int(g.bandTop + y), g.bandTop);
}
