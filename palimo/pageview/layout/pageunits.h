// Conversions between page units (1/7200 inch) and view pixels at a view scale (zoom percent x
// dots per inch): pixels = units x scale / 720000, each value rounded with halves raised.
// Pure functions; a scale of 0 or below gives empty results.
#pragma once

#include <QRect>

#include <cmath>

namespace pageunits {

inline int round(double v)
{
    return int(std::floor(v + 0.5));
}

inline int lengthToView(int units, int scale)
{
    return round(double(units) * scale / 720000.0);
}

inline int lengthToPage(int pixels, int scale)
{
    return scale > 0 ? round(double(pixels) * 720000.0 / scale) : 0;
}

inline QRect rectToView(const QRect& r, int scale)
{
    return QRect(lengthToView(r.x(), scale), lengthToView(r.y(), scale),
                 lengthToView(r.width(), scale), lengthToView(r.height(), scale));
}

inline QRect rectToPage(const QRect& r, int scale)
{
    return QRect(lengthToPage(r.x(), scale), lengthToPage(r.y(), scale),
                 lengthToPage(r.width(), scale), lengthToPage(r.height(), scale));
}

} // namespace pageunits
