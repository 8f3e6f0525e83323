/*
 * A spin box that tracks the mouse to decide whether its arrows are painted. Enter and leave
 * events set the flag and ask for a repaint, and paintEvent reads it.
 */
#include "tools/merge/mergespinbox.h"

#include <QPainter>
#include <QStyleOptionSpinBox>

MergeSpinBox::MergeSpinBox(QWidget* parent) : QSpinBox(parent) {
    setAttribute(Qt::WA_StyledBackground);
    setRange(1, 1000);
}

void MergeSpinBox::enterEvent(QEvent* event) {
    QSpinBox::enterEvent(event);
    // With the default range the value is never 0; a box whose range admits 0 keeps its arrows
    // hidden there.
    m_hovered = value() != 0;
    update();
}

void MergeSpinBox::leaveEvent(QEvent* event) {
    QSpinBox::leaveEvent(event);
    m_hovered = false;
    update();
}

void MergeSpinBox::paintEvent(QPaintEvent*) {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    if (!m_hovered) {
        // Style sheets draw the buttons whatever the sub-controls say; without button symbols
        // no style draws them.
        option.subControls &= ~(QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown);
        option.buttonSymbols = QAbstractSpinBox::NoButtons;
    }
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_SpinBox, &option, &painter, this);
}

void MergeSpinBox::focusOutEvent(QFocusEvent* event) {
    // The base class goes first, so listeners find its own focus handling done.
    QSpinBox::focusOutEvent(event);
    emit focusLost();
}
