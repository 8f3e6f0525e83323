/*
 * Builds icons, text blocks and selection handles in view pixels for the annotation painters. An
 * icon passes through three steps: iconFrame chooses origin and matrix, the engine answers with a
 * command stream, and iconPath turns that into a path to fill and stroke. Text and handles need
 * just the painter and a rectangle. The drawing functions do nothing without a painter and wrap
 * their state changes in save and restore.
 */
#include "annotations/painting/notedrawing.h"

#include "docora.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <cstring>

namespace {

// The icon's origin and matrix for a page rotation: the engine's points are relative to the
// origin and already turned.
void iconFrame(int x, int y, int size, int rotation, int matrix[4], QPoint& origin)
{
    // Applied to a unit square, these matrices keep (x, y) as a corner while the icon turns about
    // it: the square lies to the lower right at 0, upper right at 90, upper left at 180 and lower
    // left at 270. Any other angle counts as 0.
    switch (rotation) {
    case 90:
        matrix[0] = 0, matrix[1] = -size, matrix[2] = -size, matrix[3] = 0;
        origin = QPoint(x + size, y);
        break;
    case 180:
        matrix[0] = -size, matrix[1] = 0, matrix[2] = 0, matrix[3] = size;
        origin = QPoint(x, y - size);
        break;
    case 270:
        matrix[0] = 0, matrix[1] = size, matrix[2] = size, matrix[3] = 0;
        origin = QPoint(x - size, y);
        break;
    default:
        matrix[0] = size, matrix[1] = 0, matrix[2] = 0, matrix[3] = -size;
        origin = QPoint(x, y + size);
        break;
    }
}

// Reads the command stream of entry 76 into a path (points relative to origin).
QPainterPath iconPath(const unsigned char* stream, const QPoint& origin)
{
    QPainterPath path;
    const unsigned char* p = stream;
    // Consumes eight bytes, so the calls must follow the stream's order. A one-byte opcode
    // precedes the numbers, which can leave them unaligned; hence memcpy instead of a pointer
    // cast.
    auto point = [&]() {
        int32_t v[2];
        std::memcpy(v, p, sizeof v);
        p += sizeof v;
        return QPointF(origin.x() + v[0], origin.y() + v[1]);
    };
    for (;;) {
        const unsigned char op = *p++;
        if (op == 0)
            break;
        switch (op) {
        case 1: path.moveTo(point()); break;
        case 2: path.lineTo(point()); break;
        case 3: {
            const QPointF current = path.currentPosition();
            // Separate declarations run from left to right. As arguments of one call, the two
            // reads could happen in either order and swap the points.
            const QPointF control = point(), end = point();
            // Raises a quadratic curve to the same curve as a cubic. On one axis, start 0, control
            // 3 and end 6 give the controls 2 and 4.
            path.cubicTo((2 * control + current) / 3, (2 * control + end) / 3, end);
            break;
        }
        case 4: {
            const QPointF c1 = point(), c2 = point(), end = point();
            path.cubicTo(c1, c2, end);
            break;
        }
        default: break; // unknown byte: skipped alone
        }
    }
    return path;
}

} // namespace

QColor lowByteRedColor(uint32_t value)
{
    // 0x112233 gives red 0x33, green 0x22, blue 0x11; opaqueColor reads the same value as red
    // 0x11, blue 0x33.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor opaqueColor(uint32_t argb)
{
    return QColor(qRed(argb), qGreen(argb), qBlue(argb));
}

void drawNoteIcon(QPainter* painter, int x, int y, int size, int iconId, uint32_t colour,
                  int rotation)
{
    if (!painter)
        return;
    int matrix[4];
    QPoint origin;
    iconFrame(x, y, size, rotation, matrix, origin);
    unsigned char* stream = docora_76("ZekNote", iconId, size, matrix);
    if (!stream)
        return;
    const QPainterPath path = iconPath(stream, origin);
    // The path holds its own copies of the points by now, and the stream is not read after this
    // call.
    docora_77(stream);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(lowByteRedColor(colour));
    painter->drawPath(path);
    painter->restore();
}

void drawTextBlock(QPainter* painter, const QRect& rect, const QString& text, int margin)
{
    if (!painter)
        return;
    painter->save();
    // Just the width of this area limits the text. Lines that run past its bottom are still drawn.
    const QRect area = rect.adjusted(margin, margin, -margin, -margin);
    const QFont font = painter->font();
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAnywhere);
    qreal y = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // Laying out for the painter's device makes the line breaks fit the font metrics used when
        // drawing.
        QTextLayout layout(paragraph, font, painter->device());
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        layout.draw(painter, QPointF(area.left(), area.top() + y));
        // Two lines of height 14 in a 10 point font put the next paragraph 38 lower: 28 for the
        // lines and 10 as the gap.
        y += height + font.pointSizeF();
    }
    painter->restore();
}

void drawSelectionHandles(QPainter* painter, const QRect& rect, int s)
{
    if (!painter)
        return;
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const int cx = (l + r) / 2, cy = (t + b) / 2;
    const int a = s / 2;
    QPainterPath marks;
    // Corner handles: the four corner pieces of the square around the point.
    auto corners = [&](int x, int y) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                // With s = 4 around (10, 10), the lower right piece runs (12, 14), (14, 14), (14,
                // 12).
                const QPointF c(x + sx * s, y + sy * s);
                marks.moveTo(c - QPointF(sx * a, 0));
                marks.lineTo(c);
                marks.lineTo(c - QPointF(0, sy * a));
            }
    };
    // Left and right midpoints: the square's left and right sides, arms turned inwards.
    auto sideBrackets = [&](int x, int y) {
        for (int sx : {-1, 1}) {
            marks.moveTo(x + sx * s - sx * a, y - s);
            marks.lineTo(x + sx * s, y - s);
            marks.lineTo(x + sx * s, y + s);
            marks.lineTo(x + sx * s - sx * a, y + s);
        }
    };
    // Top and bottom midpoints: the square's top and bottom sides with end arms.
    auto endBrackets = [&](int x, int y) {
        for (int sy : {-1, 1}) {
            marks.moveTo(x - s, y + sy * s - sy * a);
            marks.lineTo(x - s, y + sy * s);
            marks.lineTo(x + s, y + sy * s);
            marks.lineTo(x + s, y + sy * s - sy * a);
        }
    };
    corners(l, t);
    corners(r, t);
    corners(r, b);
    corners(l, b);
    sideBrackets(l, cy);
    sideBrackets(r, cy);
    endBrackets(cx, t);
    endBrackets(cx, b);

    QPainterPath edges;
    auto edge = [&](QPointF from, QPointF to) {
        const QPointF d = to - from;
        const double len = std::hypot(d.x(), d.y());
        // The line stops s short of both handle points to stay out of their squares: with s = 4,
        // an edge of 50 is drawn from 4 to 46. Edges with no room left are dropped, which also
        // keeps a zero length out of the division.
        if (len <= 2 * s)
            return;
        const QPointF u = d / len;
        edges.moveTo(from + u * s);
        edges.lineTo(to - u * s);
    };
    // Once round the rectangle, with the first point repeated so that the eighth edge closes it.
    const QPointF points[9] = {QPointF(l, t), QPointF(cx, t), QPointF(r, t),
                               QPointF(r, cy), QPointF(r, b), QPointF(cx, b),
                               QPointF(l, b), QPointF(l, cy), QPointF(l, t)};
    for (int i = 0; i < 8; ++i)
        edge(points[i], points[i + 1]);

    painter->save();
    // Without this, drawPath would also fill the open marks with whatever brush the caller had
    // set.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0, 0, 255), 1));
    painter->drawPath(marks);
    QPen dashed(QColor(0, 0, 255), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(dashed);
    painter->drawPath(edges);
    painter->restore();
}
