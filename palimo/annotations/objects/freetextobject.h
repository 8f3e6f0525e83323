// The free-text family: free text, text box and callout (a text box with an arrow). The first
// rectangle is the box; text is edited in place in the page view's editor.
#pragma once

#include "annotations/model/noteobject.h"

class FreeTextObject : public NoteObject {
public:
    FreeTextObject(uint32_t color, uint32_t textColor);

    uint32_t getTextColor() const override { return textColor; }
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
    // Hit areas around the tip, the knee and the box anchor (page units).
    QPainterPath tipPath;
    QPainterPath kneePath;
    QPainterPath anchorPath;
};
