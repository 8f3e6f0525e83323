/*
 * Stacks the pages in bands and keeps one of them current. computeZoom must run first, because
 * scanning and painting read its bands. A scroll downwards looks for the band from the top and may
 * flip to the next page; a scroll upwards looks from the bottom and may move to a band's end. Both
 * directions finish in finishScan, which scrolls the host and updates the current page that
 * getPaintRegions lists.
 */
#include "pageview/layout/singlepagelayout.h"

#include <algorithm>

void SinglePageLayout::computeZoom(LayoutState& s)
{
    if (s.pageCount == 0)
        return;
    const Pass p = beginPass(s, false);
    int height = 0;
    for (int page = 1; page <= s.pageCount; ++page) {
        const QSize px = pagePixels(s, page, p.d);
        const int a = px.height() + p.mh;
        // With a viewport of 800, a margin of 10 and a page 600 high, b is 95: the page starts 105
        // below the band top, leaves 95 under it, and the band is 800 tall.
        const int b = a < p.vh ? (p.vh - px.height() - p.mh) / 2 : 0;
        PageGeometry& g = placePage(
            s, p, page,
            QRect((p.width - px.width()) / 2, height + b + p.mh, px.width(), px.height()), height);
        height += b > 0 ? p.vh : a;
        g.bandBottom = height;
    }
    height += p.mh;
    m_contentSize = QSize(p.width, height);
}

bool SinglePageLayout::scanUpStep(LayoutState& s, int k, int y, bool& hasTarget, int& target)
{
    const PageGeometry& g = s.pageGeometry[k];
    const int ys = snap(y, g.bandTop);
    if (ys < g.bandTop)
        return false;
    s.firstVisiblePage = k + 1;
    const int vh = s.viewport.height();
    if (ys + vh > g.bandBottom) { // the page's end comes into view from above
        hasTarget = true;
        target = bandEnd(g, vh);
    }
    return true;
}

int SinglePageLayout::bandHolding(const LayoutState& s, int n, int y)
{
    for (int k = 0; k < n; ++k) {
        const PageGeometry& g = s.pageGeometry[k];
        const int ys = snap(y, g.bandTop);
        // The bottom is exclusive because it equals the next band's top, so a position exactly
        // there belongs to the next page.
        if (ys >= g.bandTop && ys < g.bandBottom)
            return k;
    }
    return -1;
}

void SinglePageLayout::applyTarget(LayoutHost& host, int y, bool hasTarget, int target)
{
    if (hasTarget && target != y)
        host.setVerticalScroll(target);
}

void SinglePageLayout::finishScan(LayoutState& s, LayoutHost& host, int y, bool hasTarget,
                                  int target)
{
    applyTarget(host, y, hasTarget, target);
    if (s.firstVisiblePage != s.currentPage) {
        s.lastVisiblePage = s.firstVisiblePage;
        s.currentPage = s.firstVisiblePage;
        host.repaintViewport();
    }
}

void SinglePageLayout::updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld)
{
    const int n = std::min(s.pageCount, s.pageGeometry.size());
    const int vh = s.viewport.height();
    bool hasTarget = false;
    int target = 0;
    if (y < yOld) {
        for (int k = n - 1; k >= 0; --k) {
            if (scanUpStep(s, k, y, hasTarget, target))
                break;
        }
    } else if (const int k = bandHolding(s, n, y); k >= 0) {
        const PageGeometry& g = s.pageGeometry[k];
        const int ys = snap(y, g.bandTop);
        // For a band from 0 to 1066 and a viewport of 800, y 200 stays on the page. At y 300 the
        // view would pass the end: moving down flips to 1066, but an unchanged position, or the
        // last page, settles at 266.
        if (ys + vh <= g.bandBottom) {
            s.firstVisiblePage = k + 1;
        } else if (k + 1 < n && y != yOld) { // flip to the next page
            s.firstVisiblePage = k + 2;
            hasTarget = true;
            target = s.pageGeometry[k + 1].bandTop;
        } else {
            s.firstVisiblePage = k + 1;
            hasTarget = true;
            target = bandEnd(g, vh);
        }
    }
    finishScan(s, host, y, hasTarget, target);
}

void SinglePageLayout::getPaintRegions(const LayoutState& s, QVector<PaintRegion>& out) const
{
    if (s.currentPage < 1 || s.currentPage > s.pageGeometry.size())
        return;
    const QRect e(QPoint(0, 0), s.viewport);
    const int sx = s.scroll.x(), sy = s.scroll.y();
    const PageGeometry& g = s.pageGeometry[s.currentPage - 1];
    const int f = sy - g.rect.top();
    // Above, below, left of and right of the page, each reaching the viewport's edges.
    appendBackground(s, QRect(g.rect.left(), 0, g.rect.right(), g.rect.top() - sy).translated(-sx, 0), out);
    // height - f is the first viewport row under the page: a page 1056 high with 300 rows scrolled
    // past has this strip start at 756.
    appendBackground(s, QRect(0, g.rect.height() - f, e.width(), e.height()), out);
    appendBackground(s, QRect(0, 0, g.rect.left(), e.height()).translated(-sx, 0), out);
    appendBackground(s, QRect(g.rect.right() - sx, 0, e.width(), e.height()), out);
    appendPageRegion(s, s.currentPage, out);
}
