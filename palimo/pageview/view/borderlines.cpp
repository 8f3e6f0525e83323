#include "pageview/view/borderlines.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVector>

#include <cmath>

namespace {

// Whether a device coordinate lies at (or, in the rasterisers' fixed point, near) the middle of
// a pixel: the stroker and a fill set the pixels whose centres the pen covers, and part at a tie.
bool nearPixelMiddle(qreal v)
{
    return std::abs(v - std::floor(v) - 0.5) < 1.0 / 4096;
}

// The pen's rectangle of each line: one unit wide, reaching half a unit past both ends. False
// (the lines are to be stroked) when an edge lies near a pixel's middle on the device, or for a
// line of no length, whose stroke is the stroker's to draw.
bool penRectangles(const QPainterPath& lines, const QTransform& device, QVector<QRectF>& rects)
{
    for (int i = 0; i + 1 < lines.elementCount(); i += 2) {
        const QPointF from = lines.elementAt(i), to = lines.elementAt(i + 1);
        if (from == to)
            return false;
        const QRectF pen = QRectF(from, to).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
        const QRectF mapped = device.mapRect(pen);
        for (const qreal edge : {mapped.left(), mapped.right(), mapped.top(), mapped.bottom()}) {
            if (nearPixelMiddle(edge))
                return false;
        }
        rects.append(pen);
    }
    return true;
}

} // namespace

void drawBorderLines(QPainter& painter, const QPainterPath& lines, const QColor& colour)
{
    const QTransform device = painter.deviceTransform();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (device.type() <= QTransform::TxTranslate) {
        // One device pixel per unit: each line is the one-pixel rectangle between its ends.
        for (int i = 0; i + 1 < lines.elementCount(); i += 2) {
            const QPoint from = QPointF(lines.elementAt(i)).toPoint();
            const QPoint to = QPointF(lines.elementAt(i + 1)).toPoint();
            if (from != to)
                painter.fillRect(QRect(from, to).normalized(), colour);
        }
    } else if (device.type() == QTransform::TxScale) {
        // Scaled, the pen's rectangles filled without antialiasing set the same pixels (those
        // whose centres they cover), but where an edge falls on a pixel's middle.
        QVector<QRectF> rects;
        if (penRectangles(lines, device, rects)) {
            for (const QRectF& r : rects)
                painter.fillRect(r, colour);
        } else {
            painter.strokePath(lines, QPen(colour, 1, Qt::SolidLine));
        }
    } else {
        painter.strokePath(lines, QPen(colour, 1, Qt::SolidLine));
    }
    painter.restore();
}
