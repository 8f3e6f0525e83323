/*
 * Computes x from the anchor's centre and y from the first place that fits.
 */
#include "pageview/regiontools/popupplacement.h"

namespace {
constexpr int kGap = 3;
}

QRect placePopupRect(const QRect& anchor, int width, int height, int screenHeight)
{
    const int x = anchor.center().x() - width / 2;
    int y = 0;
    // On a screen 1000 high, a pop-up of 40 under bottom 900 gets y 903; under bottom 958 it fits
    // only without the gap, at 958.
    if (screenHeight > 0) {
        const int bottom = anchor.bottom();
        const int top = anchor.y();
        if (bottom + height <= screenHeight)
            y = bottom + height + kGap > screenHeight ? bottom : bottom + kGap;
        else if (top >= height)
            y = top < height + kGap ? top - height : top - height - kGap;
        else
            y = screenHeight - height - kGap;
    }
    return QRect(x, y, width, height);
}
