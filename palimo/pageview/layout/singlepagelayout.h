// SinglePageLayout: one page at a time. Every page gets a band at least as tall as the
// viewport (a short page is centred in it); scrolling past a band's end flips to the next page
// and scrolling up into a page shows its end. See PageLayout for the contract.
#pragma once

#include "pageview/layout/pagelayout.h"

#include <algorithm>

class SinglePageLayout : public PageLayout {
public:
    void computeZoom(LayoutState& s) override;
    void updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld) override;
    void getPaintRegions(const LayoutState& s, QVector<PaintRegion>& out) const override;

protected:
    // Applies a snap or flip target, then makes the first visible page the current one.
    static void finishScan(LayoutState& s, LayoutHost& host, int y, bool hasTarget, int target);

    // Steps of the scan shared with the facing layout, whose spreads are bands too.

    // The scroll position that shows the end of band g: its bottom at the viewport's bottom,
    // but never above the band's top.
    static int bandEnd(const PageGeometry& g, int vh) { return std::max(g.bandBottom - vh, g.bandTop); }
    // One step of the bottom-up scan, at the band of page k + 1: when the scan position lies in
    // it (within a pixel of its top counts), that page becomes the first visible one, and if
    // the band's end comes into view from above the target shows that end. Returns whether the
    // scan stops here.
    static bool scanUpStep(LayoutState& s, int k, int y, bool& hasTarget, int& target);
    // The index of the first band from the top that holds the scan position, or -1.
    static int bandHolding(const LayoutState& s, int n, int y);
    // Scrolls to a snap or flip target unless the position is already there.
    static void applyTarget(LayoutHost& host, int y, bool hasTarget, int target);
};
