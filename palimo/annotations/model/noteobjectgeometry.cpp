// The base class's outline, hit tests, handles and selection frame.
#include "annotations/model/noteobject.h"

#include "annotations/model/noteunits.h"

#include <QPainter>

#include <cstdlib>

// Joins the rectangles into one path in page units. Callers rebuild this path only while it is
// empty, so it acts as a cache: code that changes rects has to refresh it, as resizeByHandle does
// through updateOutline.
void NoteObject::buildOutline()
{
    outline = QPainterPath();
    for (const QRect& r : rects)
        outline.addRect(r);
    outline.closeSubpath();
}

// An object without rectangles gives a null QRect even if an old outline is still stored, because
// rects is checked first.
QRect NoteObject::boundingRect()
{
    if (rects.empty())
        return QRect();
    if (outline.isEmpty())
        buildOutline();
    return outline.boundingRect().toRect();
}

// Returns 1 when the object lies wholly inside viewRect, 2 when they only overlap and 0 when they
// are apart.
int NoteObject::hitTestRect(const QRect& viewRect, const QRect& pageRect, int scale)
{
    const QRect bounds = mapRectToView(boundingRect(), scale).translated(pageRect.topLeft());
    if (viewRect.contains(bounds))
        return 1;
    return viewRect.intersects(bounds) ? 2 : 0;
}

// The point is compared with the outline unscaled, so p must be in the page units of rects.
int NoteObject::containsPoint(const QPoint& p)
{
    if (rects.empty())
        return 0;
    if (outline.isEmpty())
        buildOutline();
    return outline.contains(QPointF(p)) ? 1 : 0;
}

bool NoteObject::intersectsPath(const QPainterPath& path)
{
    if (rects.empty())
        return false;
    if (outline.isEmpty())
        buildOutline();
    // Rectangles of zero width and height add nothing to a path, so the outline can still be empty
    // after it is built.
    if (outline.isEmpty())
        return false;
    return path.intersects(outline);
}

// Handles run clockwise from 0 at the top left to 7 at the left edge; 8 is the inside and -1 a
// miss. Only the first rectangle counts. With a 7500 x 7500 unit rectangle at the origin and scale
// 9600, the view rectangle runs from 0 to 99, so the point (30, 1) gives handle 1.
int NoteObject::hitTestHandle(int x, int y, float scale)
{
    if (rects.empty())
        return -1;
    const QRect r = mapRectToView(rects.front(), int(scale));
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    auto near = [&](int hx, int hy) { return std::abs(x - hx) <= 4 && std::abs(y - hy) <= 4; };
    const bool alongX = left + 4 < x && x < right - 4;
    const bool alongY = top + 4 < y && y < bottom - 4;
    if (near(left, top))
        return 0;
    if (near(cx, top) || (std::abs(y - top) <= 1 && alongX))
        return 1;
    if (near(right, top))
        return 2;
    if (near(right, cy) || (std::abs(x - right) <= 1 && alongY))
        return 3;
    if (near(right, bottom))
        return 4;
    if (near(cx, bottom) || (std::abs(y - bottom) <= 1 && alongX))
        return 5;
    if (near(left, bottom))
        return 6;
    if (near(left, cy) || (std::abs(x - left) <= 1 && alongY))
        return 7;
    return r.contains(x, y) ? 8 : -1;
}

void NoteObject::resizeByHandle(int handle, int dx, int dy, const QRect& bounds)
{
    if (rects.empty())
        return;
    QRect r = rects.front();
    // setLeft and setTop keep the opposite edge still, so moving left from 100 to 90 widens a
    // rectangle of 50 to 60.
    auto moveLeft = [&] { r.setLeft(std::max(0, r.left() + dx)); };
    auto moveTop = [&] { r.setTop(std::max(0, r.top() + dy)); };
    auto growWidth = [&] { r.setWidth(std::max(0, r.width() + dx)); };
    auto growHeight = [&] { r.setHeight(std::max(0, r.height() + dy)); };
    switch (handle) {
    case 0: moveLeft(); moveTop(); break;
    case 1: moveTop(); break;
    case 2: moveTop(); growWidth(); break;
    case 3: growWidth(); break;
    case 4: growWidth(); growHeight(); break;
    case 5: growHeight(); break;
    case 6: moveLeft(); growHeight(); break;
    case 7: moveLeft(); break;
    case 8: r.translate(dx, dy); break;
    default: return;
    }
    // A result that leaves bounds is dropped whole, not clipped, and neither the outline nor the
    // update date changes. Empty bounds set no limit.
    if (!bounds.isEmpty() && !bounds.contains(r))
        return;
    rects.front() = r;
    updateOutline();
    touchUpdateDate();
}

void NoteObject::beginGroupPaint(QPainter*, int) {}

void NoteObject::endGroupPaint(QPainter*) {}

void NoteObject::paint(QWidget*, QPainter* painter, const QPoint& offset, int scale, int)
{
    if (!painter || !selected)
        return;
    QRect frame = scaleRectToView(boundingRect(), scale).translated(offset);
    // The margin is added after scaling, so it stays 5 pixels at every zoom.
    if (!tightFrame)
        frame.adjust(-5, -5, 5, 5);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0, 162, 232), 1, Qt::SolidLine));
    painter->drawRect(frame);
    painter->restore();
}
