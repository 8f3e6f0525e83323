// ConFacingPageLayout: spreads (1, 2), (3, 4), ... stacked top to bottom, pages top-aligned.
// START_LEFT is not used. Paint regions are those of FacingPageLayout. See PageLayout.
#pragma once

#include "pageview/layout/facingpagelayout.h"

class ConFacingPageLayout : public FacingPageLayout {
public:
    void computeZoom(LayoutState& s) override;
    void updateVisiblePages(LayoutState& s, LayoutHost& host, int y, int yOld) override;

protected:
    int verticalTarget(const LayoutState& s, const PageGeometry& g, double y) const override;
    void percentToPixels(const PageGeometry& g, double& x, double& y) const override;
};
