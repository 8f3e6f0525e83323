// The four page layouts over a LayoutState: zoom, page geometry, visible pages, paint regions
// and scrolling to a page. Numbers are worked out by hand at 72 dpi, where a page of w x h
// points is w x h pixels at 100 %.
#include "pageview/layout/confacingpagelayout.h"
#include "pageview/layout/continuouspagelayout.h"
#include "pageview/layout/facingpagelayout.h"
#include "pageview/layout/singlepagelayout.h"

#include <QRegion>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what a layout asks of its view.
struct RecordingHost : LayoutHost {
    std::vector<int> scrolls;
    int repaints = 0;
    void setVerticalScroll(int y) override { scrolls.push_back(y); }
    void repaintViewport() override { ++repaints; }
};

LayoutState pages(int count, QSize points, QSize viewport, int scaleMode = LayoutState::ActualSize)
{
    LayoutState s;
    s.dpi = 72;
    s.resetPages(count);
    for (QSize& size : s.pageSizes)
        size = points * 100;
    s.viewport = viewport;
    s.scaleMode = scaleMode;
    s.updateMaxPageSize();
    return s;
}

const QSize kA4(595, 842);

} // namespace

TEST(PageLayoutZoom, ScaleModesGiveTheirZoom)
{
    struct Case {
        int mode;
        int pageWidth; // points
        int zoomBefore;
        int zoom;
        int modeAfter;
    };
    // 96 dpi, maximum viewport width 1000: vw = 984, fit width = (984 - 20) / (w * 96 / 72).
    const Case cases[] = {
        {LayoutState::ActualSize, 595, 0, 100, LayoutState::ActualSize},
        {LayoutState::FitWidth, 595, 0, 122, LayoutState::FitWidth}, // 964 / 793.3 = 1.215
        {LayoutState::Automatic, 300, 0, 150, LayoutState::Automatic}, // 241 % capped at 150
        {LayoutState::Automatic, 595, 0, 122, LayoutState::FitWidth},
        {LayoutState::Custom, 595, 80, 80, LayoutState::Custom},
        {LayoutState::StoredPercent, 595, 175, 175, LayoutState::StoredPercent},
    };
    for (const Case& c : cases) {
        LayoutState s = pages(2, QSize(c.pageWidth, 842), QSize(984, 700), c.mode);
        s.dpi = 96;
        s.zoomPercent = c.zoomBefore;
        ContinuousPageLayout().computeZoom(s);
        EXPECT_EQ(s.zoomPercent, c.zoom) << "mode " << c.mode << " width " << c.pageWidth;
        EXPECT_EQ(s.scaleMode, c.modeAfter) << "mode " << c.mode;
    }
    LayoutState s = pages(1, kA4, QSize(800, 600), LayoutState::FitHeight);
    SinglePageLayout().computeZoom(s);
    EXPECT_EQ(s.zoomPercent, 69); // (600 - 20) / 842
}

TEST(PageLayoutZoom, ViewportSmallerThanItsMarginsKeepsAPositiveZoom)
{
    for (int mode : {LayoutState::FitWidth, LayoutState::FitHeight, LayoutState::Automatic}) {
        LayoutState s = pages(3, kA4, QSize(4, 6), mode);
        FacingPageLayout().computeZoom(s);
        EXPECT_EQ(s.zoomPercent, LayoutState::kMinimumZoom);
        for (const PageGeometry& g : s.pageGeometry)
            EXPECT_GT(g.rect.width(), 0);
    }
    LayoutState empty = pages(2, QSize(0, 0), QSize(800, 600), LayoutState::FitWidth);
    ContinuousPageLayout().computeZoom(empty); // pages the engine could not measure
    EXPECT_EQ(empty.zoomPercent, 100);
}

TEST(PageLayoutGeometry, SinglePageBands)
{
    SinglePageLayout layout;
    LayoutState s = pages(3, kA4, QSize(800, 600));
    layout.computeZoom(s);
    EXPECT_EQ(s.pageGeometry[0].rect, QRect(102, 10, 595, 842));
    EXPECT_EQ(s.pageGeometry[1].rect, QRect(102, 862, 595, 842));
    EXPECT_EQ(s.pageGeometry[2].bandTop, 1704);
    EXPECT_EQ(s.pageGeometry[2].bandBottom, 2556);
    EXPECT_EQ(layout.contentSize(), QSize(800, 2566));

    // A page shorter than the viewport is centred in a band of exactly vh pixels.
    LayoutState small = pages(2, QSize(400, 300), QSize(800, 600));
    layout.computeZoom(small);
    EXPECT_EQ(small.pageGeometry[0].rect, QRect(200, 155, 400, 300));
    EXPECT_EQ(small.pageGeometry[1].bandTop, 600);
    EXPECT_EQ(small.pageGeometry[1].bandBottom, 1200);
}

TEST(PageLayoutGeometry, ContinuousAtZoomsAndRotations)
{
    ContinuousPageLayout layout;
    LayoutState s = pages(3, kA4, QSize(800, 600));
    layout.computeZoom(s);
    EXPECT_EQ(s.pageGeometry[0].rect, QRect(102, 10, 595, 842));
    EXPECT_EQ(s.pageGeometry[0].bandBottom, 862);
    EXPECT_EQ(s.pageGeometry[2].rect, QRect(102, 1714, 595, 842));
    EXPECT_EQ(layout.contentSize(), QSize(800, 2566));

    s.scaleMode = LayoutState::Custom;
    s.zoomPercent = 200;
    layout.computeZoom(s);
    EXPECT_EQ(s.pageGeometry[1].rect, QRect(10, 1704, 1190, 1684));
    EXPECT_EQ(layout.contentSize().width(), 1210);
    EXPECT_FLOAT_EQ(s.pageGeometry[1].zoomFactor, 2.0f);

    // Rotated by 90 degrees (view) or by its own rotation, a page lies on its side.
    LayoutState r = pages(2, kA4, QSize(800, 600));
    r.rotation = 90;
    r.updateMaxPageSize();
    layout.computeZoom(r);
    EXPECT_EQ(r.maxPageWidth, 84200);
    EXPECT_EQ(r.pageGeometry[0].rect, QRect(10, 10, 842, 595));
    LayoutState own = pages(2, kA4, QSize(800, 600));
    own.pageRotations[1] = 270;
    own.updateMaxPageSize();
    layout.computeZoom(own);
    EXPECT_EQ(own.pageGeometry[0].rect.size(), QSize(595, 842));
    EXPECT_EQ(own.pageGeometry[1].rect.size(), QSize(842, 595));

    // A short stack is centred; every band ends at the viewport's bottom edge.
    LayoutState small = pages(3, QSize(100, 100), QSize(800, 600));
    layout.computeZoom(small);
    EXPECT_EQ(small.pageGeometry[0].rect.y(), 140);
    EXPECT_EQ(small.pageGeometry[2].rect.y(), 360);
    EXPECT_EQ(small.pageGeometry[1].bandTop, 240);
    for (const PageGeometry& g : small.pageGeometry)
        EXPECT_EQ(g.bandBottom, 599);
    EXPECT_EQ(layout.contentSize().height(), 600);
}

TEST(PageLayoutGeometry, FacingSpreads)
{
    FacingPageLayout layout;
    LayoutState s = pages(3, kA4, QSize(1400, 900));
    layout.computeZoom(s);
    const PageGeometry& left = s.pageGeometry[0];
    EXPECT_EQ(left.rect, QRect(100, 29, 595, 842));
    EXPECT_EQ(left.slotLeft, 90);
    EXPECT_EQ(left.slotRight, 700);
    EXPECT_EQ(left.bandBottom, 890);
    const PageGeometry& right = s.pageGeometry[1];
    EXPECT_EQ(right.rect, QRect(705, 29, 595, 842));
    EXPECT_EQ(right.slotRight, 1310);
    EXPECT_EQ(right.bandBottom, 880);
    EXPECT_EQ(s.pageGeometry[2].rect, QRect(100, 929, 595, 842));
    EXPECT_EQ(s.pageGeometry[2].slotRight, 1399); // a lone left page's slot reaches W - 1
    EXPECT_EQ(layout.contentSize(), QSize(1400, 1810));

    // START_LEFT off: page 1 alone right of the spine, spreads (2, 3), page 4 alone on the left.
    LayoutState off = pages(4, kA4, QSize(1400, 900));
    off.startLeft = false;
    layout.computeZoom(off);
    EXPECT_EQ(off.pageGeometry[0].rect, QRect(705, 29, 595, 842));
    EXPECT_EQ(off.pageGeometry[0].slotLeft, 695);
    EXPECT_EQ(off.pageGeometry[0].bandBottom, 900);
    EXPECT_EQ(off.pageGeometry[1].rect.topLeft(), QPoint(100, 929));
    EXPECT_EQ(off.pageGeometry[2].rect.topLeft(), QPoint(705, 929));
    EXPECT_EQ(off.pageGeometry[3].rect.topLeft(), QPoint(100, 1829));

    // Without the gap the pages touch at the spine.
    LayoutState noGap = pages(2, kA4, QSize(1400, 900));
    noGap.showGap = false;
    layout.computeZoom(noGap);
    EXPECT_EQ(noGap.pageGeometry[0].rect.right() + 1, noGap.pageGeometry[1].rect.left());
}

TEST(PageLayoutGeometry, ContinuousFacingSpreadsAreTopAligned)
{
    ConFacingPageLayout layout;
    LayoutState s = pages(3, kA4, QSize(1400, 900));
    s.pageSizes[1] = QSize(59500, 50000);
    s.startLeft = false; // not used by this layout
    layout.computeZoom(s);
    EXPECT_EQ(s.pageGeometry[0].rect, QRect(100, 10, 595, 842));
    EXPECT_EQ(s.pageGeometry[1].rect, QRect(705, 10, 595, 500));
    EXPECT_EQ(s.pageGeometry[1].bandBottom, 520);
    EXPECT_EQ(s.pageGeometry[2].rect, QRect(100, 862, 595, 842));
    EXPECT_EQ(s.pageGeometry[2].bandTop, 852);
    EXPECT_EQ(layout.contentSize(), QSize(1400, 1714));
}

TEST(PageLayoutVisible, SinglePageSnapsAndFlips)
{
    SinglePageLayout layout;
    LayoutState s = pages(3, kA4, QSize(800, 600)); // bands 0-852, 852-1704, 1704-2556
    layout.computeZoom(s);
    struct Case {
        int y, yOld, first;
        std::vector<int> scrolls;
    };
    const Case cases[] = {
        {0, 0, 1, {}},
        {100, 0, 1, {}},         // a wheel step inside the page: no snapping
        {300, 100, 2, {852}},    // the page's end passed: flip to the next page
        {2000, 1900, 3, {1956}}, // the last page stops at its end
        {800, 900, 1, {252}},    // up into the previous page shows its end
        {853, 0, 2, {}},         // one pixel below a band's top counts as the top
    };
    for (const Case& c : cases) {
        RecordingHost host;
        layout.updateVisiblePages(s, host, c.y, c.yOld);
        EXPECT_EQ(s.firstVisiblePage, c.first) << c.y;
        EXPECT_EQ(s.currentPage, c.first) << c.y;
        EXPECT_EQ(host.scrolls, c.scrolls) << c.y;
    }
}

TEST(PageLayoutVisible, ContinuousRange)
{
    ContinuousPageLayout layout;
    LayoutState s = pages(8, QSize(595, 200), QSize(800, 500)); // rect k at 10 + 210 (k - 1)
    layout.computeZoom(s);
    RecordingHost host;
    layout.updateVisiblePages(s, host, 0, 0);
    EXPECT_EQ(s.firstVisiblePage, 1);
    EXPECT_EQ(s.lastVisiblePage, 4); // the first page whose band starts below the viewport
    EXPECT_EQ(s.currentPage, 1);
    layout.updateVisiblePages(s, host, 431, 0);
    EXPECT_EQ(s.firstVisiblePage, 3);
    EXPECT_EQ(s.lastVisiblePage, 6);
    EXPECT_EQ(s.currentPage, 4); // page 3 shows less than half of the viewport
    layout.updateVisiblePages(s, host, 5000, 0);
    EXPECT_EQ(s.firstVisiblePage, 8);
    EXPECT_EQ(s.lastVisiblePage, 8);
    EXPECT_TRUE(host.scrolls.empty());
}

TEST(PageLayoutVisible, FacingScanUpReachesEverySpread)
{
    FacingPageLayout layout;
    for (bool startLeft : {true, false}) {
        for (int n : {4, 5}) {
            LayoutState s = pages(n, kA4, QSize(1400, 900)); // spreads 900 high
            s.startLeft = startLeft;
            layout.computeZoom(s);
            RecordingHost host;
            const int lastTop = s.pageGeometry[n - 1].bandTop;
            layout.updateVisiblePages(s, host, lastTop, lastTop + 100);
            const int lastLeft = startLeft ? (n % 2 ? n : n - 1) : (n % 2 ? n - 1 : n);
            EXPECT_EQ(s.firstVisiblePage, lastLeft) << startLeft << n;
            layout.updateVisiblePages(s, host, 0, 100); // up to the first spread
            EXPECT_EQ(s.firstVisiblePage, 1) << startLeft << n;
            EXPECT_EQ(s.currentPage, 1);
        }
    }
}

// At the top of each spread the spread's pages are the visible range and are painted, for
// even and odd page counts, with and without START_LEFT, in both facing layouts.
TEST(PageLayoutVisible, FacingLayoutsShowEveryPageOfTheSpread)
{
    struct Case {
        bool continuous;
        int n;
        bool startLeft;
        int at; // scrolled to the top of this page's spread
        int first, last;
        std::vector<int> painted;
    };
    const Case cases[] = {
        {false, 2, true, 1, 1, 2, {1, 2}},
        {false, 3, true, 3, 3, 3, {3}},
        {false, 4, true, 3, 3, 4, {3, 4}},
        {false, 2, false, 1, 1, 2, {1}}, // page 1 alone; page 2 waits below the viewport
        {false, 2, false, 2, 2, 2, {2}},
        {false, 4, false, 4, 4, 4, {4}},
        {false, 5, false, 4, 4, 5, {4, 5}},
        {true, 2, true, 1, 1, 2, {1, 2}},
        {true, 2, false, 1, 1, 2, {1, 2}}, // the continuous layout always starts left
        {true, 4, true, 3, 1, 4, {3, 4}}, // the band of (1, 2) reaches past page 1's end
    };
    for (const Case& c : cases) {
        FacingPageLayout facing;
        ConFacingPageLayout conFacing;
        PageLayout& layout = c.continuous ? static_cast<PageLayout&>(conFacing) : facing;
        LayoutState s = pages(c.n, kA4, QSize(1400, 900));
        s.startLeft = c.startLeft;
        layout.computeZoom(s);
        const int y = s.pageGeometry[c.at - 1].bandTop;
        s.scroll = QPoint(0, y);
        RecordingHost host;
        layout.updateVisiblePages(s, host, y, y);
        const std::string name = std::string(c.continuous ? "continuous " : "") + "n " +
            std::to_string(c.n) + (c.startLeft ? " left" : " right") + " at " + std::to_string(c.at);
        EXPECT_EQ(s.firstVisiblePage, c.first) << name;
        EXPECT_EQ(s.lastVisiblePage, c.last) << name;
        QVector<PaintRegion> regions;
        layout.getPaintRegions(s, regions);
        std::vector<int> painted;
        for (const PaintRegion& r : regions) {
            if (r.kind == PaintRegion::Page)
                painted.push_back(r.page);
        }
        EXPECT_EQ(painted, c.painted) << name;
    }
}

TEST(PageLayoutVisible, ContinuousFacingRange)
{
    ConFacingPageLayout layout;
    LayoutState s = pages(5, kA4, QSize(1400, 900)); // spreads at 0, 852, 1704
    layout.computeZoom(s);
    RecordingHost host;
    layout.updateVisiblePages(s, host, 0, 0);
    EXPECT_EQ(s.firstVisiblePage, 1);
    EXPECT_EQ(s.lastVisiblePage, 5); // the scan stops at the first spread below the viewport
    EXPECT_EQ(s.currentPage, 1);
    layout.updateVisiblePages(s, host, 500, 0); // spread (1, 2) ends 362 px into the viewport
    EXPECT_EQ(s.currentPage, 3);
}

TEST(PageLayoutPaint, RegionsOfTheVisiblePages)
{
    ContinuousPageLayout layout;
    LayoutState s = pages(3, kA4, QSize(800, 600));
    layout.computeZoom(s);
    RecordingHost host;
    s.scroll = QPoint(0, 400);
    layout.updateVisiblePages(s, host, 400, 400);
    QVector<PaintRegion> regions;
    layout.getPaintRegions(s, regions);
    std::vector<PaintRegion> pagesOnly;
    for (const PaintRegion& r : regions) {
        if (r.kind == PaintRegion::Page)
            pagesOnly.push_back(r);
    }
    ASSERT_EQ(pagesOnly.size(), 2u);
    EXPECT_EQ(pagesOnly[0].page, 1);
    EXPECT_EQ(pagesOnly[0].rect, QRect(0, 390, 595, 452)); // the lower part of page 1
    EXPECT_EQ(pagesOnly[0].x, 102);
    EXPECT_EQ(pagesOnly[0].y, -390);
    EXPECT_EQ(pagesOnly[0].clippedY, 0);
    EXPECT_FLOAT_EQ(pagesOnly[0].zoomFactor, 1.0f);
    EXPECT_EQ(pagesOnly[1].page, 2);
    EXPECT_EQ(pagesOnly[1].y, 462);
    EXPECT_EQ(pagesOnly[1].rect, QRect(0, 0, 595, 138));
    // Every pixel of the viewport outside the pages is covered by a background region.
    QRegion covered;
    for (const PaintRegion& r : regions)
        covered += r.kind == PaintRegion::Page ? QRect(r.clippedX, r.clippedY, r.rect.width(), r.rect.height()) : r.rect;
    EXPECT_TRUE((QRegion(QRect(QPoint(0, 0), s.viewport)) - covered).isEmpty());

    FacingPageLayout facing;
    LayoutState f = pages(4, kA4, QSize(1400, 900));
    facing.computeZoom(f);
    facing.updateVisiblePages(f, host, 0, 0);
    regions.clear();
    facing.getPaintRegions(f, regions);
    int pageRegions = 0;
    for (const PaintRegion& r : regions)
        pageRegions += r.kind == PaintRegion::Page ? 1 : 0;
    EXPECT_EQ(pageRegions, 2);
    EXPECT_EQ(f.lastVisiblePage, 2);
}

TEST(PageLayoutScroll, ScrollToPageTargets)
{
    struct Case {
        const char* name;
        PageLayout* layout;
        double x, y;
        bool percent;
        int target;
    };
    SinglePageLayout single;
    ContinuousPageLayout continuous;
    ConFacingPageLayout conFacing;
    const Case cases[] = {
        {"single start", &single, -1, -1, false, 852},
        {"single middle, kept above the page end", &single, 0, 50, true, 1103},
        {"continuous start", &continuous, -1, -1, false, 852},
        {"continuous offset", &continuous, 0, 100, false, 952},
        {"continuous facing ignores y", &conFacing, 0, 50, true, 0},
    };
    for (const Case& c : cases) {
        LayoutState s = pages(3, kA4, QSize(800, 600));
        c.layout->computeZoom(s);
        s.scroll = QPoint(0, 1);
        RecordingHost host;
        c.layout->scrollToPage(s, host, 2, c.x, c.y, 0, c.percent);
        EXPECT_EQ(host.scrolls, std::vector<int>{c.target}) << c.name;
        EXPECT_EQ(host.repaints, 1) << c.name;
    }
    LayoutState s = pages(3, kA4, QSize(800, 600));
    continuous.computeZoom(s);
    RecordingHost host;
    continuous.scrollToPage(s, host, 4, -1, -1, 0, false); // no such page
    continuous.scrollToPage(s, host, 1, -1, -1, 0, false); // already there
    EXPECT_TRUE(host.scrolls.empty());
}

TEST(PageLayoutPaint, RegionsCoverTheWholeViewport)
{
    SinglePageLayout single;
    ContinuousPageLayout continuous;
    FacingPageLayout facing;
    ConFacingPageLayout conFacing;
    PageLayout* layouts[] = {&single, &continuous, &facing, &conFacing};
    for (int index = 0; index < 4; ++index) {
        PageLayout* layout = layouts[index];
        for (const QSize viewport : {QSize(800, 600), QSize(1600, 900), QSize(300, 2000)}) {
            LayoutState s = pages(7, kA4, viewport);
            s.pageSizes[2] = QSize(84200, 59500); // one landscape page
            s.updateMaxPageSize();
            layout->computeZoom(s);
            for (QPoint scroll : {QPoint(0, 0), QPoint(0, 5), QPoint(0, 400), QPoint(100, 1500),
                                  QPoint(0, 3000)}) {
                const int y = scroll.y();
                RecordingHost host;
                s.scroll = scroll;
                layout->updateVisiblePages(s, host, y, y);
                if (!host.scrolls.empty())
                    continue; // the layout moves elsewhere first
                QVector<PaintRegion> regions;
                layout->getPaintRegions(s, regions);
                QRegion covered;
                for (const PaintRegion& r : regions)
                    covered += r.kind == PaintRegion::Page
                        ? QRect(r.clippedX, r.clippedY, r.rect.width(), r.rect.height())
                        : r.rect.normalized();
                const QRegion missing = QRegion(QRect(QPoint(0, 0), viewport)) - covered;
                EXPECT_TRUE(missing.isEmpty())
                    << "layout " << index << " viewport " << viewport.width()
                    << "x" << viewport.height() << " scroll " << scroll.x() << "," << y << " missing "
                    << missing.boundingRect().x() << "," << missing.boundingRect().y() << " "
                    << missing.boundingRect().width() << "x" << missing.boundingRect().height();
            }
        }
    }
}
