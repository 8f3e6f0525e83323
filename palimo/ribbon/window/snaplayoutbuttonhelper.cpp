/*
 * Imitates mouse input on a button by sending it events directly, and mirrors the hover flag into
 * a property its style can select on. A press is followed by a release, which clears the pressed
 * flag and then refreshes the property.
 */
#include "ribbon/window/snaplayoutbuttonhelper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

void SnapLayoutButtonHelper::sendLeave() {
    if (!button)
        return;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    button->update();
}

void SnapLayoutButtonHelper::sendPress() {
    if (!button)
        return;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    pressed = true;
}

void SnapLayoutButtonHelper::sendRelease(bool inside) {
    if (!button)
        return;
    // (-1, -1) lies outside any widget's own area, so a push button comes up without a click.
    const QPointF at = inside ? QPointF(0, 0) : QPointF(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    pressed = false;
    updateInRect();
}

void SnapLayoutButtonHelper::updateInRect() {
    // An unset property reads as false, so a button that was never hovered isn't re-polished.
    if (!button || button->property("InRect").toBool() == inRect)
        return;
    button->setProperty("InRect", inRect);
    // A changed dynamic property doesn't restyle a widget by itself; unpolish and polish make the
    // style sheet match its selectors again.
    button->style()->unpolish(button);
    button->style()->polish(button);
}
