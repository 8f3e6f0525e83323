// RegionSelection: a rectangle chosen on one page (page units), either the region the user drew
// with the rubber band (copied as a picture or recognised) or a highlighted target of a search
// or a reference. Draws its fill and, while handles are shown, eight resize handles. Plain
// value; GUI thread.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

class RegionSelection {
public:
    RegionSelection(int page, const QRect& rect, const QColor& color, bool handles)
        : m_page(page), m_rect(rect), m_color(color), m_handles(handles) {}

    int page() const { return m_page; }
    void setPage(int page) { m_page = page; }
    QRect rect() const { return m_rect; }
    void setRect(const QRect& rect) { m_rect = rect; }
    QColor color() const { return m_color; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    // Handle under point (page pixels at scale): 0 top-left, 1 top, 2 top-right, 3 right,
    // 4 bottom-right, 5 bottom, 6 bottom-left, 7 left, 8 inside (move); -1 none.
    int hitTestHandle(const QPoint& point, int scale) const;
    void paint(QPainter& painter, const QPoint& pageTopLeft, int scale) const;

private:
    QRect handleRect(const QRect& view, int handle) const;

    int m_page;
    QRect m_rect;
    QColor m_color;
    bool m_handles;
    bool m_hidden = false;
};
