#pragma once
// The frameless main window's own answer to "which part of the frame is this point on?".
//
// hitTestFrame is a pure function of the window size, the point (window coordinates) and the
// maximised state, so the Windows frame messages and the Linux resize handling share it and a
// table test pins it down. The codes are the Windows hit-test values. Never fails.
#include <QPoint>
#include <QSize>
#include <Qt>

namespace FrameHit {
enum Code {
    Transparent = -1,
    Client = 1,
    Caption = 2,
    MaxButton = 9,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
};
// Width of the resize border in logical pixels.
constexpr int kBorder = 4;
} // namespace FrameHit

// A maximised window is all client. Otherwise the 4-pixel border strips decide, corners first;
// the right and bottom strips stop one pixel short of the last column and row, so a point at
// x = width - 1 is client.
int hitTestFrame(const QSize& windowSize, const QPoint& point, bool maximized);

// The window edges a border code stands for (empty for client, caption and the rest), as
// QWindow::startSystemResize takes them.
Qt::Edges frameHitEdges(int code);
