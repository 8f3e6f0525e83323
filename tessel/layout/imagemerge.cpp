#include "layout/imagemerge.h"

#include "layout/boundedsort.h"
#include "model/pdfimage.h"
#include "model/textutil.h"

#include <algorithm>
#include <unordered_set>

namespace {

using ImageSet = std::unordered_set<const CPDFImage*>;

bool Within(double a, double b, double tol) { return Mirelo_DoubleCompare(a, b, tol); }

bool LiesInside(const CPDFRect& inner, const CPDFRect& outer) {
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 &&
           inner.y2 <= outer.y2;
}

std::vector<CPDFImage*> Unmarked(const std::vector<CPDFImage*>& list, const ImageSet& marked) {
    std::vector<CPDFImage*> kept;
    for (CPDFImage* image : list)
        if (marked.count(image) == 0)
            kept.push_back(image);
    return kept;
}

// The same picture drawn twice (within 4.0 on every edge): later copies are marked.
ImageSet MarkRepeats(const std::vector<CPDFImage*>& list) {
    ImageSet repeats;
    for (size_t i = 0; i < list.size(); ++i) {
        if (repeats.count(list[i]) != 0)
            continue;
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[j]->rect == list[i]->rect)
                repeats.insert(list[j]);
    }
    return repeats;
}

// Images lying inside another unmarked image (edges included) are marked; of two equal
// rectangles the earlier one stays.
ImageSet MarkContained(const std::vector<CPDFImage*>& list) {
    ImageSet contained;
    for (const CPDFImage* outer : list) {
        if (contained.count(outer) != 0)
            continue;
        for (const CPDFImage* inner : list)
            if (inner != outer && LiesInside(inner->rect, outer->rect))
                contained.insert(inner);
    }
    return contained;
}

// Strips stacked one under the other with the same left and right edges become one image.
std::vector<CPDFImage*> JoinVertically(const std::vector<CPDFImage*>& list) {
    std::vector<CPDFImage*> joined;
    int32_t nextId = 0;
    size_t i = 0;
    while (i < list.size()) {
        auto* run = new CPDFImage(*list[i]);
        run->id = nextId++;
        const CPDFImage* current = list[i];
        size_t j = i + 1;
        for (; j < list.size(); ++j) {
            const CPDFImage* next = list[j];
            if (!Within(current->rect.x1, next->rect.x1, 1.0) ||
                !Within(current->rect.y2, next->rect.y1, 1.0) ||
                !Within(current->rect.x2, next->rect.x2, 1.0))
                break;
            run->rect.y2 = next->rect.y2;
            current = next;
        }
        joined.push_back(run);
        i = j;
    }
    return joined;
}

// Images on one band that touch, or whose gap or overlap is below 20.0, become one image.
std::vector<CPDFImage*> JoinHorizontally(const std::vector<CPDFImage*>& list) {
    std::vector<CPDFImage*> joined;
    size_t i = 0;
    while (i < list.size()) {
        auto* run = new CPDFImage(*list[i]);
        const CPDFImage* current = list[i];
        size_t j = i + 1;
        for (; j < list.size(); ++j) {
            const CPDFImage* next = list[j];
            if (!Within(current->rect.y1, next->rect.y1, 1.0) ||
                !Within(current->rect.y2, next->rect.y2, 1.0) ||
                !Within(std::max(current->rect.x1, next->rect.x1),
                        std::min(current->rect.x2, next->rect.x2), 20.0))
                break;
            run->rect.x2 = next->rect.x2; // the last image's edge, even when it is smaller
            current = next;
        }
        joined.push_back(run);
        i = j;
    }
    return joined;
}

} // namespace

void MergeImages(const std::vector<CPDFImage*>& rawImages, std::vector<CPDFImage*>& images) {
    for (CPDFImage* old : images)
        delete old;
    images.clear();
    std::vector<CPDFImage*> raw;
    for (CPDFImage* image : rawImages)
        if (image != nullptr)
            raw.push_back(image);

    std::vector<CPDFImage*> unique = Unmarked(raw, MarkRepeats(raw));
    unique = Unmarked(unique, MarkContained(unique));
    BoundedSort(unique, CompareImageLeftTop);
    std::vector<CPDFImage*> columns = JoinVertically(unique);
    BoundedSort(columns, CompareImageTopLeft);
    std::vector<CPDFImage*> bands = JoinHorizontally(columns);
    for (CPDFImage* image : columns)
        delete image;
    const ImageSet nested = MarkContained(bands);
    for (CPDFImage* image : bands) {
        if (nested.count(image) != 0)
            delete image;
        else
            images.push_back(image);
    }
}

bool CompareImageLeftTop(const CPDFImage* a, const CPDFImage* b) {
    const double keysA[] = {a->rect.x1, a->rect.y1, a->rect.x2, a->rect.y2};
    const double keysB[] = {b->rect.x1, b->rect.y1, b->rect.x2, b->rect.y2};
    for (int k = 0; k < 4; ++k)
        if (!Within(keysA[k], keysB[k], 2.0))
            return keysA[k] < keysB[k];
    return false;
}

bool CompareImageTopLeft(const CPDFImage* a, const CPDFImage* b) {
    if (!Within(a->rect.y1, b->rect.y1, 2.0))
        return a->rect.y1 < b->rect.y1;
    if (!Within(a->rect.x1, b->rect.x1, 2.0))
        return a->rect.x1 < b->rect.x1;
    if (!Within(a->rect.y2, b->rect.y2, 2.0))
        return a->rect.x2 < b->rect.x2; // the bottoms differ, yet x2 decides
    return a->rect.y2 < b->rect.y2;
}
