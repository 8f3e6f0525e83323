// Free-hand curves and marker curves: a point chain in page units, painted from a cached view
// path that is rebuilt only when the scale changes (scrolling just moves it).
#pragma once

#include "annotations/model/noteobject.h"

#include <QPainter>

class CurveBaseObject : public NoteObject {
public:
    CurveBaseObject(int type, uint32_t color) : NoteObject(type, color) {}
    ~CurveBaseObject() override;
    void writeAttributes(CMarkup& xml) override; // adds "Width"

    int penStyle = 1;
    int width = 0;
    // Owned; null until the first paint. Built at paintScale for viewOffset.
    QPainterPath* viewPath = nullptr;
    QPoint viewOffset{-1, -1};
    QPainter::CompositionMode savedComposition = QPainter::CompositionMode_SourceOver;
    bool inGroup = false;
};

class CurveObject : public CurveBaseObject {
public:
    explicit CurveObject(uint32_t color) : CurveBaseObject(7, color) {}
};

class MarkerCurveObject : public CurveBaseObject {
public:
    explicit MarkerCurveObject(uint32_t color) : CurveBaseObject(8, color) {}
};
