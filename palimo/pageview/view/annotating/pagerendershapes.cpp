// PageRender: the live shape of the drawing tools, from the press to the annotation it becomes.
#include "pageview/view/pagerender.h"

#include "annotations/attributes/noteattributes.h"
#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/objects/curveobjects.h"
#include "pageview/layout/pageunits.h"
#include "pageview/shapes/liveshapes.h"
#include "pageview/shared/pageviewhost.h"
#include "pageview/shared/toolmode.h"

#include <cmath>

namespace {

QColor lineColour(int type)
{
    return noteAttributesFor(type).clrLine;
}

constexpr int kMarkerUnits = 300;
// A shape this many pixels wide or high, or less, is taken for a slip of the hand.
constexpr int kTooSmall = 4;

} // namespace

void PageRender::startShape(const QPoint& pressPos)
{
    m_liveShape.reset();
    Shape_Zek* shape = nullptr;
    switch (m_toolMode) {
    case ToolMode::Line: shape = new Line(lineColour(XOB_LINE), 1); break;
    case ToolMode::Curve: shape = new Polygon_(lineColour(XOB_CURVE), 1); break;
    case ToolMode::Marker:
        shape = new Polygon_marker(lineColour(XOB_MARKERCURVE),
                                   pageunits::lengthToView(kMarkerUnits, m_scale));
        break;
    case ToolMode::Rectangle: shape = new Rect(lineColour(XOB_RECTANGLE), 1); break;
    case ToolMode::Ellipse: shape = new Ellipse_(lineColour(XOB_ELLIPSE), 1); break;
    default: return;
    }
    shape->p1 = shape->p2 = pressPos;
    shape->page = m_pointerPage;
    shape->pageOrigin = getPagePosition(m_pointerPage - 1, true);
    m_liveShape.reset(shape);
    if (m_toolMode == ToolMode::Curve || m_toolMode == ToolMode::Marker) {
        shape->points.clear();
        shape->addPoint(pressPos);
    }
}

void PageRender::updateShape(const QPoint& pos)
{
    if (!m_liveShape)
        return;
    m_liveShape->p2 = pos;
    // A stroke sample within the tolerance of the last one changes nothing on the screen.
    if ((m_toolMode == ToolMode::Curve || m_toolMode == ToolMode::Marker)
        && !m_liveShape->addPoint(pos))
        return;
    viewport()->update();
}

void PageRender::finishShape()
{
    std::unique_ptr<Shape_Zek> shape = std::move(m_liveShape);
    if (!shape)
        return;
    const QRect r = QRect(shape->p1, shape->p2).normalized();
    // The limits count the drag's extent: a drag of 4 pixels spans 5 pixels here.
    const int w = r.width() - 1, h = r.height() - 1;
    int type = -1;
    QString text;
    bool tooSmall = false;
    switch (m_toolMode) {
    case ToolMode::Line:
        type = XOB_LINE;
        text = QStringLiteral("直线");
        tooSmall = w <= kTooSmall && h <= kTooSmall;
        break;
    case ToolMode::Rectangle:
        type = XOB_RECTANGLE;
        text = QStringLiteral("矩形");
        tooSmall = w <= kTooSmall || h <= kTooSmall;
        break;
    case ToolMode::Ellipse:
        type = XOB_ELLIPSE;
        text = QStringLiteral("圆形");
        tooSmall = w <= kTooSmall || h <= kTooSmall;
        break;
    case ToolMode::Curve:
        type = XOB_CURVE;
        text = QStringLiteral("曲线");
        tooSmall = shape->points.size() <= 1;
        break;
    case ToolMode::Marker:
        type = XOB_MARKERCURVE;
        text = QStringLiteral("马克笔");
        tooSmall = shape->points.size() <= 1;
        break;
    default: return;
    }
    // The geometry is relative to the page the shape was drawn on, so that page takes it.
    const int page = shape->page;
    auto* stroke = dynamic_cast<Polygon_*>(shape.get());
    NoteObject* object = nullptr;
    if (!tooSmall && page >= 1 && page <= m_state.pageCount) {
        object = createNoteObject(type);
        object->page = page;
        object->description = text;
        const QPoint shift = getScrollOffset() - getPageRect(page - 1).topLeft();
        const auto toUnits = [this, shift](const QPointF& p) {
            const QPoint q = QPoint(int(p.x()), int(p.y())) + shift;
            return QPointF(pageunits::lengthToPage(q.x(), m_scale),
                           pageunits::lengthToPage(q.y(), m_scale));
        };
        object->rects = {pageunits::rectToPage(r.translated(shift), m_scale)};
        if (type == XOB_LINE)
            object->points = {toUnits(shape->p1), toUnits(shape->p2)};
        if (stroke) {
            for (const QPointF& p : shape->points)
                object->points.push_back(toUnits(p));
            // The first paint draws the stroke exactly as it was drawn.
            if (auto* curve = dynamic_cast<CurveBaseObject*>(object))
                curve->setPath(stroke->path(), shape->pageOrigin, m_scale);
        }
        object->buildOutline();
        giveFreshId(object);
        addObject(object, true, true);
    }
    if (m_host->showAnnotationToolbar())
        showNoteQuickBar(object);
    viewport()->update();
}

void PageRender::leavePressPage()
{
    m_pointerPage = m_previousPointerPage;
    m_leftDown = false;
    if (ToolMode::drawsRegion(m_toolMode))
        finishBand();
    else
        finishShape();
}
