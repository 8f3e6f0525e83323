/*
 * Scales single lengths through mulDiv and noteRound, and builds the rectangle and point
 * conversions from those lengths.
 */
#include "annotations/model/noteunits.h"

#include <QtGlobal>

float mulDiv(float a, float b, float c)
{
    // The product is rounded to float before the division: 7200 x 9600 / 720000 gives 96.
    const float product = a * b;
    return float(double(product) / double(c));
}

int noteRound(float v)
{
    return qRound(v);
}

int mapLengthToView(int v, int scale)
{
    return noteRound(mulDiv(float(v), float(scale), 720000.0f));
}

int mapLengthToPage(int v, int scale)
{
    return noteRound(mulDiv(float(v), 720000.0f, float(scale)));
}

QRect mapRectToView(const QRect& r, int scale)
{
    // Position and size are rounded separately, so edges can differ by a pixel: at scale 9600, x
    // 38 and width 38 each give 1, putting the edge at 2, while 76 alone maps to 1.
    return QRect(mapLengthToView(r.x(), scale), mapLengthToView(r.y(), scale),
                 mapLengthToView(r.width(), scale), mapLengthToView(r.height(), scale));
}

QRect scaleRectToView(const QRect& r, int scale)
{
    return mapRectToView(r, scale);
}

QRect mapRectToPage(const QRect& r, int scale)
{
    return QRect(mapLengthToPage(r.x(), scale), mapLengthToPage(r.y(), scale),
                 mapLengthToPage(r.width(), scale), mapLengthToPage(r.height(), scale));
}

QPoint mapPointToView(const QPoint& p, int scale)
{
    return QPoint(mapLengthToView(p.x(), scale), mapLengthToView(p.y(), scale));
}

QPoint mapPointToPage(const QPoint& p, int scale)
{
    return QPoint(mapLengthToPage(p.x(), scale), mapLengthToPage(p.y(), scale));
}
