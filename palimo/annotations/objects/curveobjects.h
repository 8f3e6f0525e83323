// Free-hand curves and marker curves: a point chain in page units, painted from a cached view
// path that is rebuilt only when the scale changes (scrolling just moves it).
#pragma once

#include "annotations/model/noteobject.h"

#include <QPainter>

#include <algorithm>

class CurveBaseObject : public NoteObject {
public:
    CurveBaseObject(int type, uint32_t color) : NoteObject(type, color) {}
    ~CurveBaseObject() override;
    void writeAttributes(CMarkup& xml) override; // adds "Width"
    void buildOutline() override;
    void beginGroupPaint(QPainter* painter, int scale) override;
    void endGroupPaint(QPainter* painter) override;
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
    // The first call keeps a copy of path as drawn at offset and scale; later calls are ignored.
    void setPath(const QPainterPath& path, const QPoint& offset, int scale);
    // One band per pair of consecutive points, w page units wide.
    void buildStrokeOutline(int w);
    // Pen width in page units: curves store hundredths of it, marker curves the width itself.
    virtual int strokeUnits() const = 0;
    // Width of the hit band in page units.
    virtual int outlineWidth() const = 0;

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
    int strokeUnits() const override { return width * 100; }
    int outlineWidth() const override { return std::max(width, 200); }
};

class MarkerCurveObject : public CurveBaseObject {
public:
    explicit MarkerCurveObject(uint32_t color) : CurveBaseObject(8, color) {}
    int strokeUnits() const override { return width; }
    int outlineWidth() const override { return width; }
};
