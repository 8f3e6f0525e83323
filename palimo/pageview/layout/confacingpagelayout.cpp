/*
 * Stacks two-page spreads into one continuous column and works out which pages a scroll position
 * shows. computeZoom has to run first, because updateVisiblePages reads the rectangles and bands
 * it writes into LayoutState. Scrolling here only updates the page range and the current page, and
 * the host is never asked to move or repaint.
 */
#include "pageview/layout/confacingpagelayout.h"

#include <algorithm>

void ConFacingPageLayout::computeZoom(LayoutState& s)
{
    if (s.pageCount == 0)
        return;
    const Pass p = beginPass(s, true);
    const int l = gap(s);
    const int spine = p.width / 2;
    int height = 0;
    for (int a = 1; a <= s.pageCount; a += 2) {
        const QSize pa = pagePixels(s, a, p.d);
        PageGeometry& left = placePage(
            s, p, a, QRect(spine - l / 2 - pa.width(), height + p.mh, pa.width(), pa.height()),
            height);
        left.slotLeft = left.rect.x() - p.mw;
        left.slotRight = spine;
        // With mh 10 and a left page 100 high at height 0, the band ends at 120. If that page is
        // the taller, the next spread starts at height 110, so the bands overlap by one margin.
        left.bandBottom = height + 2 * p.mh + pa.height();
        int spreadHeight = pa.height();
        if (a + 1 <= s.pageCount) {
            const QSize pb = pagePixels(s, a + 1, p.d);
            PageGeometry& right = placePage(
                s, p, a + 1, QRect(spine + l / 2, height + p.mh, pb.width(), pb.height()), height);
            right.slotLeft = spine;
            right.slotRight = spine + l / 2 + pb.width() + p.mw;
            right.bandBottom = height + 2 * p.mh + pb.height();
            spreadHeight = std::max(spreadHeight, pb.height());
        }
        height += p.mh + spreadHeight;
    }
    endCentredPass(s, p, height);
}

void ConFacingPageLayout::updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld)
{
    Q_UNUSED(host)
    Q_UNUSED(yOld)
    const int n = std::min(s.pageCount, s.pageGeometry.size());
    if (n == 0)
        return;
    const int vh = s.viewport.height();
    const int spreads = scanBands(s, n, 2, y); // a spread's band is its left page's
    if (s.firstVisiblePage == 0)
        s.firstVisiblePage = spreads > 1 ? 1 : 0;
    while (s.lastVisiblePage < n && y > s.pageGeometry[s.lastVisiblePage - 1].bandTop)
        ++s.lastVisiblePage;
    s.currentPage = s.firstVisiblePage;
    if (s.firstVisiblePage < 1)
        return;
    const int first = s.firstVisiblePage;
    // Pages 1 and 2 both give 3, so either side of a spread leads to the same next one.
    const int next = first + 1 + first % 2; // left page of the next spread
    const QRect& firstRect = s.pageGeometry[first - 1].rect;
    const QRect& pairRect = s.pageGeometry[std::min(first, n - 1)].rect;
    // With vh 600, the next spread becomes current once the pair page's bottom is less than 300
    // pixels below the viewport top.
    if (firstRect.y() - y <= 0 && next <= n && pairRect.bottom() - y < vh / 2)
        s.currentPage = next;
}

int ConFacingPageLayout::verticalTarget(const LayoutState& s, const PageGeometry& g, double y) const
{
    Q_UNUSED(s)
    Q_UNUSED(y)
    return g.bandTop;
}

void ConFacingPageLayout::percentToPixels(const PageGeometry& g, double& x, double& y) const
{
    Q_UNUSED(y)
    x = x * g.rect.width() / 100;
}
