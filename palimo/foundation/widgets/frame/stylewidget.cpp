/*
 * Draws a widget's background through its style, and uses the first paint to end a window's
 * initial invisibility.
 */
#include "foundation/widgets/frame/stylewidget.h"

#include "foundation/widgets/frame/translucency.h"

#include <QPainter>
#include <QStyleOption>

void drawStyledBackground(QWidget* widget, QPainter& painter, QStyle::State extra) {
    QStyleOption option;
    option.initFrom(widget);
    option.state |= extra;
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

StyleWidget::StyleWidget(QWidget* parent) : QWidget(parent) {
    setWindowOpacity(0);
    setTranslucentWhereComposed(this);
}

void StyleWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Repeated at every paint; after the first the opacity is already 1.
    setWindowOpacity(1);
    drawStyledBackground(this, painter);
}
