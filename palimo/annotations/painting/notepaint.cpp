// Painting sticky notes, bookmarks and links.
#include "annotations/model/noteunits.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/bookmarkobject.h"
#include "annotations/objects/linkobject.h"
#include "annotations/painting/notedrawing.h"
#include "pageview/view/pagerender.h"

#include <QPainter>

void AnnotationNote::paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                           int)
{
    if (!painter || page <= 0 || rects.empty())
        return;
    const QRect r = mapRectToView(rects.front(), scale).translated(offset);
    // The box is a square of the rectangle's width; its height has no influence.
    lastIconSize = r.width();
    const QRect box(r.topLeft(), QSize(r.width(), r.width()));
    QPixmap icon;
    // A view that is null or of another class gives no icon, and the note is then just the
    // coloured box. The view loads its icons when the first note that needs them is painted.
    if (auto* pageView = qobject_cast<PageRender*>(view)) {
        if (!pageView->hasNoteIcons())
            pageView->loadNoteIcons();
        icon = pageView->getNoteIcon(shapeType);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(opacity / 100.0);
    painter->setPen(Qt::NoPen);
    painter->setBrush(opaqueColor(color));
    painter->drawRoundedRect(box, 2, 2);
    if (!icon.isNull()) {
        // The image size is taken back to page units at iconScale and then to the current scale,
        // so the icon follows the zoom like the box does.
        const int d = mapLengthToView(mapLengthToPage(iconImageSize, int(iconScale)), scale);
        const QPixmap scaled = icon.scaled(d, d, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawPixmap(box.x() + (box.width() - scaled.width()) / 2,
                            box.y() + (box.height() - scaled.height()) / 2, scaled);
    }
    // Opacity is meant for the box and icon alone; the hover frame and the connector are drawn at
    // full strength.
    painter->setOpacity(1.0);
    const QRect box2 = box.adjusted(-2, -2, 2, 2);
    if (hover) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor("#808080"), 1, Qt::DashLine));
        painter->drawRoundedRect(box2, 2, 2);
    }
    if (popupOpen) {
        // The offset is in page units and follows the scale, while the popup's width and height
        // are used as view pixels unchanged.
        const QRect popup(box2.topLeft() + mapPointToView(QPoint(popupOffsetX, popupOffsetY), scale),
                          QSize(popupWidth, popupHeight));
        const bool right = popup.center().x() > box2.center().x();
        const bool lower = popup.center().y() > box2.center().y();
        // The connector joins the facing corners. A box from (10, 10) to (29, 29) and a popup at
        // (70, 60) to its lower right are joined from (29, 29) to (70, 60).
        const QPoint from(right ? box2.right() : box2.left(), lower ? box2.bottom() : box2.top());
        const QPoint to(right ? popup.left() : popup.right(), lower ? popup.top() : popup.bottom());
        painter->setPen(QPen(opaqueColor(color), connectorWidth));
        painter->drawLine(from, to);
    }
    painter->restore();
}

void BookMarkObject::paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                           int rotation)
{
    NoteObject::paint(view, painter, offset, scale, rotation);
    if (!painter || page <= 0)
        return;
    // The icon sits at the offset itself and its size depends on scale alone, so a bookmark
    // without rectangles is still painted.
    const int size = noteRound(mulDiv(30.0f, float(scale) * 100.0f, 720000.0f));
    drawNoteIcon(painter, offset.x(), offset.y(), size, 32, color, rotation);
}

void LinkObject::paint(QWidget*, QPainter* painter, const QPoint& offset, int scale, int)
{
    if (!painter)
        return;
    // On hover, view type 2 swaps the colour itself, while type 3 keeps it and adds a thin frame
    // below.
    const QColor linkColour = lowByteRedColor(hover && linkViewType == 2 ? hoverColor : color);
    painter->save();
    if (showType == 1 || showType == 3) {
        const int penWidth = mapLengthToView(100, scale);
        for (const QRect& r : rects) {
            const int left = mapLengthToView(r.left(), scale) + offset.x();
            // QRect::right() is left + width - 1, so 1 is added before scaling to get the real
            // edge: left 100 and width 50 give 149, then 150.
            const int right = mapLengthToView(r.right() + 1, scale) + offset.x();
            const int top = mapLengthToView(r.top(), scale) + offset.y();
            const int bottom = mapLengthToView(r.bottom() + 1, scale) + offset.y();
            const QRect area(QPoint(left, top), QPoint(right, bottom));
            painter->setBrush(Qt::NoBrush);
            if (showType == 1) {
                // The underline has a fixed colour; linkColour does not affect it.
                painter->setPen(QPen(QColor("#00b0f0"), penWidth, Qt::SolidLine));
                painter->drawLine(QPoint(left, bottom), QPoint(right, bottom));
            } else {
                painter->setPen(QPen(linkColour, penWidth, Qt::PenStyle(lineStyle)));
                painter->drawRect(area);
            }
            if (linkViewType == 3 && hover) {
                painter->setPen(QPen(lowByteRedColor(hoverColor), 1, Qt::PenStyle(lineStyle)));
                painter->drawRect(area);
            }
        }
    } else if (showType == 2) {
        // Inverting by exclusive-or shows the area whatever lies under it; a Porter-Duff "xor"
        // would clear opaque pages to black instead.
        painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        for (const QRect& r : rects) {
            const QPoint a = mapPointToView(r.topLeft(), scale) + offset;
            const QPoint b = mapPointToView(QPoint(r.left() + r.width(), r.top() + r.height()),
                                            scale) + offset;
            // b is the first point outside the area, but QRect counts its second corner as inside:
            // 10 and 20 must cover 10 to 19. Without the subtraction, touching areas would share a
            // row or column, and inverting it twice with one colour would bring the page back
            // there.
            painter->fillRect(QRect(a, b - QPoint(1, 1)), linkColour);
        }
    }
    painter->restore();
}
