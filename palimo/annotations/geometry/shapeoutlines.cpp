// Outlines (page units) of the rectangle, the ellipse, the line and the curves: the areas a
// click or an eraser path hits.
#include "annotations/objects/curveobjects.h"
#include "annotations/objects/shapeobjects.h"

#include <QPolygonF>

#include <cmath>

namespace {

// The quad around the segment from t to b, h wide on each side: steep segments widened in x,
// flat ones in y.
QPolygonF bandQuad(const QPointF& t, const QPointF& b, double h)
{
    // Widening across the smaller difference keeps the quad from collapsing when the segment is
    // vertical or horizontal. From (0, 0) to (100, 1000) with h 50, the corners are (-50, 0), (50,
    // 0), (150, 1000) and (50, 1000).
    if (std::abs(b.y() - t.y()) > std::abs(b.x() - t.x()))
        return QPolygonF({QPointF(t.x() - h, t.y()), QPointF(t.x() + h, t.y()),
                          QPointF(b.x() + h, b.y()), QPointF(b.x() - h, b.y())});
    return QPolygonF({QPointF(t.x(), t.y() - h), QPointF(t.x(), t.y() + h),
                      QPointF(b.x(), b.y() + h), QPointF(b.x(), b.y() - h)});
}

} // namespace

void RectangleObject::buildOutline()
{
    outline = QPainterPath();
    if (rects.empty())
        return;
    const QRect& r = rects.front();
    // Thin borders still get a band reaching 200 page units to each side, so they can be clicked.
    const double w = std::max(width, 200);
    const QPointF corners[5] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(),
                                r.topLeft()};
    for (int i = 0; i < 4; ++i) {
        // The same diagonal offset serves horizontal and vertical sides, since it has a part of
        // size w across either of them.
        const QPointF d(w, w);
        outline.addPolygon(QPolygonF({corners[i] - d, corners[i] + d, corners[i + 1] + d,
                                      corners[i + 1] - d}));
        outline.closeSubpath();
    }
    outline.setFillRule(Qt::WindingFill);
}

void EllipseObject::buildOutline()
{
    outline = QPainterPath();
    // Reset together with the outline, or an ellipse that has become too small for a hole would
    // keep its old one.
    innerPath = QPainterPath();
    if (rects.empty())
        return;
    const QRect& r = rects.front();
    outline.addEllipse(r);
    const int w = std::max(width, 200);
    // A box 1000 wide with width 100 is inset by 200 on each side and leaves a hole 600 wide. At
    // 400 or less no hole remains, and the whole ellipse counts as a hit.
    const QRect inner = r.adjusted(w, w, -w, -w);
    if (inner.width() > 0 && inner.height() > 0)
        innerPath.addEllipse(inner);
}

int EllipseObject::containsPoint(const QPoint& p)
{
    if (rects.empty())
        return 0;
    if (outline.isEmpty())
        buildOutline();
    return outline.contains(QPointF(p)) && !innerPath.contains(QPointF(p)) ? 1 : 0;
}

void LineObject::buildOutline()
{
    outline = QPainterPath();
    if (points.size() == 2) {
        const QPointF p0 = points[0], p1 = points[1];
        // Half the line width, at least 100: a width of 1 gives 100, a width of 300 gives 150.
        const double h = std::max(width, 200) * 0.5;
        const QPointF d = p1 - p0;
        const double len = std::hypot(d.x(), d.y());
        // The unit normal of the line; two equal points have no direction, and the fixed vector
        // avoids a division by zero.
        const QPointF n = len > 0 ? QPointF(-d.y() / len, d.x() / len) : QPointF(0, 1);
        outline.addPolygon(QPolygonF({p0 + n * h, p0 - n * h, p1 - n * h, p1 + n * h}));
        outline.closeSubpath();
        return;
    }
    if (rects.empty())
        return;
    // Without exactly two points, the line is taken as the rectangle's diagonal from top left to
    // bottom right.
    const QRect& r = rects.front();
    const int h = width < 200 ? 100 : width / 2;
    // Taller than wide: widened in x, else in y.
    outline.addPolygon(bandQuad(r.topLeft(), r.bottomRight(), h));
    outline.closeSubpath();
}

void CurveBaseObject::buildStrokeOutline(int w)
{
    // Appends to outline without clearing it, so the caller has to reset it first, as buildOutline
    // does.
    if (points.empty())
        return;
    if (points.size() == 1) {
        outline.closeSubpath();
        return;
    }
    const int h = w / 2;
    // n points give n - 1 separate quads, each widened according to its own slope.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        outline.addPolygon(bandQuad(points[i], points[i + 1], h));
    outline.closeSubpath();
    outline.setFillRule(Qt::WindingFill);
}

void CurveBaseObject::buildOutline()
{
    outline = QPainterPath();
    buildStrokeOutline(outlineWidth());
}
