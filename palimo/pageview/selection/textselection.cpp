/*
 * Holds the text and line rectangles copied from an engine record and paints them over the page.
 * The rectangles stay in page units and are converted at each paint, so a change of zoom needs no
 * update here.
 */
#include "pageview/selection/textselection.h"

#include "pageview/layout/pageunits.h"

#include <docora.h>

#include <QPainter>

void TextSelection::setFromRecord(const DocoraRunRecord* record)
{
    if (!record)
        return;
    m_text = record->text ? QString::fromUtf16(record->text) : QString();
    m_rects.clear();
    for (int k = 0; k < record->count; ++k) {
        const int32_t* r = docora_run_rect(record, k);
        // normalized() puts swapped corners in order, so a reversed rectangle does not count as
        // empty.
        m_rects.append(QRect(QPoint(r[0], r[1]), QPoint(r[2], r[3])).normalized());
    }
}

QRect TextSelection::boundingRect() const
{
    // Starts as a null rectangle, which united() ignores; without lines the result stays null.
    QRect all;
    for (const QRect& r : m_rects)
        all = all.united(r);
    return all;
}

void TextSelection::paint(QPainter& painter, const QPoint& pageTopLeft, int scale) const
{
    painter.save();
    // Multiplying keeps the text under the selection readable.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const QRect& r : m_rects)
        painter.fillRect(pageunits::rectToView(r, scale).translated(pageTopLeft), m_color);
    // Ends the multiply mode, so the corner marks below are drawn in their plain colour.
    painter.restore();
    if (!m_marked || m_rects.isEmpty())
        return;
    const QRect box = pageunits::rectToView(boundingRect(), scale).translated(pageTopLeft);
    painter.save();
    painter.setPen(QPen(QColor(49, 123, 245), 2));
    const int m = 6;
    for (const QPoint& c : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        // The strokes point inward: +6 from a left or top corner, -6 from a right or bottom one.
        const int dx = c.x() == box.left() ? m : -m;
        const int dy = c.y() == box.top() ? m : -m;
        painter.drawLine(c, c + QPoint(dx, 0));
        painter.drawLine(c, c + QPoint(0, dy));
    }
    painter.restore();
}

QRect TextSelection::viewRect(const QPoint& pageTopLeft, int scale) const
{
    // The margin of 8 pixels also takes in the pen width of the corner marks, which lie on the
    // box's edge.
    return pageunits::rectToView(boundingRect(), scale).translated(pageTopLeft).adjusted(-8, -8, 8, 8);
}
