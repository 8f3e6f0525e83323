/*
 * Shows one two-page spread at a time and flips to another when scrolling leaves the current one.
 * computeZoom places the spreads down the content area, giving each a margin that centres it when
 * it is lower than the viewport. updateVisiblePages then picks the spread for a scroll position,
 * may ask the host to scroll to a target, and records the page range that getPaintRegions turns
 * into backgrounds and pages. Both scrolling and painting depend on the geometry of the latest
 * layout pass.
 */
#include "pageview/layout/facingpagelayout.h"

#include <algorithm>

int FacingPageLayout::spreadMargin(const Pass& p, int hmax)
{
    // With vh 600 and mh 10, a spread 400 high gets margins of 100 and so fills exactly one
    // viewport; one 590 high does not fit between the minimum margins and gets 10.
    return hmax < p.vh - 2 * p.mh ? nearest((p.vh - hmax) * 0.5) : p.mh;
}

void FacingPageLayout::placeSpread(LayoutState& s, const Pass& p, int a, int b, int& height) const
{
    const int l = gap(s);
    const int spine = p.width / 2;
    const QSize pa = pagePixels(s, a, p.d);
    const QSize pb = b ? pagePixels(s, b, p.d) : pa;
    const int hmax = std::max(pa.height(), pb.height());
    int m = spreadMargin(p, hmax);
    const int oldHeight = height;

    const int x = spine - l / 2 - pa.width();
    // The shorter page is centred against the taller one: m 20, hmax 500 and a page 400 high give
    // an offset of 70, leaving 70 below it as well.
    const int ya = pa.height() == hmax ? m : nearest((2 * m + hmax - pa.height()) * 0.5);
    PageGeometry& left =
        placePage(s, p, a, QRect(x, height + ya, pa.width(), pa.height()), oldHeight);
    left.slotLeft = x - p.mw;
    left.slotRight = spine;
    height += hmax + 2 * m;
    left.bandBottom = height - p.mh;

    if (!b) {
        // With width 800, gap 10 and a page 300 wide, x is 95 and the sum is 394 + 95 + 300 + 10 =
        // 799.
        left.slotRight = left.rect.right() + x + pa.width() + l; // W - 1 for the centred page
        return;
    }
    // Changing m is harmless here because height has already advanced by the spread's full extent.
    // Integer division drops a half pixel.
    if (pb.height() != hmax)
        m = (2 * m + hmax - pb.height()) / 2;
    PageGeometry& right =
        placePage(s, p, b, QRect(spine + l / 2, oldHeight + m, pb.width(), pb.height()), oldHeight);
    right.slotLeft = spine;
    right.slotRight = spine + l / 2 + pb.width() + p.mw;
    right.bandBottom = height - 2 * p.mh;
}

void FacingPageLayout::placeLoneFirstPage(LayoutState& s, const Pass& p, int& height) const
{
    const int l = gap(s);
    const QSize pa = pagePixels(s, 1, p.d);
    // Page 2 counts towards the margin although it belongs to the next spread, so a shorter page 1
    // is centred within the height of the taller page.
    const int hmax = s.pageCount >= 2 ? std::max(pa.height(), pagePixels(s, 2, p.d).height())
                                      : pa.height();
    const int m = spreadMargin(p, hmax);
    const int ya = pa.height() == hmax ? m : nearest((2 * m + hmax - pa.height()) * 0.5);
    PageGeometry& g =
        placePage(s, p, 1, QRect(p.width / 2 + l / 2, height + ya, pa.width(), pa.height()), height);
    g.slotLeft = p.width / 2 - l / 2;
    g.slotRight = g.rect.right();
    height += hmax + 2 * m;
    g.bandBottom = height;
}

void FacingPageLayout::computeZoom(LayoutState& s)
{
    if (s.pageCount == 0)
        return;
    const Pass p = beginPass(s, true);
    int height = 0;
    int a = 1;
    if (!s.startLeft) {
        placeLoneFirstPage(s, p, height);
        a = 2;
    }
    for (; a <= s.pageCount; a += 2)
        placeSpread(s, p, a, a + 1 <= s.pageCount ? a + 1 : 0, height);
    endCentredPass(s, p, height);
}

int FacingPageLayout::scanUpStart(const LayoutState& s, int n)
{
    if (n <= 1)
        return 0;
    // The left page of the last spread: spreads start at odd pages with START_LEFT, else at even.
    const bool lastIsLeft = s.startLeft ? (n % 2 == 1) : (n % 2 == 0);
    // The result is a zero-based index. Five pages give 4 with startLeft, as page 5 stands alone,
    // and 3 without it, as pages 4 and 5 form the last spread.
    return lastIsLeft ? n - 1 : n - 2;
}

void FacingPageLayout::updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld)
{
    const int n = std::min(s.pageCount, s.pageGeometry.size());
    const int vh = s.viewport.height();
    bool hasTarget = false;
    int target = 0;
    if (y < yOld) {
        // Left pages of the spreads from the last one up; with START_LEFT off the lone first
        // page is a spread of its own, which the step of two would skip.
        for (int k = scanUpStart(s, n); k >= 0; k = (k >= 2 || k == 0) ? k - 2 : 0) {
            // Without startLeft the index runs 3, 1, 0; with it, 4, 2, 0. From 0 the step goes
            // negative and ends the loop.
            if (scanUpStep(s, k, y, hasTarget, target))
                break;
        }
    } else if (const int k = bandHolding(s, n, y); k >= 0) {
        const PageGeometry& g = s.pageGeometry[k];
        const int ys = snap(y, g.bandTop);
        // The spread stays while its top is aligned or the viewport bottom is still inside its
        // band: with vh 600 and bandBottom 990, ys 300 stays but ys 400 does not, unless it equals
        // bandTop.
        if (ys == g.bandTop || ys + vh < g.bandBottom) {
            s.firstVisiblePage = k + 1;
        } else if (k + 2 < n && y != yOld) { // flip to the next spread
            // k is zero-based and pages are one-based, so k 0 leads to page 3, whose geometry is
            // at index 2.
            s.firstVisiblePage = k + 3;
            hasTarget = true;
            target = s.pageGeometry[k + 2].bandTop;
        } else {
            s.firstVisiblePage = k + 1;
            if (k + 2 == n) {
                target = s.pageGeometry[k + 1].bandTop;
                hasTarget = target >= y;
            } else {
                hasTarget = true;
                target = bandEnd(g, vh);
            }
        }
    }
    // Scrolling through the host can re-enter the layout, so the code below reads the page range
    // from s again instead of relying on values computed above.
    applyTarget(host, y, hasTarget, target);
    // The spread's right page, unless the spread is a lone last page: the last spread of an
    // even document (both pages of a two-page one) has two.
    if (n == 1 || (!s.startLeft && s.firstVisiblePage == 0))
        s.lastVisiblePage = s.currentPage;
    else
        s.lastVisiblePage = s.firstVisiblePage >= n ? s.firstVisiblePage : s.firstVisiblePage + 1;
    // A scroll within the same spread requests no repaint here; only a change of current page
    // does.
    if (s.firstVisiblePage != s.currentPage) {
        s.currentPage = s.firstVisiblePage;
        host.repaintViewport();
    }
}

void FacingPageLayout::getPaintRegions(const LayoutState& s, QVector<PaintRegion>& out) const
{
    const int geometryCount = s.pageGeometry.size();
    if (s.firstVisiblePage < 1 || s.firstVisiblePage > geometryCount)
        return;
    const QRect e(QPoint(0, 0), s.viewport);
    const int sx = s.scroll.x(), sy = s.scroll.y();
    const PageGeometry& a = s.pageGeometry[s.firstVisiblePage - 1];
    const int last = std::min(s.lastVisiblePage, geometryCount);
    if (last > 0) {
        const PageGeometry& z = s.pageGeometry[last - 1];
        appendBackground(s, QRect(a.rect.left(), 0, a.rect.right(), a.rect.top() - sy).translated(-sx, 0), out);
        appendBackground(s, QRect(a.rect.left(), a.rect.bottom(), a.rect.right(), a.bandBottom + 1).translated(-sx, -sy), out);
        appendBackground(s, QRect(0, 0, a.rect.left(), e.height()).translated(-sx, 0), out);
        // Without a gap the two pages meet at the spine, leaving nothing to fill between them.
        if (s.showGap)
            appendBackground(s, QRect(a.rect.right(), 0, z.rect.left(), e.height()).translated(-sx, 0), out);
        appendBackground(s, QRect(z.rect.right(), 0, z.slotRight + 1, e.height()).translated(-sx, 0), out);
        appendBackground(s, QRect(z.rect.left(), 0, z.rect.right(), z.rect.top() - sy).translated(-sx, 0), out);
        appendBackground(s, QRect(z.rect.left(), z.rect.bottom(), z.rect.right(), z.bandBottom + 1).translated(-sx, -sy), out);
    } else {
        if (sy < a.rect.top())
            appendBackground(s, QRect(0, 0, a.slotRight, a.rect.top() - sy), out);
        appendBackground(s, QRect(0, a.rect.top() + a.rect.height() - sy, e.width(), e.height()), out);
        appendBackground(s, QRect(0, 0, a.rect.left(), e.height()).translated(-sx, 0), out);
        appendBackground(s, QRect(a.rect.right() - sx, 0, e.width(), e.height()), out);
    }
    // Page regions are appended after the backgrounds, whose strips overlap the pages. If no last
    // page is set, only the first visible page is added.
    const int to = last > 0 ? last : s.firstVisiblePage;
    for (int page = s.firstVisiblePage; page <= to; ++page)
        appendPageRegion(s, page, out);
}
