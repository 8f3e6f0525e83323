// A bookmark: a page mark drawn as the engine's bookmark icon; its description is its name.
#pragma once

#include "annotations/model/noteobject.h"

class BookMarkObject : public NoteObject {
public:
    explicit BookMarkObject(uint32_t color) : NoteObject(0, color) {}
    // The engine's bookmark picture at the page's top-left corner.
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
};
