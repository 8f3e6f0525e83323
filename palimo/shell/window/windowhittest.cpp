/*
 * Maps a point to a border code by testing it against eight rectangles, and maps such a code back
 * to the edges it moves. Both functions keep no state.
 */
#include "shell/window/windowhittest.h"

#include <QRect>

int hitTestFrame(const QSize& windowSize, const QPoint& point, bool maximized) {
    // Without this, points along the edge of a maximised window would give resize codes.
    if (maximized)
        return FrameHit::Client;
    const int w = windowSize.width();
    const int h = windowSize.height();
    const int b = FrameHit::kBorder;
    // For a 100 by 80 window, Left covers x 0 to 3 and y 4 to 75, and Right covers x 95 to 98.
    const struct {
        QRect area;
        FrameHit::Code code;
    } strips[] = {
        {QRect(0, 0, b, b), FrameHit::TopLeft},
        {QRect(0, b, b, h - 2 * b), FrameHit::Left},
        {QRect(w - b - 1, 0, b, b), FrameHit::TopRight},
        {QRect(w - b - 1, b, b, h - 2 * b), FrameHit::Right},
        {QRect(b, 0, w - 2 * b, b), FrameHit::Top},
        {QRect(0, h - b - 1, b, b), FrameHit::BottomLeft},
        {QRect(w - b - 1, h - b - 1, b, b), FrameHit::BottomRight},
        {QRect(b, h - b - 1, w - 2 * b, b), FrameHit::Bottom},
    };
    // The first match wins, so table order matters where strips overlap: at 100 by 80, (95, 0)
    // lies in both TopRight and Top and gives TopRight.
    for (const auto& strip : strips)
        if (strip.area.contains(point))
            return strip.code;
    return FrameHit::Client;
}

Qt::Edges frameHitEdges(int code) {
    switch (code) {
    case FrameHit::Left:
        return Qt::LeftEdge;
    case FrameHit::Right:
        return Qt::RightEdge;
    case FrameHit::Top:
        return Qt::TopEdge;
    case FrameHit::Bottom:
        return Qt::BottomEdge;
    case FrameHit::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case FrameHit::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case FrameHit::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case FrameHit::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return Qt::Edges();
    }
}
