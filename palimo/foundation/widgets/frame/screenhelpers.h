#pragma once
// Screen questions for the program's windows. "The current screen" is the screen that holds the
// global top-left corner of the widget with keyboard focus, or of the reference widget when no
// widget has focus (pass one whenever that may happen). GUI thread only; nothing fails.
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// The position unchanged on the primary screen; elsewhere x minus the primary screen's width.
QPoint adjustXForSecondaryScreen(QWidget* reference, QPoint position);
// The widget's rectangle in global coordinates; a null rectangle for a null widget.
QRect getGlobalWidgetRect(QWidget* widget);
// Physical DPI of the primary screen (else the first screen), whole numbers; 96 and 96 without
// any screen.
void getScreenPhysicalDpi(int& dpiX, int& dpiY);
// The resolution the page view renders at to show a page at 100 % on the screen: its logical
// DPI times its device pixel ratio, to the nearest whole number, so that a picture rendered at it
// covers the page's frame in device pixels (truncated, a ratio of 1.041 at 96 DPI would give 99
// for 99.93 and every picture a pixel in a hundred short, drawn resampled); 96 without a screen.
// GUI thread only.
int screenRenderDpi(const QScreen* screen);
// The resolution pictures made from pages are rendered at (thumbnails drawn scaled, recognition,
// conversion): the first screen's logical DPI times its device pixel ratio, truncated; 96
// without any screen. Read it on the GUI thread and hand it to workers that render.
int firstScreenRenderDpi();
// The primary screen's device pixel ratio; 1 without any screen.
double primaryScreenPixelRatio();
// The first screen's device pixel ratio; 1 without any screen.
double firstScreenPixelRatio();
// trunc(logical DPI of the current screen * value / 96); value when no screen holds the spot.
int dpiScaled(QWidget* reference, int value);
// The current screen's size (else the first screen's; 0 x 0 without any); true when both >= 1.
bool getCurrentScreenSize(QWidget* reference, int& width, int& height);
// Gives a frameless top-level window the frame styles of a normal window. The native part exists
// on Windows only; elsewhere only the Qt flags (window + frameless) are set.
void setFramelessNativeStyle(QWidget* window);
