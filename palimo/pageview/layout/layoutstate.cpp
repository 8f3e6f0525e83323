/*
 * Derives displayed rotations and page maxima from the stored page data, and resets that data for
 * a new page count.
 */
#include "pageview/layout/layoutstate.h"

#include <algorithm>

int LayoutState::pageRotation(int page) const
{
    int s = pageRotations.value(page - 1, 0) + rotation;
    // -90 becomes 270; one added turn is enough for sums down to -360.
    if (s < 0)
        s += 360;
    return s % 360;
}

void LayoutState::updateMaxPageSize()
{
    maxPageWidth = 0;
    maxPageHeight = 0;
    for (int i = 0; i < pageSizes.size(); ++i) {
        QSize s = pageSizes[i];
        if (pageRotation(i + 1) % 180 != 0)
            s.transpose();
        // The two maxima may come from different pages.
        maxPageWidth = std::max(maxPageWidth, s.width());
        maxPageHeight = std::max(maxPageHeight, s.height());
    }
}

void LayoutState::resetPages(int count)
{
    pageCount = std::max(count, 0);
    pageSizes = QVector<QSize>(pageCount, QSize(kPlaceholderWidth, kPlaceholderHeight));
    pageGeometry = QVector<PageGeometry>(pageCount);
}
