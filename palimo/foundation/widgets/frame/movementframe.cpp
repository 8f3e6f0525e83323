/*
 * Turns mouse movement while pressed into requestMove steps, leaving the moving to the receiver.
 */
#include "foundation/widgets/frame/movementframe.h"

#include <QMouseEvent>

MovementFrame::MovementFrame(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {}

void MovementFrame::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    m_last = event->globalPos();
}

void MovementFrame::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed)
        emit requestMove(event->globalPos().x() - m_last.x(), event->globalPos().y() - m_last.y());
    // Stored after emitting, so steps are relative: x 100, 104, 110 reports 4, then 6.
    m_last = event->globalPos();
}

void MovementFrame::mouseReleaseEvent(QMouseEvent*) { m_pressed = false; }
