#pragma once

#include <QRect>

class QPixmap;
class QSplashScreen;

// The picture that covers the window of a dark start for its first moments, made over the
// window's geometry: the picture smoothly stretched over it. A picture of one opaque colour (the
// shipped one) stretches to that colour in every pixel, so the cover is filled with it as it
// paints instead of copying a window-sized picture pixel by pixel. Not yet shown.
QSplashScreen* newStartCover(const QPixmap& picture, const QRect& geometry);
