// ContinuousPageLayout: pages stacked top to bottom; a stack lower than the viewport is centred.
// See PageLayout for the contract.
#pragma once

#include "pageview/layout/pagelayout.h"

class ContinuousPageLayout : public PageLayout {
public:
    void computeZoom(LayoutState& s) override;
    void updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld) override;
    void getPaintRegions(const LayoutState& s, QVector<PaintRegion>& out) const override;

protected:
    int verticalTarget(const LayoutState& s, const PageGeometry& g, double y) const override;
};
