/*
 * Answers questions about screen position, size and DPI by asking Qt afresh at each call, so no
 * state is kept between calls. The helpers that take a reference widget go through currentScreen,
 * which may return null, and each of them has its own fallback for that.
 */
#include "foundation/widgets/frame/screenhelpers.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QScreen* currentScreen(QWidget* reference) {
    QWidget* w = QApplication::focusWidget();
    if (!w)
        w = reference;
    if (!w)
        return nullptr;
    // Null as well when the corner lies outside every screen, as with a window dragged partly past
    // the left edge.
    return QGuiApplication::screenAt(w->mapToGlobal(QPoint(0, 0)));
}

}  // namespace

QPoint adjustXForSecondaryScreen(QWidget* reference, QPoint position) {
    QScreen* screen = currentScreen(reference);
    QScreen* primary = QGuiApplication::primaryScreen();
    // An unknown screen counts as the primary one. Otherwise, with a primary screen 1920 wide, x
    // 2000 becomes 80.
    if (!screen || !primary || screen == primary)
        return position;
    return QPoint(position.x() - primary->geometry().width(), position.y());
}

QRect getGlobalWidgetRect(QWidget* widget) {
    if (!widget)
        return QRect();
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

void getScreenPhysicalDpi(int& dpiX, int& dpiY) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    if (!screen) {
        dpiX = dpiY = 96;
        return;
    }
    // The conversion drops the fraction: 95.9 gives 95.
    dpiX = int(screen->physicalDotsPerInchX());
    dpiY = int(screen->physicalDotsPerInchY());
}

namespace {
// The screen's logical DPI times its device pixel ratio, made whole by toWhole; 96 without a
// screen or for a value that is not positive.
template <typename ToWhole> int renderDpiOf(const QScreen* screen, ToWhole toWhole) {
    if (!screen)
        return 96;
    const int dpi = int(toWhole(screen->devicePixelRatio() * screen->logicalDotsPerInch()));
    return dpi > 0 ? dpi : 96;
}
} // namespace

int screenRenderDpi(const QScreen* screen) {
    return renderDpiOf(screen, [](qreal dpi) { return std::lround(dpi); });
}

int firstScreenRenderDpi() {
    // value(0) gives null for an empty list, which renderDpiOf turns into 96.
    return renderDpiOf(QGuiApplication::screens().value(0),
                       [](qreal dpi) { return std::trunc(dpi); });
}

int dpiScaled(QWidget* reference, int value) {
    QScreen* screen = currentScreen(reference);
    if (!screen)
        return value;
    // Cut only after the multiplication: at 120 DPI, 5 gives 6.25 and so 6, and -5 gives -6.
    return int(std::trunc(screen->logicalDotsPerInch() * value / 96.0));
}

bool getCurrentScreenSize(QWidget* reference, int& width, int& height) {
    QScreen* screen = currentScreen(reference);
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    // Both outputs are written even when the result is false.
    width = screen ? screen->geometry().width() : 0;
    height = screen ? screen->geometry().height() : 0;
    return width >= 1 && height >= 1;
}

void setFramelessNativeStyle(QWidget* window) {
    if (!window)
        return;
    // Set before the native style, since changing the flags can recreate the native window and
    // lose it. It also hides a visible window, so the caller must show it again.
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
#ifdef Q_OS_WIN
    HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const LONG style = GetWindowLong(hwnd, GWL_STYLE);
    SetWindowLong(hwnd, GWL_STYLE, style | 0xC70000);
    // Makes Windows apply the changed frame style; the other flags keep place, size and stacking,
    // so the zeros are ignored.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
#endif
}

double primaryScreenPixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

double firstScreenPixelRatio() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? 1.0 : screens.first()->devicePixelRatio();
}
