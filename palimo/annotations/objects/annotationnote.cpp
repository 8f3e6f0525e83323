/*
 * Places a note's icon and converts its pop-up between stored page units and viewport pixels.
 * getPopupRect and setPopupRect mirror each other: one subtracts the scroll offset, the other adds
 * it back. Both measure from the top-left of the first rectangle, so they do nothing useful until
 * rects is filled.
 */
#include "annotations/objects/annotationnote.h"

#include "annotations/model/noteunits.h"
#include "pageview/view/pagerender.h"

#include <algorithm>
#include <cmath>

int AnnotationNote::iconPageSize() const
{
    return noteRound(mulDiv(float(iconSize), 720000.0f, iconScale));
}

void AnnotationNote::setPosition(const QPoint& p)
{
    iconX = float(p.x());
    iconY = float(p.y());
    const int size = iconPageSize();
    // The icon lies above p: with size 1872 and p at y 9000, its top is at 7128. The equal offsets
    // then start the pop-up at the icon's lower right corner.
    rects = {QRect(p.x(), p.y() - size, size, size)};
    popupOffsetX = popupOffsetY = size;
    popupWidth = 301;
    popupHeight = 141;
    buildOutline();
}

QRect AnnotationNote::getPopupRect(PageRender* view, int scale) const
{
    if (!view || rects.empty())
        return QRect();
    const QRect page = view->getPageRect(this->page - 1);
    const QPoint icon = mapPointToView(rects.front().topLeft(), scale);
    const QPoint offset = mapPointToView(QPoint(popupOffsetX, popupOffsetY), scale);
    QRect r(page.topLeft() + icon + offset, QSize(popupWidth, popupHeight));
    if (!page.contains(r)) {
        // The outer max wins, so a pop-up larger than the page keeps its left and top edges
        // inside.
        r.moveLeft(std::max(page.left(), std::min(page.right() - r.width(), r.left())));
        r.moveTop(std::max(page.top(), std::min(page.bottom() - r.height(), r.top())));
    }
    return r.translated(-view->getScrollOffset());
}

void AnnotationNote::setPopupRect(PageRender* view, const QRect& r, int scale)
{
    if (!view || rects.empty() || scale <= 0)
        return;
    const QRect content = r.translated(view->getScrollOffset());
    const QRect page = view->getPageRect(this->page - 1);
    const QPoint icon = mapPointToView(rects.front().topLeft(), scale);
    popupOffsetX = noteRound(
        mulDiv(float(content.left() - icon.x() - page.left()), 720000.0f, float(scale)));
    popupOffsetY = noteRound(
        mulDiv(float(content.top() - icon.y() - page.top()), 720000.0f, float(scale)));
    popupWidth = r.width();
    popupHeight = r.height();
}

void AnnotationNote::moveBy(const QRect& newRect, const QRect& oldRect)
{
    // Only the pop-up's offset shifts here; the icon position and rects stay unchanged.
    const QPoint d = newRect.topLeft() - oldRect.topLeft();
    popupOffsetX += d.x();
    popupOffsetY += d.y();
}

bool AnnotationNote::isEqual(const AnnotationNote* other) const
{
    return other && std::fabs(iconX - other->iconX) <= 1e-5f &&
           std::fabs(iconY - other->iconY) <= 1e-5f;
}
