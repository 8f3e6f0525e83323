/*
 * Checks that an MDI area keeps its windows and its active window under the usual close and switch
 * shortcuts, and that a styled widget is fully transparent until it first paints. Keys go through
 * press(), which sends them synchronously, so the area's state can be read right after.
 */
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/frame/stylewidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

bool press(QWidget* w, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted();
}

TEST(StyleMdiArea, CloseAndSwitchKeysDoNothingInTheArea) {
    StyleMdiArea area;
    QWidget* inner = new QWidget;
    area.addSubWindow(new QWidget)->show();
    area.addSubWindow(inner)->show();
    area.show();
    press(&area, Qt::Key_W, Qt::ControlModifier);
    press(&area, Qt::Key_F4, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area.subWindowList().size(), 2);
    QMdiSubWindow* active = area.activeSubWindow();
    ASSERT_NE(active, nullptr);

    // The tab bar decides, not the area, from the area or from a widget inside it.
    for (QWidget* target : {static_cast<QWidget*>(&area), inner}) {
        press(target, Qt::Key_Tab, Qt::ControlModifier);
        press(target, Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
        press(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        // QMdiArea can put off a Ctrl+Tab switch until Ctrl is released, so the active window is
        // compared only after this release.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        EXPECT_EQ(area.activeSubWindow(), active);
    }
}

TEST(StyleWidget, InvisibleUntilFirstPaint) {
    StyleWidget w;
    w.setStyleSheet("StyleWidget { background: rgb(10, 200, 30); }");
    EXPECT_EQ(w.windowOpacity(), 0.0);
    w.resize(40, 40);
    QImage shot(w.size(), QImage::Format_ARGB32);
    // The white fill makes sure the colour read at the centre comes from the widget's own
    // painting.
    shot.fill(Qt::white);
    // render() paints without showing the widget, which is enough to count as the first paint.
    w.render(&shot);
    EXPECT_EQ(w.windowOpacity(), 1.0);
    EXPECT_EQ(shot.pixel(20, 20), qRgb(10, 200, 30));
}

}  // namespace
