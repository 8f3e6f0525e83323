#pragma once
// Where the program's dialogs open: centred over the window they belong to. A dialog's parent
// is often a widget inside a window (a page view), whose geometry is relative to its own parent,
// not to the screen; or a window that is never shown (the settings page keeps its preferences
// in one), which Qt would centre the dialog over, wherever that hidden window stands. The
// window to centre over is the parent's own window when it is shown, else the nearest shown
// window up the parents of hidden ones.
//
// GUI thread only; nothing fails; nothing here takes ownership of a widget.
#include <QPoint>
#include <QSize>

class QDialog;
class QWidget;

namespace dialogplacement {

// The shown window parent belongs to (see above); null without a parent or a shown window.
QWidget* shownWindowOf(QWidget* parent);

// The top-left, in screen coordinates, that centres a window of size over parent's shown
// window; over parent's own (hidden) window where none is shown; without a parent, over the
// main window's last centre (g_mainWindowCenter) or else the primary screen's available area.
// Moved in where that would run past the screen's available area, as Qt places its dialogs.
QPoint centredOver(QWidget* parent, const QSize& size);

// Centres dialog over its parent's shown window where Qt would place it over a hidden one: a
// dialog nobody has placed (moved) yet whose parent's window is hidden. Anything else is left
// where its caller or Qt puts it.
void placeOverShownWindow(QDialog* dialog);

} // namespace dialogplacement
