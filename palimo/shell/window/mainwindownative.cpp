// MainWindow's answers to the Windows frame messages: the whole window is client area, and the
// window says itself where its resize borders and its caption are, so the system still snaps,
// resizes and animates the frameless window. Compiled on Windows only; elsewhere the title bar
// and FramelessResizer start the window system's own move and resize.
#include "shell/window/mainwindow.h"

#ifdef Q_OS_WIN
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/window/windowhittest.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <windows.h>
#include <windowsx.h>

namespace {
QScreen* screenAtOrPrimary(const QPoint& nativePos) {
    if (QScreen* screen = QGuiApplication::screenAt(nativePos))
        return screen;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

QPoint scaled(const QPoint& p, qreal factor) {
    return QPoint(qRound(p.x() * factor), qRound(p.y() * factor));
}
} // namespace

// The cursor in the window's logical coordinates, across screens of different pixel ratios.
bool MainWindow::cursorInWindow(QPoint* local) const {
    QScreen* cursorScreen = screenAtOrPrimary(QCursor::pos());
    QScreen* ownScreen = screen();
    if (!cursorScreen || !ownScreen)
        return false;
    const qreal a = devicePixelRatioF();
    const qreal s = cursorScreen->devicePixelRatio();
    const QPoint origin = cursorScreen->geometry().topLeft();
    const QPoint own = ownScreen->geometry().topLeft();
    const QPoint cursorOffset = scaled(QCursor::pos() - origin, s);
    const QPoint windowOffset = scaled(geometry().topLeft() - own, a);
    *local = scaled(origin + cursorOffset - own - windowOffset, 1.0 / a);
    return true;
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result) {
    if (eventType != "windows_generic_MSG")
        return QMainWindow::nativeEvent(eventType, message, result);
    MSG* msg = static_cast<MSG*>(message);
    switch (msg->message) {
    case WM_NCCALCSIZE:
        *result = 0;
        return true;
    case WM_NCHITTEST: {
        QPoint local;
        if (!cursorInWindow(&local))
            return true;
        int hit = hitTestFrame(size(), local, IsZoomed(msg->hwnd));
        if (hit == FrameHit::Client &&
            !m_centralWidget->childAt(m_centralWidget->mapFrom(this, local)))
            hit = FrameHit::Caption;
        *result = hit;
        return true;
    }
    case WM_NCLBUTTONDBLCLK: {
        const qreal ratio = devicePixelRatioF();
        const QPoint global(qRound(GET_X_LPARAM(msg->lParam) / ratio),
                            qRound(GET_Y_LPARAM(msg->lParam) / ratio));
        const QPoint local = mapFromGlobal(global);
        if (hitTestFrame(size(), local, IsZoomed(msg->hwnd)) == FrameHit::Client &&
            !m_centralWidget->childAt(m_centralWidget->mapFromGlobal(global))) {
            maximizedWindow();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::nativeEvent(eventType, message, result);
}
#endif
