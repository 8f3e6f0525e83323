#pragma once
// The two pieces of arithmetic of the picture list and the picture reader, as pure functions.
#include <QRect>
#include <QSize>

// Where a picture with the rectangle (left, top, right, bottom) in page units lies in a
// rendering of imageSize pixels of a page of pageSize units: each edge is the image's side times
// the edge's share of the page, truncated toward zero. A page without size gives an empty rect.
QRect pictureCutRect(const QSize& imageSize, const QSize& pageSize, int left, int top, int right,
                     int bottom);

// The size a picture is shown at in a label of labelSize: as tall as the label at most and
// never taller than itself, narrowed to the label's width when it would be wider; the aspect
// is kept. An empty picture or label gives an empty size.
QSize fitPictureSize(const QSize& picture, const QSize& labelSize);
