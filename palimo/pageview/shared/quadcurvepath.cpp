/*
 * Turns stroke points into one path, advancing two points at a time so that each piece starts at
 * the point where the last one ended.
 */
#include "pageview/shared/quadcurvepath.h"

#include <QPolygonF>

#include <cmath>

namespace {

QPointF whole(const QPointF& p)
{
    return QPointF(std::round(p.x()), std::round(p.y()));
}

} // namespace

QPainterPath buildQuadCurvePath(const QPointF* points, int count, QHash<int, QPainterPath>* segments)
{
    QPainterPath path;
    if (!points || count <= 0) {
        path.moveTo(0, 0);
        path.lineTo(0, 0);
        return path;
    }
    if (count <= 2) {
        path.moveTo(whole(points[0]));
        path.lineTo(whole(points[count - 1]));
        return path;
    }
    int k = 0;
    for (int i = 0;; i += 2) {
        QPainterPath piece;
        // Four points give the curve 0-1-2 and the tail 2-3. Five give two curves and then a tail
        // of point 4 alone, so segments also gets that one-point piece, under index 2.
        if (count < i + 3) {
            QPolygonF tail;
            for (int j = i; j < count; ++j)
                tail << whole(points[j]);
            piece.addPolygon(tail);
        } else {
            piece.moveTo(points[i]);
            piece.quadTo(points[i + 1], points[i + 2]);
        }
        path.addPath(piece);
        if (segments)
            segments->insert(k, piece);
        ++k;
        if (i + 2 >= count)
            break;
    }
    return path;
}
