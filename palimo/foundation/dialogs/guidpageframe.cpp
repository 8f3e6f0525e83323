/*
 * Paints the mask, its hole and the curve in one pass from a stored path and two points, all in
 * the frame's own coordinates. The setters store their values without a repaint, so whoever
 * changes them must call update(). The mask goes first and the curve after it at full opacity.
 */
#include "foundation/dialogs/guidpageframe.h"

#include <QLineF>
#include <QPainter>
#include <QTransform>

GuidPageFrame::GuidPageFrame(QWidget* parent) : QFrame(parent) {}

GuidPageFrame::~GuidPageFrame() = default;

void GuidPageFrame::setSpecialPath(const QPainterPath& path) {
    m_path = std::make_unique<QPainterPath>(path);
}

void GuidPageFrame::setCurvePoints(const QPoint& start, const QPoint& end) {
    m_start = start;
    m_end = end;
}

void GuidPageFrame::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QPainterPath region;
    // Without a path the region stays the whole frame, so the mask has no hole.
    region.addRect(rect());
    if (m_path) {
        painter.setOpacity(m_spotOpacity);
        painter.fillPath(*m_path, Qt::transparent);
        region.addPath(*m_path);  // odd-even fill: the spot becomes a hole
    }
    painter.setOpacity(m_maskOpacity);
    painter.fillPath(region, Qt::black);
    painter.setOpacity(1);
    if ((m_end - m_start).manhattanLength() != 0)
        drawCurve(painter);
}

void GuidPageFrame::drawCurve(QPainter& painter) const {
    // The middle point lies 100 px below the halfway point, which makes the curve sag: ends at
    // 120, 65 and 160, 149 give 140, 207.
    const QPoint mid(qRound((m_start.x() + m_end.x()) / 2.0),
                     qRound((m_start.y() + m_end.y()) / 2.0) + 100);
    const QPoint points[] = {m_end, mid, m_start};
    QPainterPath curve(points[0]);
    QPointF lastControl;
    for (int i = 0; i < 2; ++i) {
        // Both control points share the x halfway between the ends, each at the height of its own
        // end, so the segment leaves and arrives horizontally.
        const QPointF a = points[i], b = points[i + 1];
        const qreal mx = (a.x() + b.x()) / 2;
        curve.cubicTo(QPointF(mx, a.y()), QPointF(mx, b.y()), b);
        lastControl = QPointF(mx, b.y());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(curve);

    // Arrowhead at the spot: two 20 px strokes at +/-15 degrees around the curve's direction.
    QLineF back(m_start, lastControl);
    // With both ends at the same x, the last control point falls on the spot and gives no
    // direction for an arrowhead.
    if (back.length() == 0)
        return;
    back.setLength(20);
    painter.setPen(QPen(Qt::red, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (qreal angle : {15.0, -15.0}) {
        QLineF wing = back;
        wing.setAngle(back.angle() + angle);
        painter.drawLine(wing.p2(), m_start);
    }
}
