// Smoothing a free-hand stroke: the points alternate between samples and midpoints (p0, p1, m1,
// p2, m2, …) and each (sample, midpoint) pair after a start point becomes one quadratic
// segment. Shared by the live drawing shapes and the painting of curve annotations.
#pragma once

#include <QHash>
#include <QPainterPath>
#include <QPointF>
#include <QVector>

#include <vector>

// No points: a degenerate path at (0, 0). One or two: the straight line from the first to the
// last (rounded to whole pixels). More: from point 0 one quadratic segment per following pair
// (control, end); a tail of fewer than three points ends the path as a polygon of whole pixels.
// With segments, each piece is also stored under its index (0, 1, …).
QPainterPath buildQuadCurvePath(const QPointF* points, int count,
                                QHash<int, QPainterPath>* segments = nullptr);

inline QPainterPath buildQuadCurvePath(const std::vector<QPointF>& points,
                                       QHash<int, QPainterPath>* segments = nullptr)
{
    return buildQuadCurvePath(points.data(), int(points.size()), segments);
}

inline QPainterPath buildQuadCurvePath(const QVector<QPointF>& points,
                                       QHash<int, QPainterPath>* segments = nullptr)
{
    return buildQuadCurvePath(points.constData(), points.size(), segments);
}
