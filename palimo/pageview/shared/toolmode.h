// Tool modes of a page view: what a left press, drag and release do on the pages. The numbers
// are shared with the main window's action state and never change; 5, 10, 13, 14, 18 and 20
// are unused.
#pragma once

namespace ToolMode {
enum : int {
    Hand = 0,
    SelectText = 1,
    SelectImage = 2,   // region as picture
    OcrRegion = 3,     // region for recognition
    OcrFullFile = 4,   // whole-document recognition
    Line = 6,
    Curve = 7,
    Marker = 8,
    StickyNote = 9,
    Rectangle = 11,
    Ellipse = 12,
    Underline = 15,
    Highlight = 16,
    CrossOut = 17,
    Eraser = 19,
    WordTranslate = 21,
    FreeText = 22,
    WavyLine = 23,
};

// Modes whose drag selects text.
inline bool selectsText(int mode)
{
    return mode == SelectText || mode == Underline || mode == Highlight || mode == CrossOut
        || mode == WordTranslate || mode == WavyLine;
}

// Modes whose drag draws a rubber band.
inline bool drawsRegion(int mode)
{
    return mode == SelectImage || mode == OcrRegion;
}

// Modes whose press needs a page under the pointer to draw a shape.
inline bool drawsShape(int mode)
{
    return mode == Line || mode == Curve || mode == Marker || mode == Rectangle || mode == Ellipse;
}
} // namespace ToolMode
