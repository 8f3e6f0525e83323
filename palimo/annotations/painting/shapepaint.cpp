// Painting the drawn shapes: lines, rectangles, ellipses, and curves from their cached view
// paths.
#include "annotations/model/noteunits.h"
#include "annotations/objects/curveobjects.h"
#include "annotations/objects/shapeobjects.h"
#include "annotations/painting/notedrawing.h"
#include "pageview/shared/quadcurvepath.h"

#include <QPainter>

#include <algorithm>

void LineObject::paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                       int rotation)
{
    NoteObject::paint(view, painter, offset, scale, rotation);
    if (!painter || rects.empty())
        return;
    painter->save();
    painter->setPen(QPen(opaqueColor(color), mapLengthToView(width * 100, scale),
                         Qt::PenStyle(penStyle)));
    // Two points can slope either way. The fallback for any other count knows just the rectangle,
    // so it runs from top left to bottom right.
    if (points.size() == 2) {
        painter->drawLine(mapPointToView(points[0].toPoint(), scale) + offset,
                          mapPointToView(points[1].toPoint(), scale) + offset);
    } else {
        const QRect r = mapRectToView(rects.front(), scale).translated(offset);
        painter->drawLine(r.topLeft(), r.bottomRight());
    }
    painter->restore();
}

namespace {

// The first rectangle stroked as a frame or as the ellipse inside it.
void strokeBox(const PenShapeObject& o, QPainter* painter, const QPoint& offset, int scale,
               bool ellipse)
{
    // Needs a painter and at least one rectangle; both callers check this first.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(opaqueColor(o.color), mapLengthToView(o.width, scale),
                         Qt::PenStyle(o.penStyle)));
    const QRect box = mapRectToView(o.rects.front(), scale).translated(offset);
    if (ellipse)
        painter->drawEllipse(box);
    else
        painter->drawRect(box);
    painter->restore();
}

} // namespace

void RectangleObject::paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                            int rotation)
{
    NoteObject::paint(view, painter, offset, scale, rotation);
    if (painter && !rects.empty())
        strokeBox(*this, painter, offset, scale, false);
}

void EllipseObject::paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                          int rotation)
{
    NoteObject::paint(view, painter, offset, scale, rotation);
    if (painter && !rects.empty())
        strokeBox(*this, painter, offset, scale, true);
}

void CurveBaseObject::beginGroupPaint(QPainter* painter, int)
{
    if (!painter)
        return;
    // Curves painted between begin and end share this state, and paint() then skips setting it for
    // each one. Groups must not nest: a second begin would remember Multiply as the mode to go
    // back to.
    savedComposition = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->setRenderHint(QPainter::Antialiasing);
    inGroup = true;
}

void CurveBaseObject::endGroupPaint(QPainter* painter)
{
    if (painter)
        painter->setCompositionMode(savedComposition);
    inGroup = false;
}

void CurveBaseObject::setPath(const QPainterPath& path, const QPoint& offset, int scale)
{
    // A path already cached wins over the new one. Path, offset and scale are set together because
    // the path's coordinates are valid just for that offset and scale.
    if (viewPath)
        return;
    viewPath = new QPainterPath(path);
    viewOffset = offset;
    paintScale = scale;
}

void CurveBaseObject::paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                            int rotation)
{
    if (!painter || points.empty())
        return;
    // The frame belongs to the geometry as it was last painted.
    NoteObject::paint(view, painter, offset, paintScale, rotation);
    // A new offset alone does not rebuild the path; a new scale does, since every mapped point
    // changes.
    if (!viewPath || scale != paintScale) {
        std::vector<QPointF> mapped;
        mapped.reserve(points.size());
        for (const QPointF& p : points)
            mapped.emplace_back(mapPointToView(QPoint(int(p.x()), int(p.y())), scale) + offset);
        delete viewPath;
        viewPath = new QPainterPath(buildQuadCurvePath(mapped));
        viewOffset = offset;
        paintScale = scale;
    }
    // A path built at offset (0, 0) and painted at (0, -120) is moved up by 120 pixels.
    const QPoint shift = offset - viewOffset;
    const QRect device = painter->viewport();
    const int side = std::max(device.width(), device.height());
    // A square with the viewport's longer side, around its centre: 800 x 600 is tested as 800 x
    // 800. The test is generous on the shorter side, at worst drawing a curve that ends up
    // outside.
    const QRectF square(device.center().x() - side / 2, device.center().y() - side / 2, side, side);
    // paintScale equals scale from here on, whether the path was kept or rebuilt.
    const int pen = noteRound(mulDiv(float(strokeUnits()), float(paintScale), 720000.0f));
    // A straight stroke has a flat box; the pen's width gives it the area it really covers.
    const double half = pen / 2.0 + 1;
    // The control points enclose the curve, so their box may be too large but not too small, and
    // it costs less than the exact bounds. It has to be shifted first, because the cached path
    // still lies at its old offset.
    if (!viewPath->controlPointRect().translated(shift).adjusted(-half, -half, half, half)
             .intersects(square))
        return;
    painter->save();
    // A curve painted on its own sets the mode and hint itself, and the restore below takes them
    // back.
    if (!inGroup) {
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        painter->setRenderHint(QPainter::Antialiasing);
    }
    // fromRgba keeps the alpha, so a translucent stroke stays translucent; the line and box shapes
    // above drop it.
    painter->setPen(QPen(QColor::fromRgba(color), pen, Qt::PenStyle(penStyle), Qt::RoundCap,
                         Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    // Scrolling moves the cached path instead of rebuilding it.
    painter->translate(shift);
    painter->drawPath(*viewPath);
    painter->restore();
}
