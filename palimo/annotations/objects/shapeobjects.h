// Drawn shapes with a pen: line, rectangle, ellipse. Width in page units; the pen style (a Qt
// pen style) is not kept in the note file.
#pragma once

#include "annotations/model/noteobject.h"

class PenShapeObject : public NoteObject {
public:
    PenShapeObject(int type, uint32_t color) : NoteObject(type, color) {}
    void writeAttributes(CMarkup& xml) override; // adds "Width"
    int penStyle = 0;
    int width = 0;
};

// Two points (or, from older files, the diagonal of the first rectangle).
class LineObject : public PenShapeObject {
public:
    explicit LineObject(uint32_t color) : PenShapeObject(4, color) {}
    // A band around the segment (or the rectangle's diagonal) is hit.
    void buildOutline() override;
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
};

class RectangleObject : public PenShapeObject {
public:
    explicit RectangleObject(uint32_t color) : PenShapeObject(10, color) {}
    // Only a band around the frame is hit.
    void buildOutline() override;
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
};

class EllipseObject : public PenShapeObject {
public:
    explicit EllipseObject(uint32_t color) : PenShapeObject(11, color) {}
    void buildOutline() override;
    // 1 on the ring between the outline and innerPath, else 0.
    int containsPoint(const QPoint& p) override;
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
    // The hole of the ring that hit tests accept.
    QPainterPath innerPath;
};
