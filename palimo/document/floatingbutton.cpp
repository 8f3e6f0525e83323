/*
 * Moves the button with the mouse and decides only at release whether the gesture was a click.
 * Global positions are used throughout, because local ones shift as the button moves under the
 * cursor.
 */
#include "document/floatingbutton.h"

#include <QMouseEvent>

#include <algorithm>

namespace {
// A hand that trembles while clicking still clicks.
constexpr int kClickSlop = 2;
} // namespace

FloatingButton::FloatingButton(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("floatingButton"));
    setFixedSize(40, 40);
    setIconSize(QSize(20, 20));
    setToolTip(QStringLiteral("<span style='font-size: 15px; font-family: Microsoft YaHei UI; "
                              "font-weight: bold;'>展开</span><br><span style='font-size: 14px; "
                              "font-family: Microsoft YaHei UI; font-weight: 400;'>"
                              "显示左侧导航栏</span>"));
    moveToCorner();
}

void FloatingButton::moveToCorner() {
    // A parent 382 high puts the top at 336. MdiChild calls this on each resize, which also undoes
    // a drag.
    if (QWidget* p = parentWidget())
        move(5, p->height() - height() - 6);
}

// The base class's own press, move and release handling stays out: it would emit clicked after
// a drag as well.
void FloatingButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_pressGlobalPos = event->globalPos();
    // Stays constant during the drag, so the grabbed point remains under the cursor.
    m_pressOffset = event->globalPos() - pos();
}

void FloatingButton::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    QPoint target = event->globalPos() - m_pressOffset;
    if (QWidget* p = parentWidget()) {
        // The lower bound is applied last: a parent narrower than the button gives 0, not a
        // negative position.
        target.setX(std::max(0, std::min(p->width() - width(), target.x())));
        target.setY(std::max(0, std::min(p->height() - height(), target.y())));
    }
    move(target);
}

void FloatingButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool pressed = m_dragging;
    m_dragging = false;
    m_releaseGlobalPos = event->globalPos();
    // Only the end points count: an offset of (1, 1) clicks, (2, 1) does not.
    if (pressed && (m_pressGlobalPos - m_releaseGlobalPos).manhattanLength() <= kClickSlop)
        emit clicked(false);
}
