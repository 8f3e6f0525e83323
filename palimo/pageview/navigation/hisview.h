// HISView: one view state (page, zoom, rotation, layout and how far into the page the reader
// has scrolled), used for the stored reading position and the back/forward history.
//
// JSON form: one object with exactly the keys "page", "scale", "rotate", "page_rotate",
// "scale_mode", "layout_mode" (integers) and "x", "y" (numbers: the percentages of the page's
// width and height hidden left of and above the viewport). A plain value; nothing throws.
#pragma once

#include <QJsonObject>
#include <QPointF>
#include <QString>

class HISView {
public:
    HISView() = default; // scale_mode 2, layout_mode 1, everything else 0
    HISView(int page, int scale, int rotate, int pageRotate, int scaleMode, int layoutMode,
            const QPointF& xy);
    // Text that is not a JSON object gives all zeros (scale_mode and layout_mode too); a key that
    // is missing or not a whole number gives 0.
    explicit HISView(const QString& json);

    QString toJsonString() const; // indented
    QJsonObject toJsonObject() const;

    int page = 0; // 1-based; 0 = no state
    int scale = 0;
    int rotate = 0;
    int page_rotate = 0;
    int scale_mode = 2;
    int layout_mode = 1;
    double x = 0;
    double y = 0;
};
