#pragma once
// See-through widgets only where the desktop can show them. A translucent window's clear pixels
// are blended with what lies beneath by a compositing manager; on an X11 desktop without one
// (plain window managers, many remote desktops) they come out black, so such a window is drawn
// opaque on its palette's window colour there. A child widget's translucency needs nothing
// from the desktop: its parent shows through, except in a QScrollArea, whose viewport paints no
// ground (the widget shows black there), so it fills its own. GUI thread only.
class QWidget;

// Whether the desktop blends a window's alpha: on X11 while a compositing manager runs, on every
// other platform always.
bool desktopComposesWindows();

// Asks for widget's translucent background: kept while widget is a child (not the widget of a
// QScrollArea) or a window on a composing desktop, else an opaque ground. Decided again whenever widget changes parents (a
// widget made as a window and put into a layout later, or taken out of one).
void setTranslucentWhereComposed(QWidget* widget);
