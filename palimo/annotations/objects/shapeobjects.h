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
};

class RectangleObject : public PenShapeObject {
public:
    explicit RectangleObject(uint32_t color) : PenShapeObject(10, color) {}
};

class EllipseObject : public PenShapeObject {
public:
    explicit EllipseObject(uint32_t color) : PenShapeObject(11, color) {}
    // The hole of the ring that hit tests accept.
    QPainterPath innerPath;
};
