#include "layout/geometry.h"

#include "api/logger.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfpath.h"
#include "model/pdftable.h"
#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>
#include <cmath>

CPDFRect GetIntersectRect(const CPDFRect& a, const CPDFRect& b) {
    return CPDFRect(std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
                    std::min(a.y2, b.y2));
}

bool IsRectIntersect(const CPDFRect& a, const CPDFRect& b) {
    return std::max(a.x1, b.x1) <= std::min(a.x2, b.x2) &&
           std::max(a.y1, b.y1) <= std::min(a.y2, b.y2);
}

bool IsPointNearRect(double x, double y, const CPDFRect& rect) {
    const double margin = 2.0;
    return x >= rect.x1 - margin && x <= rect.x2 + margin && y >= rect.y1 - margin &&
           y <= rect.y2 + margin;
}

bool JudgeRect2InRect1(const CPDFRect& rect1, const CPDFRect& rect2) {
    if (!IsRectIntersect(rect1, rect2))
        return false;
    const double area2 = rect2.GetArea();
    if (area2 < 1.0) {
        LogInfo("[I] [%s]#%d - rect2:%f, %f, %f, %f", "JudgeRect2InRect1", 248, rect2.x1,
                rect2.y1, rect2.x2, rect2.y2);
        LogInfo("[I] [%s]#%d - rect1:%f, %f, %f, %f", "JudgeRect2InRect1", 249, rect1.x1,
                rect1.y1, rect1.x2, rect1.y2);
        return rect2.x1 >= rect1.x1 && rect1.x2 >= rect2.x2 && rect2.y1 >= rect1.y1 &&
               rect1.y2 >= rect2.y2;
    }
    return GetIntersectRect(rect1, rect2).GetArea() / area2 > 0.6;
}

bool IsVerticalOverlap(const CPDFRect& a, const CPDFRect& b) {
    const double overlap = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
    if (overlap < 0)
        return false;
    // 0 / 0 for a flat rectangle is NaN, which compares false.
    return overlap / a.GetHeight() > 0.45 || overlap / b.GetHeight() > 0.45;
}

bool IsPointInRect(const CPDFRect& rect, const PathPoint& point) {
    return IsPointInRect(rect, point.x, point.y);
}

bool IsSameLineWord(const CPDFWord* a, const CPDFWord* b) {
    const double d = std::fabs(a->baseline - b->baseline);
    if (d < 0.1)
        return true;
    const double sizeA = a->font.size;
    const double sizeB = b->font.size;
    if (sizeA < 6.0 && sizeB < 6.0 && d < 8.0)
        return true; // small print: baselines of sub- and superscripts wander
    // Baselines most of a size apart are two rows, even where a raised mark in one word (a
    // footnote star on a title set solid) stretches its box over the row above: a super- or
    // subscript stays within half a size of its line.
    if (d > 0.8 * std::max(sizeA, sizeB))
        return false;
    return IsVerticalOverlap(a->rect, b->rect);
}

bool CompareTopLeft(const CPDFBase* a, const CPDFBase* b) {
    if (Mirelo_DoubleCompare(a->rect.y1, b->rect.y1, 2.0))
        return a->rect.x1 < b->rect.x1;
    return a->rect.y1 < b->rect.y1;
}

bool CompareLeftRight(const CPDFWord* a, const CPDFWord* b) {
    if (Mirelo_DoubleCompare(a->rect.x1, b->rect.x1, 2.0))
        return a->rect.x2 < b->rect.x2;
    return a->rect.x1 < b->rect.x1;
}

bool IsRegionBlocked(const CPDFRect& r, const std::vector<CPDFBlock*>& placedBlocks,
                     const std::vector<CPDFTable*>& tables, const std::vector<CPDFImage*>& images) {
    for (const CPDFBlock* block : placedBlocks)
        if (IsRectIntersect(r, block->rect))
            return true;
    for (const CPDFTable* table : tables)
        if (IsRectIntersect(r, table->rect))
            return true;
    // An image that overlaps only in a thin strip does not block.
    for (const CPDFImage* image : images) {
        if (!IsRectIntersect(r, image->rect))
            continue;
        const CPDFRect overlap = GetIntersectRect(r, image->rect);
        if (overlap.GetWidth() > 15.0 && overlap.GetHeight() >= 15.0)
            return true;
    }
    return false;
}
