/*
 * Converts a page-unit rectangle to pixels for hit testing and for painting, afresh at the scale
 * of each call. Hit testing works relative to the page, while painting also shifts the result to
 * the page's place in the viewport.
 */
#include "pageview/selection/regionselection.h"

#include "annotations/painting/notedrawing.h"

#include "pageview/layout/pageunits.h"

#include <QPainter>

namespace {
constexpr int kHandleSize = 8;
}

QRect RegionSelection::handleRect(const QRect& view, int handle) const
{
    const int xs[3] = {view.left(), view.center().x(), view.right()};
    const int ys[3] = {view.top(), view.center().y(), view.bottom()};
    // Clockwise from the top-left, as the handle numbers run.
    static const int col[8] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int row[8] = {0, 0, 0, 1, 2, 2, 2, 1};
    // Handle 3 reads column 2 and row 1: the right edge at mid-height.
    const QPoint c(xs[col[handle]], ys[row[handle]]);
    return QRect(c - QPoint(kHandleSize / 2, kHandleSize / 2), QSize(kHandleSize, kHandleSize));
}

int RegionSelection::hitTestHandle(const QPoint& point, int scale) const
{
    const QRect view = pageunits::rectToView(m_rect, scale);
    // Handles come before the inside test because they overlap the rectangle. Where handles
    // overlap each other, the lowest number wins.
    if (m_handles) {
        for (int h = 0; h < 8; ++h) {
            if (handleRect(view, h).contains(point))
                return h;
        }
    }
    return view.contains(point) ? 8 : -1;
}

void RegionSelection::paint(QPainter& painter, const QPoint& pageTopLeft, int scale) const
{
    if (m_hidden)
        return;
    const QRect view = pageunits::rectToView(m_rect, scale).translated(pageTopLeft);
    painter.fillRect(view, m_color);
    if (m_handles)
        drawSelectionHandles(&painter, view, 4);
}
