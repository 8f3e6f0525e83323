// PaintRegion: one rectangle a paint has to fill (kind 0, the colour between pages) or one
// visible page part to draw (kind 1). The current layout writes them for every paint.
#pragma once

#include <QRect>

struct PaintRegion {
    enum Kind { Background = 0, Page = 1 };

    QRect rect;        // kind 0: viewport area; kind 1: visible part in page pixels
    int width = 0;     // kind 1: size of the whole page rectangle
    int height = 0;
    int kind = Background;
    int page = 0;      // kind 1: 1-based page
    float zoomFactor = 0; // kind 1 in the continuous layout; 0 elsewhere
    int clippedX = 0;  // kind 1: page top-left in the viewport, each at least 0
    int clippedY = 0;
    int x = 0;         // kind 1: page top-left in the viewport
    int y = 0;
};
