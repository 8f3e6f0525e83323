/*
 * Paints the button's face itself and turns left mouse releases into clicked(). The shadow's
 * offset is the only pressed state: a press sets it to 0 and a release puts it back to 2. Without
 * a shadow m_effect stays null and pressing changes nothing on screen.
 */
#include "foundation/dialogs/buttondialog.h"

#include "foundation/widgets/frame/translucency.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>

ButtonDialog::ButtonDialog(QWidget* parent, bool shadow) : QDialog(parent), m_shadow(shadow) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setTranslucentWhereComposed(this);
    resize(25, 25);
    if (m_shadow) {
        m_effect = new QGraphicsDropShadowEffect(this);
        m_effect->setBlurRadius(10);
        m_effect->setOffset(0, 2);
        m_effect->setColor(Qt::black);
        setGraphicsEffect(m_effect);
    }
}

void ButtonDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 25 x 25 this is a 21 x 21 square from (2, 2); the pen, 2 wide, reaches one pixel beyond
    // it and still stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPen pen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(r, 3, 3);
    pen.setColor(Qt::black);
    painter.setPen(pen);
    // At that size the centre is (12.5, 12.5), so the cross runs from 7.5 to 17.5 in both
    // directions.
    const QPointF c = r.adjusted(10, 10, -10, -10).center();
    painter.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
    painter.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
}

void ButtonDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (m_effect) {
        m_effect->setOffset(0, 0);
        update();
    }
    event->accept();
}

void ButtonDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (m_effect) {
        m_effect->setOffset(0, 2);
        update();
    }
    emit clicked();
    event->accept();
}
