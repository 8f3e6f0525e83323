// The free-text family's hit codes, box points, control points, font and the callout's
// outline and arrow head.
#include "annotations/model/noteunits.h"
#include "annotations/objects/freetextobject.h"

#include <cmath>

namespace {

// 3 view pixels at the last paint's scale, in page units.
int borderTolerance(int paintScale)
{
    // At 100 percent zoom on 96 dpi the scale is 9600, which gives 3 * 720000 / 9600 = 225 page
    // units. The zone keeps its size on screen while its page size shrinks as the zoom grows.
    return noteRound(mulDiv(3.0f, 720000.0f, float(paintScale)));
}

// The four border strips of r, t thick.
bool onBorder(const QRect& r, const QPoint& p, int t)
{
    return QRect(r.left(), r.top(), r.width(), t).contains(p) ||
           QRect(r.left(), r.top(), t, r.height()).contains(p) ||
           QRect(r.left(), r.bottom() - t, r.width(), t).contains(p) ||
           QRect(r.right() - t, r.top(), t, r.height()).contains(p);
}

// A band of half-width 100 from s to e.
QPolygonF calloutBand(const QPoint& s, const QPoint& e)
{
    const double a = M_PI - std::atan2(-(e.y() - s.y()), double(e.x() - s.x()));
    const double b = std::abs(std::sin(a) * 100), c = std::abs(std::cos(a) * 100);
    return QPolygonF({QPointF(s.x() + b, s.y() - c), QPointF(s.x() - b, s.y() + c),
                      QPointF(e.x() - b, e.y() + c), QPointF(e.x() + b, e.y() - c)});
}

QPainterPath circle(const QPoint& centre, double radius)
{
    QPainterPath path;
    path.addEllipse(QPointF(centre), radius, radius);
    return path;
}

} // namespace

int FreeTextObject::containsPoint(const QPoint& p)
{
    if (rects.empty())
        return 0;
    // The outline is a cache, built on the first hit test if nothing has built it before.
    if (outline.isEmpty())
        buildOutline();
    if (!outline.contains(QPointF(p)))
        return 0;
    // An unselected box reports only a plain hit; the move and resize codes need a selected one.
    if (!selected)
        return 1;
    const QRect& r = rects.front();
    const int t = borderTolerance(paintScale);
    // Without handles only the border moves the box and the inside is a plain hit; with handles
    // the inside moves it as well.
    if (!boxHandles)
        return onBorder(r, p, t) ? 3 : 1;
    const int l = r.left(), top = r.top(), w = r.width(), h = r.height();
    // QRect::right() is left + width - 1, so the + 1 makes the zone end on the last column: for
    // left 0, width 1000 and t 100, it starts at 900 and covers 900 to 999.
    const int right = r.right() - t + 1, bottom = r.bottom() - t + 1;
    // Each code is 1 plus the value getAnchorPosition uses for the same point, for example 5 = 1 +
    // 4 at the top left and 513 = 1 + 512 at the left. Corners come first, so they win over the
    // edges.
    const struct {
        QRect zone;
        int code;
    } zones[] = {
        {QRect(l, top, t, t), 5},
        {QRect(right, top, t, t), 17},
        {QRect(l, bottom, t, t), 257},
        {QRect(right, bottom, t, t), 65},
        {QRect(l + t, top, w - 2 * t, t), 9},
        {QRect(l + t, bottom, w - 2 * t, t), 129},
        {QRect(l, top + t, t, h - 2 * t), 513},
        {QRect(right, top + t, t, h - 2 * t), 33},
    };
    for (const auto& z : zones)
        if (z.zone.contains(p))
            return z.code;
    return r.contains(p) ? 3 : 0;
}

QPoint FreeTextObject::getAnchorPosition(int code) const
{
    // 0 stands for the object's own anchorPosition. The other codes double clockwise from 4 at the
    // top left to 512 at the left middle; an unknown code, like a missing rectangle, gives a null
    // point.
    if (code == 0)
        code = anchorPosition;
    if (rects.empty())
        return QPoint();
    const QRect& r = rects.front();
    const int cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
    switch (code) {
    case 4: return r.topLeft();
    case 8: return QPoint(cx, r.top());
    case 16: return r.topRight();
    case 32: return QPoint(r.right(), cy);
    case 64: return r.bottomRight();
    case 128: return QPoint(cx, r.bottom());
    case 256: return r.bottomLeft();
    case 512: return QPoint(r.left(), cy);
    default: return QPoint();
    }
}

void FreeTextObject::moveControlPoint(int index, int dx, int dy, const QRect& bounds)
{
    if (index == 0 || index == 1) {
        const QPoint moved = ctrlPoints[index] + QPoint(dx, dy);
        // A move that would leave bounds is refused as a whole, not clamped; empty bounds mean no
        // limit.
        if (bounds.isEmpty() || bounds.contains(moved))
            ctrlPoints[index] = moved;
        updateOutline();
    } else if (index == 2) {
        // A null dragAnchor means the drag is just starting, so it begins at the current anchor.
        // Only this temporary point moves; anchorPosition and the outline stay as they are.
        if (dragAnchor.isNull())
            dragAnchor = getAnchorPosition(0);
        const QPoint moved = dragAnchor + QPoint(dx, dy);
        if (bounds.isEmpty() || bounds.contains(moved))
            dragAnchor = moved;
    }
}

QFont FreeTextObject::getFont(int f) const
{
    QFont font(QStringLiteral("Simsun"));
    // f is the zoom percentage and fontSize counts hundredths of a point: 150 * 1200 / 10000 = 18
    // points. The division drops fractions.
    font.setPointSize(int((unsigned(f) * unsigned(fontSize)) / 10000u));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    return font;
}

QPolygon FreeTextObject::arrowHeadPolygon(const QPoint& offset, int scale) const
{
    const QPoint tip = ctrlPoints[0], knee = ctrlPoints[1];
    // The y difference is negated because page y runs down while atan2 expects it to run up.
    const double alpha = std::atan2(-(knee.y() - tip.y()), double(knee.x() - tip.x()));
    const double k = 1.208304866765305;
    // Both barbs lie 800 page units from the tip, about 20.8 degrees to either side of the line
    // towards the knee. With the knee straight to the right, alpha is 0 and the barbs are at (748,
    // 283) and (748, -283) from the tip.
    const QPoint barb1 = tip + QPoint(int(800 * std::sin(alpha + k)), int(800 * std::cos(alpha + k)));
    const QPoint barb2 =
        tip + QPoint(int(800 * std::sin(alpha + M_PI - k)), int(800 * std::cos(alpha + M_PI - k)));
    QPolygon polygon;
    // Mapped last, so the head scales with the zoom; the tip is repeated to close the polygon.
    for (const QPoint& p : {tip, barb1, barb2, tip})
        polygon << mapPointToView(p, scale) + offset;
    return polygon;
}

void ArrowTextBoxObject::buildOutline()
{
    outline = QPainterPath();
    if (rects.empty())
        return;
    outline.addRect(rects.front());
    const QPoint anchor = getAnchorPosition(0);
    outline.addPolygon(calloutBand(ctrlPoints[0], ctrlPoints[1]));
    outline.closeSubpath();
    outline.addPolygon(calloutBand(ctrlPoints[1], anchor));
    outline.closeSubpath();
    outline.setFillRule(Qt::WindingFill);
    // The three grab circles stay out of the outline because each has its own hit code.
    tipPath = circle(ctrlPoints[0], 200);
    kneePath = circle(ctrlPoints[1], 200);
    anchorPath = circle(anchor, 200);
}

int ArrowTextBoxObject::containsPoint(const QPoint& p)
{
    if (rects.empty())
        return 0;
    if (outline.isEmpty())
        buildOutline();
    const QPointF q(p);
    // A cheap rejection first; the 200 extra units leave room for the circles, which reach beyond
    // the outline.
    if (!outline.boundingRect().adjusted(-200, -200, 200, 200).contains(q))
        return 0;
    // Tip and knee are tested before the box, so they can be grabbed where they overlap it, even
    // when the callout is not selected.
    if (tipPath.contains(q))
        return 1026;
    if (kneePath.contains(q))
        return 2050;
    const QRect& r = rects.front();
    if (boxHandles && selected) {
        // Corners come before edge middles, so on a small box with overlapping squares a corner
        // wins. Adding 1 gives the same resize codes as in FreeTextObject::containsPoint.
        const int codes[] = {4, 16, 256, 64, 8, 128, 512, 32};
        for (int code : codes) {
            const QPoint c = getAnchorPosition(code);
            if (QRect(c.x() - 200, c.y() - 200, 400, 400).contains(p))
                return code + 1;
        }
        if (r.contains(p))
            return 3;
    } else if (anchorPath.contains(q)) {
        return 4098;
    }
    if (onBorder(r, p, borderTolerance(paintScale)))
        return 3;
    return outline.contains(q) ? 1 : 0;
}
