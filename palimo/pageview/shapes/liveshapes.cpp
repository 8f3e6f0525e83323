/*
 * Draws the shape of a running drag: dotted outlines spanned by p1 and p2, or a free-hand stroke.
 * addPoint extends the stroke's path sample by sample, and paint only draws the path built so far.
 */
#include "pageview/shapes/liveshapes.h"

#include <cmath>

QPen Shape_Zek::dottedPen() const
{
    QPen p(color);
    p.setWidth(penWidth);
    p.setStyle(Qt::DotLine);
    return p;
}

void Line::paint(QPainter* painter)
{
    const QPen saved = painter->pen();
    painter->setPen(dottedPen());
    painter->drawLine(p1, p2);
    painter->setPen(saved);
}

void Rect::paint(QPainter* painter)
{
    const QPen saved = painter->pen();
    painter->setPen(dottedPen());
    // From x 10 to 30 the width is 20; QRect(p1, p2) would make it 21, as it counts both end
    // pixels.
    painter->drawRect(p1.x(), p1.y(), p2.x() - p1.x(), p2.y() - p1.y());
    painter->setPen(saved);
}

void Ellipse_::paint(QPainter* painter)
{
    const QPen saved = painter->pen();
    painter->setPen(dottedPen());
    painter->drawEllipse(p1.x(), p1.y(), p2.x() - p1.x(), p2.y() - p1.y());
    painter->setPen(saved);
}

Polygon_::Polygon_(const QColor& color, int width, double tolerance)
    : Shape_Zek(color, width), m_tolerance(tolerance)
{
    pen = QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

bool Polygon_::addPoint(const QPointF& p)
{
    const size_t n = points.size();
    // The second sample is taken however close it is; from the third on, a sample is dropped only
    // when both axes lie within the tolerance.
    if (n > 1) {
        const QPointF& last = points.back();
        if (std::abs(last.x() - p.x()) <= m_tolerance && std::abs(last.y() - p.y()) <= m_tolerance)
            return false;
    }
    if (n == 0) {
        points.push_back(p);
    } else if (n == 1) {
        points.push_back(p);
        m_path = QPainterPath(points.front());
        m_path.lineTo(points.back());
    } else {
        const QPointF& last = points.back();
        // Computed before the push_backs, which may reallocate the vector and leave last dangling.
        // After (0,0) and (10,0), a sample (20,11) gives the midpoint (15,6): the curve runs from
        // (0,0) to (15,6) with (10,0) as control point. The next curve starts at that midpoint,
        // which keeps the joins smooth.
        const QPointF m(std::floor((last.x() + p.x()) / 2 + 0.5),
                        std::floor((last.y() + p.y()) / 2 + 0.5));
        points.push_back(m);
        points.push_back(p);
        m_path.moveTo(points[n - 2]);
        m_path.quadTo(points[n - 1], points[n]);
    }
    return true;
}

void Polygon_::paint(QPainter* painter)
{
    painter->setPen(pen);
    m_saved = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->setRenderHint(QPainter::Antialiasing);
    // One call for the whole path, so a stroke crossing itself is not multiplied twice there.
    painter->drawPath(m_path);
    painter->setCompositionMode(m_saved);
}
