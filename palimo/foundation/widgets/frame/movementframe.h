#pragma once
// MovementFrame: a frame that reports drags as requestMove(dx, dy) between successive mouse
// positions while a button is held; the window that owns it moves itself. GUI thread only.
#include <QFrame>
#include <QPoint>

class MovementFrame : public QFrame {
    Q_OBJECT
public:
    explicit MovementFrame(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

signals:
    void requestMove(int dx, int dy);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint m_last;
    bool m_pressed = false;
};
