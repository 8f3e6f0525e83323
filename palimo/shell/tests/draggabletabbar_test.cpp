// The document tab bar's gestures: tearing a tab off past the margin, and moving the window by
// the bar while at most one document is open.
#include "shell/titlebarwithtab/draggabletabbar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {
void send(QWidget* w, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}
void press(QWidget* w, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton) {
    send(w, QEvent::MouseButtonPress, pos, button, button);
}
void drag(QWidget* w, const QPoint& pos, Qt::MouseButtons buttons = Qt::LeftButton) {
    send(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

std::unique_ptr<DraggableTabBar> makeBar(int documents) {
    auto bar = std::make_unique<DraggableTabBar>();
    bar->addTab(QString());
    for (int i = 0; i < documents; ++i)
        bar->addTab(QStringLiteral("document %1").arg(i));
    bar->resize(400, 30);
    bar->show();
    return bar;
}
} // namespace

TEST(DraggableTabBar, TabPulledPastTheMarginIsTornOffOncePerPress) {
    auto bar = makeBar(2);
    QSignalSpy out(bar.get(), &DraggableTabBar::tabDraggedOut);
    const QPoint start = bar->tabRect(2).center();
    // The bar's last row plus the margin: 10 pixels below the bar.
    const int below = bar->height() - 1 + DraggableTabBar::kTearOffMargin;
    press(bar.get(), start);
    drag(bar.get(), QPoint(start.x(), below)); // still within the margin: only a reorder
    EXPECT_EQ(out.count(), 0);
    drag(bar.get(), QPoint(start.x(), below + 1));
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out[0][0].toInt(), 2);
    drag(bar.get(), QPoint(start.x(), below + 40));
    EXPECT_EQ(out.count(), 1);
}

TEST(DraggableTabBar, ShortMovesRightButtonsAndReleasedButtonsTearNothing) {
    auto bar = makeBar(2);
    QSignalSpy out(bar.get(), &DraggableTabBar::tabDraggedOut);
    QSignalSpy move(bar.get(), &DraggableTabBar::requestMoveMainWindow);
    // A jump shorter than the system drag distance, even when it leaves the margin.
    const int dragDistance = QApplication::startDragDistance();
    QApplication::setStartDragDistance(40);
    const QPoint start(bar->tabRect(1).center().x(), 0);
    press(bar.get(), start);
    drag(bar.get(), start - QPoint(0, 39));
    QApplication::setStartDragDistance(dragDistance);
    // The right button arms nothing (its move is not a left-button drag either).
    press(bar.get(), bar->tabRect(1).center(), Qt::RightButton);
    drag(bar.get(), QPoint(0, 200), Qt::RightButton);
    // A move without a button held.
    drag(bar.get(), QPoint(0, 300), Qt::NoButton);
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(move.count(), 0);
}

TEST(DraggableTabBar, OneDocumentDragMovesTheWindowByThePointersMovement) {
    auto bar = makeBar(1);
    QSignalSpy out(bar.get(), &DraggableTabBar::tabDraggedOut);
    QSignalSpy move(bar.get(), &DraggableTabBar::requestMoveMainWindow);
    const QPoint start = bar->tabRect(1).center();
    press(bar.get(), start);
    drag(bar.get(), start + QPoint(30, 5));
    drag(bar.get(), start + QPoint(25, 100));
    ASSERT_EQ(move.count(), 2);
    EXPECT_EQ(move[0], (QList<QVariant>{30, 5}));
    EXPECT_EQ(move[1], (QList<QVariant>{-5, 95}));
    EXPECT_EQ(out.count(), 0);
}
