// Conversions between page units (1/7200 inch) and view pixels for annotations, at a view scale
// of zoom percent x screen dpi (9600 at 100 % and 96 dpi): pixels = units x scale / 720000.
// The arithmetic is single precision with Qt's float rounding (an exact half moves up, so -2.5
// gives -2), which keeps stored geometry identical to what earlier versions of the reader
// wrote. The page view's own pageunits stay separate. Pure functions; a scale of 0 divides to
// infinity and rounds to an unspecified value, so callers pass positive scales.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

// a and b multiplied as floats in single precision, divided by c in double, narrowed to float.
float mulDiv(float a, float b, float c);
// Qt's rounding of a float.
int noteRound(float v);

int mapLengthToView(int v, int scale);
int mapLengthToPage(int v, int scale);
QRect mapRectToView(const QRect& r, int scale);
QRect scaleRectToView(const QRect& r, int scale);
QRect mapRectToPage(const QRect& r, int scale);
QPoint mapPointToView(const QPoint& p, int scale);
QPoint mapPointToPage(const QPoint& p, int scale);
