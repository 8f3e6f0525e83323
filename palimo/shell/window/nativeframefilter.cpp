/*
 * Answers hit tests sent to native child windows with the transparent code, on which Windows asks
 * the window beneath in the same thread, so the question can reach the main window. Other
 * messages, and points the filter does not claim, return false and take their normal route.
 */
#include "shell/window/nativeframefilter.h"

#ifdef Q_OS_WIN
#include "shell/window/windowhittest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <windows.h>
#include <windowsx.h>

namespace {
// How close to an edge, in logical pixels at ratio 1, a point counts as on it.
constexpr int kEdgeWidth = 5;
} // namespace

NativeFrameFilter::NativeFrameFilter(QWidget* mainWindow, QWidget* titleBar, QWidget* centralWidget)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_titleBar(titleBar),
      m_centralWidget(centralWidget) {}

bool NativeFrameFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                          long* result) {
    if (eventType != "windows_generic_MSG")
        return false;
    MSG* msg = static_cast<MSG*>(message);
    if (msg->message != WM_NCHITTEST)
        return false;
    QWidget* widget = QWidget::find(reinterpret_cast<WId>(msg->hwnd));
    // Null means the handle belongs to no QWidget. The main window is left out because it has to
    // give the real answer itself.
    if (!widget || widget == m_mainWindow)
        return false;
    // The macros keep the sign, which matters on a monitor left of or above the primary one, where
    // coordinates are negative.
    const QPoint nativePos(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
    const QScreen* screen = QGuiApplication::screenAt(nativePos);
    const qreal ratio = screen ? screen->devicePixelRatio() : qApp->devicePixelRatio();
    const QPoint global(int(nativePos.x() / ratio), int(nativePos.y() / ratio));
    const QPoint local = widget->mapFromGlobal(global);
    // Truncated: at ratio 1.5 the band is 7, so a 200 wide child counts x 0 to 6 and 193 to 199 as
    // edge.
    const int e = int(ratio * kEdgeWidth);
    const bool onEdge =
        widget->rect().contains(local) && (local.x() < e || local.x() >= widget->width() - e ||
                                           local.y() < e || local.y() >= widget->height() - e);
    const bool passThrough = (widget == m_titleBar && m_titleBar->rect().contains(local)) ||
                             (widget->parentWidget() == m_mainWindow && onEdge) ||
                             widget == m_centralWidget;
    if (!passThrough)
        return false;
    *result = FrameHit::Transparent;
    // True ends the dispatch, and Windows receives the value in result.
    return true;
}
#endif
