#include "search/pictures/picchildwidget.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

PicChildWidget::PicChildWidget(const QPixmap& thumbnail, int page, QWidget* parent)
    : QWidget(parent), m_thumbnail(thumbnail) {
    auto* layout = new QVBoxLayout(this);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("imageLabel"));
    m_image->setGeometry(0, 0, 180, 120);
    m_image->setPixmap(thumbnail);
    m_image->setAlignment(Qt::AlignCenter);
    // The label takes the height the row leaves it, whatever its picture's; its width follows
    // the fitted picture, so that the selection's border stays round the picture.
    m_image->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_image->installEventFilter(this);
    m_text = new QLabel(QStringLiteral("第%1页").arg(page), this);
    m_text->setObjectName(QStringLiteral("textLabel"));
    m_text->setStyleSheet(QStringLiteral("background-color: transparent;"));
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
}

bool PicChildWidget::eventFilter(QObject* watched, QEvent* event) {
    // A new size, or the selection's border taking a pixel each side, leaves other room.
    if (watched == m_image && (event->type() == QEvent::Resize ||
                               event->type() == QEvent::StyleChange))
        fitThumbnail();
    return QWidget::eventFilter(watched, event);
}

void PicChildWidget::fitThumbnail() {
    const QSize room = m_image->contentsRect().size();
    if (m_thumbnail.isNull() || room.isEmpty())
        return;
    const bool fits =
        m_thumbnail.width() <= room.width() && m_thumbnail.height() <= room.height();
    m_image->setPixmap(fits ? m_thumbnail
                            : m_thumbnail.scaled(room, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation));
}
