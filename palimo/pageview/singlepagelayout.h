// SinglePageLayout: one page at a time. Every page gets a band at least as tall as the
// viewport (a short page is centred in it); scrolling past a band's end flips to the next page
// and scrolling up into a page shows its end. See PageLayout for the contract.
#pragma once

#include "pagelayout.h"

class SinglePageLayout : public PageLayout {
public:
    void computeZoom(LayoutState& s) override;
    void updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld) override;
    void getPaintRegions(const LayoutState& s, QVector<PaintRegion>& out) const override;

protected:
    // Applies a snap or flip target, then makes the first visible page the current one.
    static void finishScan(LayoutState& s, LayoutHost& host, int y, bool hasTarget, int target);
};
