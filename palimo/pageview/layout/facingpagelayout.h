// FacingPageLayout: two pages side by side, one spread at a time. With START_LEFT off page 1
// stands alone right of the spine. SHOW_GAP puts a margin between the two pages. See PageLayout
// for the contract; getPaintRegions is shared with ConFacingPageLayout.
#pragma once

#include "pageview/layout/singlepagelayout.h"

class FacingPageLayout : public SinglePageLayout {
public:
    void computeZoom(LayoutState& s) override;
    void updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld) override;
    void getPaintRegions(const LayoutState& s, QVector<PaintRegion>& out) const override;

protected:
    static int gap(const LayoutState& s) { return s.showGap ? s.pageMargin.width() : 0; }

private:
    // One spread of the pass; b is 0 for a spread with only a left page.
    void placeSpread(LayoutState& s, const Pass& p, int a, int b, int& height) const;
    void placeLoneFirstPage(LayoutState& s, const Pass& p, int& height) const;
    static int spreadMargin(const Pass& p, int hmax);
    static int scanUpStart(const LayoutState& s, int n);
};
