// The live shapes' stroke smoothing and the rubber-band tracker's drag.
#include "pageview/shapes/liveshapes.h"
#include "pageview/shapes/recttracker.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Samples are compared with the last one that joined, and the tolerance holds per axis, not as a
// straight distance: from (3, 3) a step of (5, 5) is refused although it is longer than the
// accepted (6, 3). Each later sample that joins adds two points, its midpoint with the sample
// before and then itself.
TEST(LiveStroke, SamplesWithinTheToleranceAddNothingAndMidpointsRoundHalfUp)
{
    Polygon_ curve(Qt::red, 1);
    EXPECT_TRUE(curve.addPoint({0, 0}));
    EXPECT_TRUE(curve.addPoint({3, 3})); // the second sample always joins
    EXPECT_FALSE(curve.addPoint({7, 7}));
    EXPECT_FALSE(curve.addPoint({-2, 8}));
    EXPECT_TRUE(curve.addPoint({9, 0}));
    ASSERT_EQ(curve.points.size(), 4u);
    EXPECT_EQ(curve.points[2], QPointF(6, 2)); // (3 + 9) / 2, (3 + 0) / 2 = 1.5 -> 2
    EXPECT_TRUE(curve.addPoint({20, -3}));
    EXPECT_EQ(curve.points[4], QPointF(15, -1)); // -1.5 rounds up to -1
    // The path runs through the first sample, then from midpoint to midpoint.
    EXPECT_EQ(curve.path().elementAt(0), QPointF(0, 0));
    // The path stops at the last midpoint, short of the newest sample (20, -3).
    EXPECT_EQ(curve.path().currentPosition(), QPointF(15, -1));

    // The tolerance grows with the pen's width: at width 10 a step of (15, 15) is still refused,
    // and 16 on one axis is enough.
    Polygon_marker marker(Qt::yellow, 10);
    marker.addPoint({0, 0});
    marker.addPoint({1, 0});
    EXPECT_FALSE(marker.addPoint({16, 15}));
    EXPECT_TRUE(marker.addPoint({16, 16}));
}

namespace {

// A move names no changed button but has the left one held; a release names the left button and
// has none held.
void mouse(QWidget* w, QEvent::Type type, const QPoint& pos)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// The call to track returns only when the drag has ended, so a timer queued beforehand feeds it
// the events.
TEST(RectTracker, FollowsTheDragInsideItsParentUntilTheDragEnds)
{
    QWidget parent;
    parent.resize(300, 200);
    auto* target = new QWidget(&parent);
    target->setGeometry(0, 0, 300, 200);
    parent.show();
    struct Case {
        const char* name;
        QPoint move;
        std::function<void()> end;
        QPoint expected; // top-left of the answer
    };
    const QRect start(50, 40, 20, 10);
    const Case cases[] = {
        {"release", {30, 15}, [&] { mouse(target, QEvent::MouseButtonRelease, {0, 0}); }, {80, 55}},
        {"focus out", {-10, 5},
         [&] {
             QFocusEvent out(QEvent::FocusOut);
             // Only the event is sent and the target keeps its real state, so the next case can
             // use it again.
             QCoreApplication::sendEvent(target, &out);
         },
         {40, 45}},
        {"hidden", {5, 5},
         [&] {
             QEvent hide(QEvent::Hide);
             QCoreApplication::sendEvent(target, &hide);
         },
         {55, 45}},
        // The rectangle (grown by its 1-pixel frame) stops at the parent's edges.
        {"left and top edge", {-500, -500}, [&] { mouse(target, QEvent::MouseButtonRelease, {}); }, {1, 1}},
        {"right and bottom edge", {500, 500}, [&] { mouse(target, QEvent::MouseButtonRelease, {}); },
         {300 - 22 + 1, 200 - 12 + 1}},
    };
    for (const Case& c : cases) {
        RectTracker tracker(&parent);
        tracker.setTarget(target);
        const QPoint from(100, 100);
        // Runs inside track, while the locals it captures by reference are still alive.
        QTimer::singleShot(0, &tracker, [&] {
            mouse(target, QEvent::MouseMove, from + c.move / 2);
            mouse(target, QEvent::MouseMove, from + c.move);
            // The releases come at (0, 0), far from the last move, yet the answer is start plus
            // move: (50, 40) + (30, 15) = (80, 55). The move sent afterwards would bring the
            // rectangle back to start if the tracker still listened.
            c.end();
            // Events after the drag are the target's own again.
            mouse(target, QEvent::MouseMove, from);
        });
        QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        const QRect r = tracker.track(&press, start, false);
        EXPECT_EQ(r.topLeft(), c.expected) << c.name;
        EXPECT_EQ(r.size(), start.size()) << c.name;
        EXPECT_FALSE(tracker.isVisible()) << c.name;
        EXPECT_FALSE(tracker.isDragging()) << c.name;
    }
    // No timer is queued here: a press of another button must give an empty rectangle at once,
    // without waiting for a drag.
    RectTracker tracker(&parent);
    QMouseEvent right(QEvent::MouseButtonPress, {1, 1}, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    EXPECT_TRUE(tracker.track(&right, start, false).isEmpty());
}
