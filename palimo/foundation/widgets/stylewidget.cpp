/*
 * A QWidget subclass draws no style sheet background unless its paintEvent draws PE_Widget; the
 * first paint also lifts the opacity from 0.
 */
#include "foundation/widgets/stylewidget.h"

#include <QPainter>
#include <QStyleOption>

StyleWidget::StyleWidget(QWidget* parent) : QWidget(parent) {
    setWindowOpacity(0);
    setAttribute(Qt::WA_TranslucentBackground);
}

void StyleWidget::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    setWindowOpacity(1);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
