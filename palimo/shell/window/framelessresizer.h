#pragma once
// FramelessResizer: resizing a frameless window by its border where the window system offers no
// frame of its own (Linux). It watches the surface that lies under the window's border (the
// central widget, whose margins leave the border uncovered): over a border strip of
// hitTestFrame the pointer shows the resize cursor, and a left press there hands the resize to
// the window system (QWindow::startSystemResize). Moving is the title bar's business.
//
// Owned by the window through its Qt parent; GUI thread only. Does nothing where the platform
// cannot start a system resize.
#include <QObject>

class QWidget;

class FramelessResizer : public QObject {
    Q_OBJECT
public:
    // Watches surface (a descendant of window, or window itself) and turns its mouse tracking on.
    FramelessResizer(QWidget* window, QWidget* surface);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int hitAt(const QPoint& surfacePos) const;

    QWidget* m_window;
    QWidget* m_surface;
};
