// Painting the text marks: highlight, underline, strike-out and wavy underline, one mark per
// run rectangle.
#include "annotations/model/noteunits.h"
#include "annotations/objects/textmarkobjects.h"
#include "annotations/painting/notedrawing.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The run rectangles in view pixels, empty ones left out.
std::vector<QRect> viewRuns(const std::vector<QRect>& rects, const QPoint& offset, int scale)
{
    // The rectangles keep their order. A run scaled down to nothing has to go, because its right()
    // lies one pixel left of its left() and a line between the two would still leave a mark.
    std::vector<QRect> out;
    for (const QRect& r : rects) {
        const QRect v = mapRectToView(r, scale).translated(offset);
        if (!v.isEmpty())
            out.push_back(v);
    }
    return out;
}

} // namespace

void HighlightObject::paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                            int rotation)
{
    NoteObject::paint(view, painter, offset, scale, rotation);
    if (!painter)
        return;
    painter->save();
    // Multiplying keeps the text under the mark readable.
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    // On white paper the product is the mark's colour, and black text stays black. Where two runs
    // overlap, the colour is multiplied twice and turns darker.
    for (const QRect& r : viewRuns(rects, offset, scale))
        painter->fillRect(r, opaqueColor(color));
    if (cornerMarks && !rects.empty()) {
        // The left ticks belong to the first run and the right ones to the last, so together they
        // bracket the whole marked text, even over several lines.
        const QRect first = mapRectToView(rects.front(), scale).translated(offset);
        const QRect last = mapRectToView(rects.back(), scale).translated(offset);
        painter->setPen(QPen(QColor(36, 83, 222), 2));
        const int k = 5;
        auto tick = [&](QPoint p, int dx, int dy) {
            // From (10, 20) with dx = 1 and dy = 1, the arms reach (15, 20) and (10, 25), pointing
            // into the run.
            painter->drawLine(p, p + QPoint(dx * k, 0));
            painter->drawLine(p, p + QPoint(0, dy * k));
        };
        tick(first.topLeft(), 1, 1);
        tick(last.topRight(), -1, 1);
        tick(first.bottomLeft(), 1, -1);
        tick(last.bottomRight(), -1, -1);
    }
    painter->restore();
}

void UnderlineObject::paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                            int rotation)
{
    NoteObject::paint(view, painter, offset, scale, rotation);
    if (!painter)
        return;
    painter->save();
    painter->setPen(QPen(opaqueColor(color), mapLengthToView(100, scale), Qt::SolidLine));
    // bottom() is the last pixel row inside the run, so the line's centre lies within the
    // rectangle.
    for (const QRect& r : viewRuns(rects, offset, scale))
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

void StrikethroughObject::paint(QWidget* view, QPainter* painter, const QPoint& offset,
                                int scale, int rotation)
{
    NoteObject::paint(view, painter, offset, scale, rotation);
    if (!painter)
        return;
    painter->save();
    painter->setPen(QPen(opaqueColor(color), mapLengthToView(width * 100, scale), Qt::SolidLine));
    for (const QRect& r : viewRuns(rects, offset, scale)) {
        // A run from row 10 with height 20 ends at row 29 and is struck at row 19.
        const int y = r.center().y();
        painter->drawLine(QPoint(r.left(), y), QPoint(r.right(), y));
    }
    painter->restore();
}

void WavyUnderlineObject::paint(QWidget* view, QPainter* painter, const QPoint& offset,
                                int scale, int rotation)
{
    NoteObject::paint(view, painter, offset, scale, rotation);
    if (!painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(opaqueColor(color), mapLengthToView(100, scale), Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    for (const QRect& r : viewRuns(rects, offset, scale)) {
        // A run one pixel wide would make the difference below -1, which as unsigned asks for over
        // 400 million waves.
        if (r.right() <= r.left())
            continue;
        // Rounds up to whole waves of 10 pixels: a span of 30 takes 3 and a span of 31 takes 4, so
        // the last wave can pass the run's end by up to 9 pixels.
        const unsigned n = unsigned(r.right() - r.left() - 1) / 10u + 1u;
        const int y = r.bottom();
        QPainterPath wave(QPointF(r.left(), y));
        int x = r.left() + 5;
        // x is the middle of a wave from x - 5 to x + 5, rising first and then dipping. Each one
        // starts where the last ended, so the line has no gaps.
        for (unsigned i = 0; i < n; ++i, x += 10)
            wave.cubicTo(QPointF(x - 3, y - 4), QPointF(x, y + 4), QPointF(x + 5, y));
        painter->drawPath(wave);
    }
    painter->restore();
}
