// AnnotationNote: a sticky note, an icon on the page with a pop-up text. The icon hangs above
// its position point; the pop-up is kept as an offset from the icon (page units) and a size in
// view pixels.
#pragma once

#include "annotations/model/noteobject.h"

class AnnotationNote : public NoteObject {
public:
    explicit AnnotationNote(uint32_t color) : NoteObject(5, color) {}

    bool canOpenPopup() const override { return true; }
    bool isDraggable() const override { return true; }
    void moveBy(const QRect& newRect, const QRect& oldRect) override;
    // The coloured icon box with the shape's picture (from the page view), the hover frame and
    // the connector to an open pop-up.
    void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
               int rotation) override;
    void readXml(CMarkup& xml) override;
    void writeXml(CMarkup& xml) override;

    // Places the icon with its bottom-left at p (page units) and resets the pop-up.
    void setPosition(const QPoint& p);
    QPoint getPosition() const { return QPoint(int(iconX), int(iconY)); }
    void setPopupText(const QString& text) { popupText = text; }
    // The pop-up in viewport coordinates, kept inside the note's page.
    QRect getPopupRect(PageRender* view, int scale) const;
    // Stores r (viewport coordinates) as the pop-up's offset and size.
    void setPopupRect(PageRender* view, const QRect& r, int scale);
    bool isEqual(const AnnotationNote* other) const;
    // The icon edge in page units at the icon scale (1872 by default).
    int iconPageSize() const;

    float iconX = 0;
    float iconY = 0;
    QString popupText;
    int iconSize = 26;
    float iconScale = 10000.0f;
    int iconImageSize = 18;
    int lastIconSize = 0;
    int popupOffsetX = 0;
    int popupOffsetY = 0;
    int popupWidth = 301;
    int popupHeight = 141;
    bool popupOpen = false;
    int connectorWidth = 3;
    int opacity = 100;
    int shapeType = 2;
    bool hover = false;
};
