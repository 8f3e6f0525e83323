// The frame hit test of the frameless main window and the resize edges it stands for.
#include "shell/window/windowhittest.h"

#include <gtest/gtest.h>

TEST(WindowHitTest, BorderStripsCornersFirstAndClientInside) {
    const QSize size(200, 100);
    // On a 200 by 100 window the left strip covers x 0 to 3 and the top strip y 0 to 3, so (3, 3)
    // is a corner, (4, 3) is top and (4, 4) is already client. At the other end x = 195 belongs to
    // the right strip, while the bottom strip starts at y = 96: (195, 95) is right and (195, 96)
    // bottom right.
    const struct {
        QPoint point;
        int expected;
    } cases[] = {
        {{0, 0}, FrameHit::TopLeft},
        {{3, 3}, FrameHit::TopLeft},
        {{0, 50}, FrameHit::Left},
        {{3, 95}, FrameHit::Left},
        {{195, 0}, FrameHit::TopRight},
        {{198, 3}, FrameHit::TopRight},
        {{196, 50}, FrameHit::Right},
        {{100, 0}, FrameHit::Top},
        {{4, 3}, FrameHit::Top},
        {{0, 96}, FrameHit::BottomLeft},
        {{195, 95}, FrameHit::Right},
        {{100, 98}, FrameHit::Bottom},
        {{195, 96}, FrameHit::BottomRight},
        {{100, 50}, FrameHit::Client},
        {{4, 4}, FrameHit::Client},
        // The right and bottom strips stop one pixel short of the last column and row.
        {{199, 50}, FrameHit::Client},
        {{100, 99}, FrameHit::Client},
        {{199, 99}, FrameHit::Client},
        {{-1, 50}, FrameHit::Client},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitTestFrame(size, c.point, false), c.expected)
            << c.point.x() << "," << c.point.y();
}

// Without the maximised flag these points would hit border strips, for example (0, 0) the top left
// corner.
TEST(WindowHitTest, MaximisedWindowIsAllClient) {
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 50), QPoint(100, 0), QPoint(197, 97)})
        EXPECT_EQ(hitTestFrame(QSize(200, 100), p, true), FrameHit::Client);
}

TEST(WindowHitTest, EdgesOfEachBorderCode) {
    EXPECT_EQ(frameHitEdges(FrameHit::Left), Qt::LeftEdge);
    EXPECT_EQ(frameHitEdges(FrameHit::Bottom), Qt::BottomEdge);
    // A corner gives the two edges that meet there, combined as flags.
    EXPECT_EQ(frameHitEdges(FrameHit::TopRight), Qt::TopEdge | Qt::RightEdge);
    EXPECT_EQ(frameHitEdges(FrameHit::BottomLeft), Qt::BottomEdge | Qt::LeftEdge);
    // Codes that are not a border give an empty set of edges, which converts to false.
    for (int code : {int(FrameHit::Client), int(FrameHit::Caption), int(FrameHit::MaxButton),
                     int(FrameHit::Transparent)})
        EXPECT_FALSE(frameHitEdges(code)) << code;
}
