// The free-text family: free text, text box and callout (a text box with an arrow). The first
// rectangle is the box; text is edited in place in the page view's editor.
#pragma once

#include "annotations/model/noteobject.h"

#include <QFont>
#include <QPolygon>

class FreeTextObject : public NoteObject {
public:
    FreeTextObject(uint32_t color, uint32_t textColor);

    uint32_t getTextColor() const override { return textColor; }
    // Not selected: 1 inside. Selected: a resize zone (1 + 4..512) on the box's border, 3
    // inside. Without box handles the border gives 3, the inside 1.
    int containsPoint(const QPoint& p) override;
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
    // Editing in place in the view's editor (PageRender::getFreeTextEdit).
    void beginEdit(PageRender* view) override;
    void endEdit(PageRender* view) override;
    // Grows the box with the text, keeps it inside the visible page (at least 8000 page units
    // wide) and places the editor over it.
    void layoutEditor(PageRender* view) override;
    void resetAnchor() override { dragAnchor = QPoint(); }

    // Moves control point 0 or 1, or (2) the drag anchor, when bounds is empty or holds it.
    void moveControlPoint(int index, int dx, int dy, const QRect& bounds);
    // The box point of code (4 top-left … 512 left-centre; 0 the anchor position); else (0, 0).
    QPoint getAnchorPosition(int code) const;
    // "Simsun" at f x font size / 10000 whole points, letter spacing 2.
    QFont getFont(int f) const;
    // Tip, the two barbs and the tip again, in view pixels.
    QPolygon arrowHeadPolygon(const QPoint& offset, int scale) const;
    void setTextColor(uint32_t c) override { textColor = c; }
    void readPoints(CMarkup& xml) override;
    void readXml(CMarkup& xml) override;
    void writeXml(CMarkup& xml) override;
    void writePoints(CMarkup& xml) override;

    bool editing = false;
    uint32_t textColor;
    int borderWidth = 100;
    int borderStyle = 0; // Qt pen style; 0 = no border
    uint32_t bkColor = 0x00FFFFFF; // filled only when its alpha is not 0
    int fontSize = 1100; // hundredths of a point
    // Callout: arrow tip and knee (page units); (0, 0) for the other two classes.
    QPoint ctrlPoints[2];
    QPoint dragAnchor; // (0, 0) = none
    // 0 none, else 4, 8, 16, 32, 64, 128, 256, 512 clockwise from the top-left box point.
    int anchorPosition = 0;
};

class TextBoxObject : public FreeTextObject {
public:
    TextBoxObject(uint32_t color, uint32_t textColor);
};

class ArrowTextBoxObject : public FreeTextObject {
public:
    ArrowTextBoxObject(uint32_t color, uint32_t textColor);
    // The box and two bands from the tip over the knee to the box anchor.
    void buildOutline() override;
    // 1026 tip, 2050 knee, 4098 box anchor, then as the other boxes.
    int containsPoint(const QPoint& p) override;
    // Hit areas around the tip, the knee and the box anchor (page units).
    QPainterPath tipPath;
    QPainterPath kneePath;
    QPainterPath anchorPath;
};
