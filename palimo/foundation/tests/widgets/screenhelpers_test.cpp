#include "foundation/widgets/frame/screenhelpers.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The offscreen platform has one screen, so the secondary-screen cases cannot be built here;
// these pin the single-screen answers and the null cases.
TEST(ScreenHelpers, SingleScreenAnswers) {
    QWidget w;
    w.setGeometry(30, 40, 200, 100);
    w.show();
    EXPECT_EQ(adjustXForSecondaryScreen(&w, {2100, 300}), QPoint(2100, 300));
    EXPECT_EQ(getGlobalWidgetRect(&w), QRect(w.mapToGlobal(QPoint()), QSize(200, 100)));
    EXPECT_TRUE(getGlobalWidgetRect(nullptr).isNull());

    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    EXPECT_EQ(dpiScaled(&w, 10), int(dpi * 10 / 96));
    int width = 0, height = 0;
    EXPECT_TRUE(getCurrentScreenSize(&w, width, height));
    EXPECT_EQ(QSize(width, height), QGuiApplication::primaryScreen()->geometry().size());

    int dx = 0, dy = 0;
    getScreenPhysicalDpi(dx, dy);
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
}

TEST(ScreenHelpers, FramelessStyleSetsTheQtFlags) {
    QWidget w;
    setFramelessNativeStyle(&w);
    EXPECT_EQ(int(w.windowFlags()), 0x801);
    setFramelessNativeStyle(nullptr);
}

}  // namespace
