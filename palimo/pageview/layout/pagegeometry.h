// PageGeometry: where one page sits in the page view's content area (content pixels, after
// rotation). One record per page, index = page - 1, written by the current layout.
#pragma once

#include <QRect>

struct PageGeometry {
    QRect rect;          // the page's rectangle
    int bandTop = 0;     // scrolling to the page goes here
    int bandBottom = 0;  // bottom of the page's band
    int slotLeft = 0;    // facing layouts: the page's slot; 0 elsewhere
    int slotRight = 0;
    float zoomFactor = 0; // zoom percent / 100 of the layout pass that placed the page
};
