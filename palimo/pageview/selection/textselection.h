// TextSelection: the text the engine found between two points of one page, with one rectangle
// per line in page units (1/7200 inch, y down, unrotated page). Made by the page view from an
// engine text-run record and painted over the page; never saved. Plain value; GUI thread.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QVector>

struct DocoraRunRecord;
class QPainter;

class TextSelection {
public:
    TextSelection(int page, const QColor& color) : m_page(page), m_color(color) {}

    // Copies the record's text (lines joined by CR LF) and its line rectangles. A null record
    // leaves the selection unchanged.
    void setFromRecord(const DocoraRunRecord* record);
    // A line rectangle (left, top, right, bottom, page units); search hits arrive this way.
    void appendRect(const QRect& rect) { m_rects.append(rect); }

    int page() const { return m_page; }
    const QString& text() const { return m_text; }
    const QVector<QRect>& rects() const { return m_rects; }
    QColor color() const { return m_color; }
    // Union of the line rectangles, page units.
    QRect boundingRect() const;

    // Refreshed by the current drag step.
    bool touched() const { return m_touched; }
    void setTouched(bool touched) { m_touched = touched; }
    // Corner marks (a search hit shown without taking the selection colour).
    void setMarked(bool marked) { m_marked = marked; }
    bool marked() const { return m_marked; }

    // Draws the lines over the page whose top-left sits at pageTopLeft (viewport pixels).
    void paint(QPainter& painter, const QPoint& pageTopLeft, int scale) const;
    // The area the selection covers on screen, for repainting.
    QRect viewRect(const QPoint& pageTopLeft, int scale) const;

private:
    int m_page;
    QColor m_color;
    QString m_text;
    QVector<QRect> m_rects;
    bool m_touched = false;
    bool m_marked = false;
};
