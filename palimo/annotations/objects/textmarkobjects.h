// Marks on text runs: highlight, underline, strike-out and wavy underline. Their rectangles are
// the runs (page units), their description the marked text.
#pragma once

#include "annotations/model/noteobject.h"

class HighlightObject : public NoteObject {
public:
    explicit HighlightObject(uint32_t color) : NoteObject(1, color) {}
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
    bool cornerMarks = false;
};

class UnderlineObject : public NoteObject {
public:
    explicit UnderlineObject(uint32_t color) : NoteObject(3, color) {}
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
    void writeAttributes(CMarkup& xml) override; // adds "LineWidth"
    int width = 1;
};

// The width is kept in memory only; the note file has no field for it.
class StrikethroughObject : public NoteObject {
public:
    explicit StrikethroughObject(uint32_t color) : NoteObject(2, color) {}
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
    int width = 1;
};

class WavyUnderlineObject : public NoteObject {
public:
    explicit WavyUnderlineObject(uint32_t color) : NoteObject(18, color) {}
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
    void writeAttributes(CMarkup& xml) override; // adds "Width"
    int width = 1;
};
