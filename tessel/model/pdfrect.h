// CPDFRect: a rectangle in layout units (x grows right, y grows down). A plain value; nothing
// normalises it, so an inverted rectangle just has a negative width, height or area.
#pragma once

#include <algorithm>

class MarkupSink;

class CPDFRect {
public:
    double x1 = 0.0; // left
    double y1 = 0.0; // top
    double x2 = 0.0; // right
    double y2 = 0.0; // bottom

    CPDFRect() = default;
    CPDFRect(double left, double top, double right, double bottom)
        : x1(left), y1(top), x2(right), y2(bottom) {}

    double GetWidth() const { return x2 - x1; }
    double GetHeight() const { return y2 - y1; }
    double GetArea() const { return (y2 - y1) * (x2 - x1); }
    double CenterX() const { return (x1 + x2) * 0.5; }

    // Grows this rectangle in place to cover other (inline: bounding boxes are grown word by
    // word).
    void Union(const CPDFRect& other) {
        x1 = std::min(x1, other.x1);
        y1 = std::min(y1, other.y1);
        x2 = std::max(x2, other.x2);
        y2 = std::max(y2, other.y2);
    }

    // Loose equality: every coordinate within 4.0 of the other's (strictly below).
    bool operator==(const CPDFRect& other) const;
    bool operator!=(const CPDFRect& other) const { return !(*this == other); }

    // Appends the child element "rect" (xMin, yMin, xMax, yMax) under the current element.
    void OutPutXml(MarkupSink& xml) const;
};
