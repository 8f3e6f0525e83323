/*
 * Maps page rectangles to image pixels and fits a picture into a label, with guards that keep zero
 * sizes out of the divisions.
 */
#include "search/pictures/picturegeometry.h"

#include <algorithm>

QRect pictureCutRect(const QSize& imageSize, const QSize& pageSize, int left, int top, int right,
                     int bottom) {
    if (pageSize.width() <= 0 || pageSize.height() <= 0)
        return QRect();
    const double pw = pageSize.width(), ph = pageSize.height();
    // On a page 500 wide rendered 1000 wide, left = 100 gives x0 = 200.
    const int x0 = int(imageSize.width() * (left / pw));
    const int y0 = int(imageSize.height() * (top / ph));
    const int x1 = int(imageSize.width() * (right / pw));
    const int y1 = int(imageSize.height() * (bottom / ph));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QSize fitPictureSize(const QSize& picture, const QSize& labelSize) {
    if (picture.isEmpty() || labelSize.isEmpty())
        return QSize();
    const double aspect = double(picture.width()) / picture.height();
    const int a = std::min(picture.height(), labelSize.height());
    const int c = int(aspect * a);
    // A 400 × 200 picture in a 150 × 100 label has a = 100 and c = 200, too wide, so it becomes
    // 150 × 75.
    if (labelSize.width() < c)
        return QSize(labelSize.width(), int(labelSize.width() / aspect));
    return QSize(c, a);
}
