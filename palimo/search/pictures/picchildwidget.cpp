#include "search/pictures/picchildwidget.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

PicChildWidget::PicChildWidget(const QPixmap& thumbnail, int page, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("imageLabel"));
    m_image->setGeometry(0, 0, 180, 120);
    m_image->setPixmap(thumbnail);
    m_image->setAlignment(Qt::AlignCenter);
    m_text = new QLabel(QStringLiteral("第%1页").arg(page), this);
    m_text->setObjectName(QStringLiteral("textLabel"));
    m_text->setStyleSheet(QStringLiteral("background-color: transparent;"));
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
}
