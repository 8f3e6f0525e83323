#pragma once
// FloatingButton: the 40 x 40 button at a document window's bottom-left corner that stands in
// for the hidden left strip. The user may drag it anywhere inside its parent; a press and
// release that moved at most 2 pixels (Manhattan length) is a click and emits clicked(false),
// a longer movement is only a drag. Only the left button counts.
//
// A child of its document window, which owns it; GUI thread only; nothing fails.
#include <QPoint>
#include <QPushButton>

class FloatingButton : public QPushButton {
    Q_OBJECT
public:
    explicit FloatingButton(QWidget* parent = nullptr);

    // Puts the button 5 pixels from the parent's left edge and 6 above its bottom edge.
    void moveToCorner();

signals:
    // Declared for listeners of the hidden state; the button itself only emits clicked.
    void SigHideFloatButton();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    QPoint m_pressOffset;
    QPoint m_pressGlobalPos;
    QPoint m_releaseGlobalPos;
};
