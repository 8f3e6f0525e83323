// Painting the free-text family: border, callout arrow and handles, background and text.
#include "annotations/model/noteunits.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/painting/notedrawing.h"

#include <QPainter>

namespace {

// The radius is 7 view pixels at any scale. The painter keeps this pen and brush afterwards, so
// the caller sets its own again before its next strokes.
void handleCircle(QPainter* painter, const QPoint& centre)
{
    painter->setPen(QPen(QColor(0, 162, 232), 1));
    painter->setBrush(Qt::white);
    painter->drawEllipse(centre, 7, 7);
}

} // namespace

void FreeTextObject::paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                           int rotation)
{
    NoteObject::paint(view, painter, offset, scale, rotation);
    if (!painter || rects.empty())
        return;
    painter->save();
    QRect r = mapRectToView(rects.front(), scale).translated(offset);
    const int b = noteRound(mulDiv(float(borderWidth), float(scale), 720000.0f));
    const QColor line = opaqueColor(color);
    painter->setBrush(Qt::NoBrush);
    // While editing, the frame is drawn even with style 0 or width 0: style 0 becomes a solid
    // line, and Qt strokes a zero-width pen one pixel wide.
    if ((b > 0 && borderStyle != 0) || editing) {
        painter->setPen(QPen(line, b, borderStyle ? Qt::PenStyle(borderStyle) : Qt::SolidLine));
        painter->drawRect(r);
    }
    // The callout runs from the tip over the knee to the current anchor on the box; anchorPosition
    // 0 means a box without one.
    if (anchorPosition != 0) {
        const QPoint tip = mapPointToView(ctrlPoints[0], scale) + offset;
        const QPoint knee = mapPointToView(ctrlPoints[1], scale) + offset;
        const QPoint anchor = mapPointToView(getAnchorPosition(0), scale) + offset;
        painter->setPen(QPen(line, b, Qt::SolidLine));
        painter->drawLine(tip, knee);
        painter->drawLine(knee, anchor);
        painter->setPen(Qt::NoPen);
        painter->setBrush(line);
        painter->drawPolygon(arrowHeadPolygon(offset, scale));
        if (selected || editing) {
            handleCircle(painter, tip);
            handleCircle(painter, knee);
            for (int code : {4, 8, 16, 32, 64, 128, 256, 512})
                handleCircle(painter, mapPointToView(getAnchorPosition(code), scale) + offset);
        }
        // A null point means no drag is going on. Otherwise a dotted line from the knee previews
        // the new anchor.
        if (!dragAnchor.isNull()) {
            const QPoint drag = mapPointToView(dragAnchor, scale) + offset;
            painter->setPen(QPen(line, 1, Qt::DotLine));
            painter->drawLine(knee, drag);
            handleCircle(painter, drag);
        }
    }
    // The fill starts inside the border and comes after the callout, so an opaque background
    // covers whatever part of the line reaches into the box.
    r.adjust(b, b, -b, -b);
    if (qAlpha(bkColor) != 0)
        painter->fillRect(r, QColor::fromRgba(bkColor));
    if (!editing) {
        // With a border of 1 pixel the text starts 8 pixels inside the box: 1 for the border, 2
        // here and 5 as drawTextBlock's margin.
        r.adjust(2, 2, -2, -2);
        painter->setFont(getFont(scale / 100));
        painter->setPen(opaqueColor(textColor));
        drawTextBlock(painter, r, description, 5);
    }
    painter->restore();
}
