// Geometry predicates and orderings shared by the layout steps.
//
// Rectangles are CPDFRect values (y grows down); nothing here normalises them. Edges count: two
// rectangles that only touch meet. Tolerances are absolute, in layout units, and strict
// (Mirelo_DoubleCompare). All functions are pure and never throw; JudgeRect2InRect1 alone may
// write two information lines through the logger.
//
// The orderings are less-than predicates with a tolerance and are not strict weak orders: sort
// with BoundedSort (layout/boundedsort.h), never std::sort.
#pragma once

#include "model/pdfrect.h"

#include <vector>

class CPDFBase;
class CPDFBlock;
class CPDFImage;
class CPDFTable;
class CPDFWord;
struct PathPoint;

// (max x1, max y1, min x2, min y2): inverted when a and b do not meet.
CPDFRect GetIntersectRect(const CPDFRect& a, const CPDFRect& b);
bool IsRectIntersect(const CPDFRect& a, const CPDFRect& b);
// The point lies within 2.0 of the rectangle, edges included.
bool IsPointNearRect(double x, double y, const CPDFRect& rect);
// rect2 counts as inside rect1: they meet and more than 0.6 of rect2's area lies in rect1; a
// rect2 of area below 1.0 (a segment, say) must lie wholly inside.
bool JudgeRect2InRect1(const CPDFRect& rect1, const CPDFRect& rect2);
// The vertical overlap is more than 0.45 of either height.
bool IsVerticalOverlap(const CPDFRect& a, const CPDFRect& b);
// Inline: the table and path steps test every word's corners against their rectangles.
inline bool IsPointInRect(const CPDFRect& rect, double x, double y) {
    return rect.x1 <= x && x <= rect.x2 && rect.y1 <= y && y <= rect.y2;
}
bool IsPointInRect(const CPDFRect& rect, const PathPoint& point);

// The two words sit on one text line (by baselines, font sizes, then vertical overlap).
bool IsSameLineWord(const CPDFWord* a, const CPDFWord* b);

// a before b: by y1 when the tops are 2.0 or more apart, else by x1.
bool CompareTopLeft(const CPDFBase* a, const CPDFBase* b);
// a before b: by x1 when the left edges are 2.0 or more apart, else by x2.
bool CompareLeftRight(const CPDFWord* a, const CPDFWord* b);

// r may not be used for a joined region: it meets a placed block or a table, or overlaps an image
// by more than 15.0 in width and at least 15.0 in height.
bool IsRegionBlocked(const CPDFRect& r, const std::vector<CPDFBlock*>& placedBlocks,
                     const std::vector<CPDFTable*>& tables, const std::vector<CPDFImage*>& images);
