#include "layout/textblocks.h"

#include "layout/geometry.h"
#include "model/pdfblock.h"
#include "model/pdftext.h"
#include "model/textutil.h"

#include <algorithm>

namespace {

// Whether line next (at index n) may join the block whose last line is cur.
bool CanJoinBlock(const CPDFBlock& block, const CPDFText& cur, size_t n,
                  const std::vector<CPDFText*>& lines, const std::vector<CPDFBlock*>& blocks,
                  const std::vector<CPDFTable*>& tables, const std::vector<CPDFImage*>& images) {
    const CPDFText& next = *lines[n];
    // The tests of the two lines alone first: on a page of thousands of lines side by side they
    // fail at once, before the later lines are looked at.
    const double h = std::min(15.0, cur.rect.GetHeight());
    if (!(next.rect.y1 >= cur.rect.y1 + 5.0))
        return false;
    if (!Mirelo_DoubleCompare(cur.rect.y2, next.rect.y1, h) ||
        !Mirelo_DoubleCompare(cur.rect.x1, next.rect.x1, 3.0 * h))
        return false;
    CPDFRect grown = block.rect;
    grown.Union(next.rect);
    for (size_t k = n + 1; k < lines.size(); ++k)
        if (IsRectIntersect(lines[k]->rect, grown))
            return false;
    return !IsRegionBlocked(grown, blocks, tables, images);
}

} // namespace

void MakeBlocks(const std::vector<CPDFText*>& textLines, std::vector<CPDFBlock*>& blocks,
                const std::vector<CPDFTable*>& tables, const std::vector<CPDFImage*>& images) {
    int32_t nextId = 0;
    size_t i = 0;
    while (i < textLines.size()) {
        CPDFBlock* block = new CPDFBlock(nextId++);
        const CPDFText* cur = textLines[i];
        block->members.push_back(textLines[i]);
        block->Cover(cur->rect);
        size_t n = i + 1;
        for (; n < textLines.size() &&
               CanJoinBlock(*block, *cur, n, textLines, blocks, tables, images);
             ++n) {
            block->members.push_back(textLines[n]);
            block->Cover(textLines[n]->rect);
            cur = textLines[n];
        }
        blocks.push_back(block);
        i = n;
    }
}
