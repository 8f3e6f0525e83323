#pragma once
// A read-only view of the window for programs that drive the reader from outside (the tests
// that start the built program on an X server and press its buttons with real pointer events).
// Off unless the environment variable PALIMO_UI_PROBE names a local socket path; then every
// connection there is answered with one JSON object and closed:
//   status   the status bar's message
//   pageBox  the shown page-number box's text; zoomBox the shown zoom box's text
//   view     {page, pages, zoom, tool, scrollY, notes, focused, x, y, w, h} of the active
//            document's page view (scrollY its vertical scroll position; notes how many notes
//            it shows; focused whether the keyboard focus is in it), or null
//   tabs     the title bar's tabs: {text, x, y, w, h}; currentTab its current index (0 is
//            home); ribbonTabs the ribbon's tabs: {text, x, y, w, h}
//   buttons  every shown button with a text or a name: {text, name, enabled, x, y, w, h}
//   windows  every shown top-level window (the main window, dialogs, pop-ups, menus, tool
//            tips): {class, name, title, modal, active, x, y, w, h, texts, buttons, actions}
//            (active: the window has the keyboard, the window manager activated it); texts
//            are its shown labels with a text (a tool tip is one itself), buttons its own shown
//            buttons, both {text, name, kind ("label", "tip", "button"), enabled, x, y, w, h};
//            actions a menu's items, {text, enabled, x, y, w, h}
//   notice   the notice on show: {text, x, y, w, h}, or null
//   pages    the shown web views: {url, x, y, w, h}
//   (places and sizes in the screen's pixels, as pointer events give them)
// Each time the notice has been drawn and the display holds its pixels, a line
// "palimo: notice drawn " followed by its notice entry as JSON goes to the standard error.
// It changes nothing in the window. GUI thread only; the server is a child of window.
class QWidget;

void installUiProbe(QWidget* window);
