/*
 * Paints the last sheet image it was given, or a failure text, over the styled background;
 * setImage and showFailure each replace the other's state and schedule the repaint that paintEvent
 * carries out.
 */
#include "print/dialog/printpreviewwidget.h"

#include "foundation/widgets/frame/stylewidget.h"

#include <QPainter>
#include <QStyleOption>

const char PrintPreviewWidget::kFailedText[] = "无法绘制预览";

PrintPreviewWidget::PrintPreviewWidget(QWidget* parent) : QWidget(parent) {}

void PrintPreviewWidget::setImage(const QImage& image)
{
    m_image = image;
    m_failed = false;
    update();
}

void PrintPreviewWidget::showFailure()
{
    m_image = QImage();
    m_failed = true;
    update();
}

void PrintPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawStyledBackground(this, painter);
    // A sheet larger than the widget gets a negative offset, so it is cropped equally on both
    // sides.
    if (!m_image.isNull())
        painter.drawImage(QPoint((width() - m_image.width()) / 2, (height() - m_image.height()) / 2),
                          m_image);
    else if (m_failed)
        painter.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(kFailedText));
}
