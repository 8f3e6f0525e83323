// Image merging: turns the image regions the engine reported (the page's raw image list) into
// the page's image list. Repeats and nested images are dropped, strips stacked under each other
// with the same edges and images side by side on one band are joined; at most 128 images stay,
// the largest. The raw images stay where they are; the image list owns new copies. Never throws
// except std::bad_alloc.
#pragma once

#include <vector>

class CPDFImage;

// Fills images from rawImages (images is cleared first; elements it held are destroyed). The
// ids of the result are provisional: the line builder numbers images again.
void MergeImages(const std::vector<CPDFImage*>& rawImages, std::vector<CPDFImage*>& images);

// Orderings with a 2.0 tolerance (sort with BoundedSort): a before b.
// By x1, then y1, x2, y2: the first coordinate whose values are 2.0 or more apart decides.
bool CompareImageLeftTop(const CPDFImage* a, const CPDFImage* b);
// By y1, then x1; then, when the bottoms are 2.0 or more apart, by x2; else by y2.
bool CompareImageTopLeft(const CPDFImage* a, const CPDFImage* b);
