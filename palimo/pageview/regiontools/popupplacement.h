// Where a pop-up of a given size goes next to an anchor rectangle (the selection it belongs to):
// centred on the anchor, 3 pixels below it when the screen has room, else 3 pixels above it,
// else at the bottom of the screen. Pure function; nothing fails.
#pragma once

#include <QRect>

// screenHeight: the height of the screen the pop-up opens on; 0 or less when unknown (the
// pop-up then goes to y 0).
QRect placePopupRect(const QRect& anchor, int width, int height, int screenHeight);
