// The page views follow the dpi of the screen the window stands on: when the screen's dpi
// changes (a window moved to another screen, or the desktop's scale changed), the open
// document's views take the new dpi and lay their pages out for it.
#include "documentwindowfixture.h"

#include <QScreen>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

class ScreenDpi : public DocumentWindowTest {
protected:
    void TearDown() override {
        if (screen && original > 0)
            setScreenDpi(original);
        DocumentWindowTest::TearDown();
    }
    // The window system reports a new logical dpi for the window's screen.
    void setScreenDpi(qreal dpi) {
        QWindowSystemInterface::handleScreenLogicalDotsPerInchChange(screen, dpi, dpi);
        QWindowSystemInterface::flushWindowSystemEvents();
    }

    QScreen* screen = nullptr;
    qreal original = 0;
};

TEST_F(ScreenDpi, ViewsTakeTheNewDpiOfTheirScreenAndLayOutAgain) {
    PageRender* view = open(makePdf("dpi.pdf", 2));
    ASSERT_TRUE(view);
    ASSERT_TRUE(window->windowHandle());
    screen = window->windowHandle()->screen();
    ASSERT_TRUE(screen);
    original = screen->logicalDotsPerInch();
    ASSERT_EQ(view->screenDpi(), int(original));
    // A fixed zoom, so the page's size on screen follows the dpi alone.
    ASSERT_TRUE(view->setZoomPercent(100) || view->zoomPercent() == 100);
    const int before = view->getPageRect(0).width();

    const qreal doubled = original * 2;
    setScreenDpi(doubled);
    ASSERT_EQ(int(screen->logicalDotsPerInch()), int(doubled)) << "the screen kept its dpi";
    EXPECT_TRUE(testsupport::waitFor([&] { return view->screenDpi() == int(doubled); }))
        << "the view kept " << view->screenDpi();
    EXPECT_NEAR(view->getPageRect(0).width(), before * 2, 2);

    setScreenDpi(original);
    EXPECT_TRUE(testsupport::waitFor([&] { return view->screenDpi() == int(original); }));
    EXPECT_NEAR(view->getPageRect(0).width(), before, 1);
}

} // namespace
