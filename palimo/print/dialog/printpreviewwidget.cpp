#include "print/dialog/printpreviewwidget.h"

#include "foundation/widgets/frame/stylewidget.h"

#include <QPainter>
#include <QStyleOption>

PrintPreviewWidget::PrintPreviewWidget(QWidget* parent) : QWidget(parent) {}

void PrintPreviewWidget::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void PrintPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawStyledBackground(this, painter);
    if (!m_image.isNull())
        painter.drawImage(QPoint((width() - m_image.width()) / 2, (height() - m_image.height()) / 2),
                          m_image);
}
