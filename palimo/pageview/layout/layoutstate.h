// LayoutState: the page view's pages, zoom and visible range, the input and output of the four
// page layouts. The page view owns one and keeps viewport and scroll in step before every layout
// call; tests build one directly. Plain data of the GUI thread; no locking.
//
// Units: page sizes are 1/7200 inch. A length u is u x dpi x zoom / 100 / 7200 pixels.
#pragma once

#include "pageview/layout/pagegeometry.h"

#include <QMap>
#include <QPoint>
#include <QSize>
#include <QVector>

// Side effects a layout asks of its view. setVerticalScroll may re-enter the layout through the
// view's scroll handler, as moving the real scroll bar does.
class LayoutHost {
public:
    virtual ~LayoutHost() = default;
    virtual void setVerticalScroll(int y) = 0;
    virtual void repaintViewport() = 0;
};

struct LayoutState {
    // Scale modes of scaleMode.
    enum ScaleMode { Custom = 0, ActualSize = 1, FitWidth = 2, FitHeight = 4, Automatic = 7,
                     StoredPercent = 8 };
    // The smallest zoom a layout pass sets; a viewport smaller than its margins would otherwise
    // give a zoom of 0 or below.
    static constexpr int kMinimumZoom = 10;
    // Size of a page the engine has not measured yet.
    static constexpr int kPlaceholderWidth = 60000;
    static constexpr int kPlaceholderHeight = 80000;

    int pageCount = 0;
    QVector<QSize> pageSizes;           // page units, index = page - 1
    QVector<PageGeometry> pageGeometry; // index = page - 1
    QMap<int, int> pageRotations;       // a page's own rotation, keyed by page - 1
    int rotation = 0;                   // view rotation, degrees
    int maxPageWidth = 0;               // widest and tallest page after rotation, page units
    int maxPageHeight = 0;
    QSize pageMargin{10, 10};
    int dpi = 96;
    int zoomPercent = 0; // 0: not computed yet
    int scaleMode = FitWidth;
    int firstVisiblePage = 0; // 1-based; 0 = none
    int lastVisiblePage = 0;
    int currentPage = 0;
    bool showGap = true;   // DOUBLEPAGE/SHOW_GAP
    bool startLeft = true; // DOUBLEPAGE/START_LEFT

    // Kept in step by the view before each layout call.
    QSize viewport;          // the viewport rectangle: vw x vh
    QPoint scroll;           // horizontal and vertical scroll positions
    int verticalMaximum = 0; // vertical scroll bar maximum

    // Displayed rotation of a page: its own plus the view's, in 0..359.
    int pageRotation(int page) const;
    // maxPageWidth and maxPageHeight from pageSizes with rotation applied.
    void updateMaxPageSize();
    // pageSizes filled with placeholders for count pages; geometry emptied.
    void resetPages(int count);
};
