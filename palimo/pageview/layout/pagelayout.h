// PageLayout: the base of the four page layouts. A layout computes the zoom, the content size
// and every page's geometry (computeZoom), decides which pages are visible for a scroll position
// (updateVisiblePages, which may snap or flip the scroll position), lists what a paint has to
// fill or draw (getPaintRegions) and scrolls a page into view (scrollToPage).
//
// Layouts keep only their content size; everything else lives in the LayoutState they are
// given. GUI thread only; nothing throws. Nothing happens for a document without pages.
#pragma once

#include "pageview/layout/layoutstate.h"
#include "pageview/layout/paintregion.h"

#include <QVector>

class PageLayout {
public:
    virtual ~PageLayout() = default;

    virtual void computeZoom(LayoutState& s) = 0;
    // y: the new vertical scroll position; yOld: the previous one (continuous layouts use y only).
    virtual void updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld) = 0;
    // Appends the regions of the viewport (0, 0, viewport size) at the state's scroll position.
    virtual void getPaintRegions(const LayoutState& s, QVector<PaintRegion>& out) const = 0;
    // x, y: offsets into the page (pixels, or percent of the page size when percent is set);
    // -1, -1 means the page's start. direction is not used by the layouts.
    void scrollToPage(LayoutState& s, LayoutHost& host, int page, double x, double y,
                      int direction, bool percent) const;

    QSize contentSize() const { return m_contentSize; }

    // x + 0.5 truncated, raising halves also below zero.
    static int nearest(double x);
    // Pixels of a page-unit length at effective dots per inch d.
    static int pixels(int units, double d);

protected:
    // Common first steps of a layout pass.
    struct Pass {
        int vw = 0, vh = 0, mw = 0, mh = 0;
        int zoom = 0;
        double d = 0; // effective dots per inch
        int width = 0; // content width W
    };
    // Zoom from the scale mode, content width; facing layouts fit two pages and the gaps.
    // Makes room for every page's geometry.
    Pass beginPass(LayoutState& s, bool facing) const;
    // Starts a page's record of this pass afresh: its rectangle, the pass's zoom and the top of
    // its band; the layout fills in the rest.
    static PageGeometry& placePage(LayoutState& s, const Pass& p, int page, const QRect& rect,
                                   int bandTop);
    // Displayed pixel size of a page (width and height swapped for 90 and 270 degrees).
    static QSize pagePixels(const LayoutState& s, int page, double d);
    // Moves every page down by (vh - H) / 2 when the content is lower than the viewport; bandBottoms
    // become vh - 1 and H becomes vh.
    static void centreVertically(LayoutState& s, int& height, int vh);
    // Last step of the layouts whose content is centred when lower than the viewport: the
    // bottom margin below the pages at height, the centring, the content size.
    void endCentredPass(LayoutState& s, const Pass& p, int height);
    // The vertical scroll target of scrollToPage for a page at offset y (already in pixels).
    virtual int verticalTarget(const LayoutState& s, const PageGeometry& g, double y) const;
    // Percent conversion of x and y (the continuous-facing layout converts x only).
    virtual void percentToPixels(const PageGeometry& g, double& x, double& y) const;
    // Background and page regions shared by every layout.
    static void appendPageRegion(const LayoutState& s, int page, QVector<PaintRegion>& out);
    static void appendBackground(const LayoutState& s, const QRect& r, QVector<PaintRegion>& out);
    // A scan position within one pixel of a band's top counts as that top.
    static int snap(int y, int bandTop);
    // The top-down scan of the continuous layouts over the bands of pages 1, 1 + step, ...:
    // firstVisiblePage becomes the first band's page whose band holds y or ends less than a
    // viewport below it (0 when none does), lastVisiblePage the last page of the last band
    // scanned. The scan ends after the first band starting below the viewport. n is the number
    // of pages with geometry. Returns the number of bands scanned.
    static int scanBands(LayoutState& s, int n, int step, int y);

    QSize m_contentSize;

private:
    double scaleFactor(LayoutState& s, bool facing, int vw, int vh) const;
};
