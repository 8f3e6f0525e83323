// Keeps a web view's picture over the whole view at a fractional scale.
//
// The views draw through Qt Quick's software renderer (cefwebengine.cpp), whose widget keeps the
// scene in an image of its size in device pixels. At a scale such as 1.03 or 1.25 the scene
// paints only whole logical pixels of that image, leaving its last device row or column
// unpainted (whatever the memory held), and the widget draws the image by pixel centres while
// the window gives it a last, partial pixel as well: the page's edge showed the window's ground
// or noise. Covered views paint their picture into a frame of their own, carry the last painted
// column and row on to the frame's edge, and draw it over all of their pixels. At a whole scale
// nothing changes.
#pragma once

class QWidget;

namespace cefedgecover {

// Covers the picture of every page view webView (a QWebEngineView) holds, now and later.
void cover(QWidget* webView);

} // namespace cefedgecover
