// ScreenshotArea: a picture of a page region pinned to the screen. A frameless tool window that
// stays on top, is dragged with the left button, zoomed with the wheel in steps of 0.1 (the
// zoom shows in a label until the mouse leaves), saved as PNG with S or its menu (opened by the
// right-button release) and closed with Esc or its menu.
//
// It has no parent and deletes itself on close, so it outlives the view and document that made
// it. Saving always writes the unzoomed picture; the file chooser goes through the dialog seam,
// the file is saved by the one save decision (a link at the name is replaced, another user's
// FIFO refused) and a failed save is said in a message box. GUI thread only.
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QMenu;

class ScreenshotArea : public QWidget {
    Q_OBJECT
public:
    // position: where the picture's top-left goes (global); the caller shows the window.
    ScreenshotArea(const QPixmap& pixmap, const QPoint& position);

    double zoom() const { return m_zoom; }
    QLabel* zoomLabel() const { return m_zoomLabel; }
    QMenu* contextMenu() const { return m_menu; }
    const QPixmap& picture() const { return m_picture; }

public slots:
    void saveAct_triggered();
    void closeAct_triggered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_original;
    QPixmap m_picture;
    QPixmap m_scaled;
    int m_x = 100, m_y = 100;
    int m_width = 300, m_height = 300;
    double m_zoom = 1.0;
    bool m_dragging = false;
    QPoint m_lastMouse;
    QWidget* m_container = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QMenu* m_menu = nullptr;
};
