/*
 * Drives the full-screen bar with synthetic mouse and key events and records its two signals, one
 * for page steps and one for leaving. A short click steps by ten parts, holding repeats steps of
 * one part, and a drag moves the bar without triggering the button beneath. The timing test allows
 * for a slow machine, so it checks ranges rather than exact counts.
 */
#include "foundation/widgets/frame/fullscreenbutton.h"

#include "eventspin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The screen position is passed separately because drags are measured by it: the local point can
// stay the same while the bar moves. A release reports no button as still held.
void mouse(QWidget* w, QEvent::Type type, QPoint local, QPointF screen) {
    QMouseEvent e(type, local, local, screen, Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

struct Bar {
    // Declared first because members are initialised in this order, and the buttons and spies
    // below need the bar.
    FullscreenButton bar;
    QPushButton* pre = bar.findChild<QPushButton*>("pushButton_pre");
    QPushButton* next = bar.findChild<QPushButton*>("pushButton_next");
    QPushButton* full = bar.findChild<QPushButton*>("pushButton_full");
    QSignalSpy steps{&bar, &FullscreenButton::preNextPagePart};
    QSignalSpy leave{&bar, &FullscreenButton::clickOnFBtn};
    Bar() {
        bar.move(0, 0);
        bar.show();
    }
    // Each pair is direction, 1 for back and 2 for forward, then the number of parts.
    QList<QPair<int, int>> stepList() const {
        QList<QPair<int, int>> out;
        for (const auto& s : steps)
            out << qMakePair(s.at(0).toInt(), s.at(1).toInt());
        return out;
    }
};

TEST(FullscreenButton, FormTextsAndSizes) {
    Bar b;
    ASSERT_TRUE(b.pre && b.next && b.full);
    EXPECT_EQ(b.full->text(), "退出全屏");
    EXPECT_EQ(b.full->size(), QSize(70, 30));
    EXPECT_EQ(b.pre->size(), QSize(20, 20));
    EXPECT_TRUE(b.pre->text().isEmpty());
}

TEST(FullscreenButton, ClickMovesTenPartsAndEscapeOrTheButtonLeaves) {
    Bar b;
    b.next->click();
    b.pre->click();
    EXPECT_EQ(b.stepList(), (QList<QPair<int, int>>{{2, 10}, {1, 10}}));
    b.full->click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&b.bar, &esc);
    EXPECT_EQ(b.leave.count(), 2);
}

TEST(FullscreenButton, HoldingRepeatsAfterASecondThenEvery80ms) {
    Bar b;
    QElapsedTimer clock;
    QList<qint64> at;
    QObject::connect(&b.bar, &FullscreenButton::preNextPagePart, [&] { at << clock.elapsed(); });
    const QPoint c = b.pre->rect().center();
    clock.start();
    mouse(b.pre, QEvent::MouseButtonPress, c, b.pre->mapToGlobal(c));
    // Held for two repeats: at about 1000 and 1080 ms, later on a busy machine.
    ASSERT_TRUE(testsupport::waitFor([&] { return b.steps.size() >= 2; }));
    mouse(b.pre, QEvent::MouseButtonRelease, c, b.pre->mapToGlobal(c));
    spin(200);  // the timer is stopped: nothing more
    const auto got = b.stepList();
    // Two repeats and the step sent on release make 3; a fourth is allowed because another repeat
    // may fire before the release.
    ASSERT_GE(got.size(), 3);
    EXPECT_LE(got.size(), 4);
    EXPECT_GE(at.first(), 990);
    // Stops before the last entry, which is the release's step of ten and not a repeat.
    for (int i = 0; i < got.size() - 1; ++i) {
        EXPECT_EQ(got[i], qMakePair(1, 1));
        if (i > 0)
            EXPECT_GE(at[i] - at[i - 1], 70);
    }
    EXPECT_EQ(got.last(), qMakePair(1, 10));
}

TEST(FullscreenButton, DragMovesTheBarAndNoPage) {
    Bar b;
    b.bar.move(100, 100);
    const QPoint c = b.full->rect().center();
    const QPointF start = b.full->mapToGlobal(c);
    mouse(b.full, QEvent::MouseButtonPress, c, start);
    mouse(b.full, QEvent::MouseMove, c, start + QPointF(40, 15));
    mouse(b.full, QEvent::MouseButtonRelease, c, start + QPointF(40, 15));
    EXPECT_EQ(b.bar.pos(), QPoint(140, 115));
    EXPECT_EQ(b.leave.count(), 0);  // dragging by "退出全屏" does not leave full screen

    const QPoint n = b.next->rect().center();
    mouse(b.next, QEvent::MouseButtonPress, n, b.next->mapToGlobal(n));
    mouse(b.next, QEvent::MouseMove, n, b.next->mapToGlobal(n) + QPointF(-30, 0));
    // The pointer is back where it started, yet this is no click, because the drag had already
    // begun.
    mouse(b.next, QEvent::MouseButtonRelease, n, b.next->mapToGlobal(n));
    // Longer than the one-second hold delay, so a repeat timer still running after the drag would
    // show up as a step.
    spin(1100);
    EXPECT_TRUE(b.steps.isEmpty());
}

TEST(FullscreenButton, ATinyMoveNearTheCornerStillClicks) {
    Bar b;
    b.bar.move(0, 0);
    const QPoint c = b.pre->rect().center();
    const QPointF start = b.pre->mapToGlobal(c);
    mouse(b.pre, QEvent::MouseButtonPress, c, start);
    // Two pixels by one is too little to count as a drag, so the release still clicks.
    mouse(b.pre, QEvent::MouseMove, c, start + QPointF(2, 1));
    mouse(b.pre, QEvent::MouseButtonRelease, c, start + QPointF(2, 1));
    EXPECT_EQ(b.stepList(), (QList<QPair<int, int>>{{1, 10}}));
}

}  // namespace
