/*
 * Paints one page item from the option and the index's data: the ground first, then the picture
 * with a frame whose colour shows the state, then the label along the bottom edge. The painter is
 * saved and restored, so the pen and clip set for one item do not reach the next.
 */
#include "document/thumbnails/owndrawitemdelegate.h"

#include "foundation/widgets/themehelper.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

void OwnDrawItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QRect rect = option.rect;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(rect, palette.color(QPalette::Window));
    // An item neither selected nor under the mouse keeps the ground's colour, so its frame does
    // not show.
    QColor frame = palette.color(QPalette::Window);
    // The dark theme's selection colour is a ground for light text, too dim as a frame on the
    // dark grid (1.3:1): the brand colour stands out there.
    if (option.state & QStyle::State_Selected)
        frame = ThemeHelper::isDarkTheme() ? QColor(0xFD, 0x60, 0x18)
                                           : palette.color(QPalette::Highlight);
    else if (option.state & QStyle::State_MouseOver)
        frame = QColor(242, 146, 61);
    const int fontHeight = option.fontMetrics.height();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    if (!icon.isNull()) {
        // A 290 x 435 item with a font height of 15 at ratio 1 leaves 284 x 399 for the picture.
        const QSize area(rect.width() - 6, int(rect.height() - fontHeight - 6 - 15 * ratio));
        const QPixmap pixmap = icon.pixmap(area, QIcon::Normal, QIcon::Off);
        // The pixmap counts device pixels: 568 wide at a ratio of 2 is drawn 284 wide.
        QSize size(qRound(pixmap.width() / pixmap.devicePixelRatioF()),
                   qRound(pixmap.height() / pixmap.devicePixelRatioF()));
        size = size.boundedTo(area);
        const QRect image(rect.center().x() - size.width() / 2,
                          rect.top() + (rect.height() - size.height() - fontHeight) / 2,
                          size.width(), size.height());
        painter->drawPixmap(image, pixmap);
        // The clip keeps the frame, which lies outside the picture, within this item.
        painter->setClipRect(rect.adjusted(1, 1, -1, -1));
        painter->setPen(QPen(frame, 2));
        painter->drawRect(image.adjusted(-2, -2, 2, 2));
        painter->setClipping(false);
    }
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignBottom, index.data(Qt::DisplayRole).toString());
    painter->restore();
}
