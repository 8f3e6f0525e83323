// The floating button: click versus drag by the distance moved, staying inside the parent, and
// only the left button counting.
#include "document/floatingbutton.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Mouse events carry global positions; the button works with those only.
void send(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    // The local point is worked out at the moment of sending, so after the button has moved it is
    // relative to the new place.
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), QPointF(global), button,
                  buttons, Qt::NoModifier);
    // Delivered at once and not queued, so the effects can be checked as soon as the call returns.
    QCoreApplication::sendEvent(w, &e);
}

// A single move carries the whole distance. As in Qt's own events, the move names no button of its
// own and only lists the one held down, and the release lists none.
void drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    send(w, QEvent::MouseButtonPress, from, button, button);
    send(w, QEvent::MouseMove, to, Qt::NoButton, button);
    send(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

} // namespace

TEST(FloatingButton, SitsAtTheBottomLeftCornerAndFollowsItsParent) {
    QWidget parent;
    parent.resize(300, 200);
    FloatingButton button(&parent);
    // 5 from the left edge and 6 above the bottom: y is 200 - 40 - 6 = 154, and 354 once the
    // parent is 400 high.
    EXPECT_EQ(button.pos(), QPoint(5, 200 - 40 - 6));
    EXPECT_EQ(button.size(), QSize(40, 40));
    EXPECT_EQ(button.objectName(), QStringLiteral("floatingButton"));
    parent.resize(500, 400);
    button.moveToCorner();
    EXPECT_EQ(button.pos(), QPoint(5, 400 - 40 - 6));
}

TEST(FloatingButton, MovingAtMostTwoPixelsIsAClickAndMoreIsADrag) {
    struct Case {
        QPoint offset;
        bool click;
    };
    // Both directions count together: (1, 1) is still a click, while (2, 1) is a drag although
    // neither part exceeds 2.
    const Case cases[] = {{{0, 0}, true},  {{1, 1}, true},  {{2, 0}, true},   {{0, -2}, true},
                          {{2, 1}, false}, {{3, 0}, false}, {{40, 30}, false}};
    for (const Case& c : cases) {
        QWidget parent;
        parent.resize(400, 300);
        FloatingButton button(&parent);
        button.move(100, 100);
        QSignalSpy clicked(&button, &QPushButton::clicked);
        const QPoint start = button.mapToGlobal(QPoint(10, 10));
        drag(&button, start, start + c.offset);
        EXPECT_EQ(clicked.count(), c.click ? 1 : 0) << c.offset.x() << "," << c.offset.y();
        if (c.click)
            EXPECT_FALSE(clicked.first().first().toBool());
        // The button follows the pointer even when it ends as a click: (2, 0) clicks and leaves it
        // at (102, 100).
        EXPECT_EQ(button.pos(), QPoint(100, 100) + c.offset);
    }
}

TEST(FloatingButton, ADragStaysInsideTheParent) {
    QWidget parent;
    parent.resize(400, 300);
    FloatingButton button(&parent);
    button.move(100, 100);
    const QPoint start = button.mapToGlobal(QPoint(10, 10));
    drag(&button, start, start + QPoint(1000, 1000));
    EXPECT_EQ(button.pos(), QPoint(400 - 40, 300 - 40));
    // Mapped again because the first drag has moved the button to (360, 260).
    const QPoint back = button.mapToGlobal(QPoint(10, 10));
    drag(&button, back, back - QPoint(2000, 2000));
    EXPECT_EQ(button.pos(), QPoint(0, 0));

    QWidget narrow;
    narrow.resize(30, 300); // narrower than the button
    FloatingButton stuck(&narrow);
    const QPoint s = stuck.mapToGlobal(QPoint(5, 5));
    drag(&stuck, s, s + QPoint(50, 0));
    // The right-hand limit would be 30 - 40 = -10, below the left-hand limit of 0. The left edge
    // has to win, so x stays 0.
    EXPECT_EQ(stuck.x(), 0);
}

TEST(FloatingButton, TheRightButtonNeitherDragsNorClicks) {
    QWidget parent;
    parent.resize(400, 300);
    FloatingButton button(&parent);
    button.move(100, 100);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    const QPoint start = button.mapToGlobal(QPoint(10, 10));
    drag(&button, start, start + QPoint(30, 0), Qt::RightButton);
    // Without movement the left button would click here, so this covers the click as the line
    // before covers the drag.
    drag(&button, start, start, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(button.pos(), QPoint(100, 100));
}
