// The live shapes a drawing tool shows while the user drags: a dotted line, rectangle or ellipse
// from the press point to the pointer, or a free-hand stroke smoothed into quadratic segments.
// Coordinates are viewport pixels. Each shape takes its type's default colour; the page view owns
// the one shape it draws. GUI thread only.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPointF>

#include <vector>

class Shape_Zek {
public:
    Shape_Zek(const QColor& color, int width) : color(color), penWidth(width) {}
    virtual ~Shape_Zek() = default;
    // A free-hand sample; false when it adds nothing (the base shapes take none).
    virtual bool addPoint(const QPointF& p)
    {
        Q_UNUSED(p)
        return false;
    }
    virtual void paint(QPainter* painter) = 0;

    QPoint p1, p2;
    int page = 0;
    QPoint pageOrigin; // the page's top-left in the viewport at the last paint
    std::vector<QPointF> points;
    QColor color;
    int penWidth = 1;
    QPen pen;

protected:
    // The dotted pen of the simple shapes, set for one call and then restored.
    QPen dottedPen() const;
};

class Line : public Shape_Zek {
public:
    using Shape_Zek::Shape_Zek;
    void paint(QPainter* painter) override;
};

class Rect : public Shape_Zek {
public:
    using Shape_Zek::Shape_Zek;
    void paint(QPainter* painter) override;
};

class Ellipse_ : public Shape_Zek {
public:
    using Shape_Zek::Shape_Zek;
    void paint(QPainter* painter) override;
};

class Polygon_ : public Shape_Zek {
public:
    Polygon_(const QColor& color, int width, double tolerance = 5);
    // Samples closer than the tolerance to the last one are dropped; each further sample adds
    // the midpoint to it and itself, and one quadratic segment to the path.
    bool addPoint(const QPointF& p) override;
    void paint(QPainter* painter) override;
    const QPainterPath& path() const { return m_path; }

private:
    QPainterPath m_path;
    double m_tolerance;
    QPainter::CompositionMode m_saved = QPainter::CompositionMode_SourceOver;
};

class Polygon_marker : public Polygon_ {
public:
    Polygon_marker(const QColor& color, int width) : Polygon_(color, width, 15) {}
};
