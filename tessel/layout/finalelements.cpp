#include "layout/finalelements.h"

#include "api/logger.h"
#include "layout/boundedsort.h"
#include "layout/geometry.h"
#include "layout/rectgrid.h"
#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfline.h"
#include "model/pdftable.h"
#include "model/pdftext.h"
#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>
#include <memory>

namespace {

// A new copy of element, or null for a type this list does not carry.
CPDFBase* CopyElement(const CPDFBase* element) {
    switch (element->type) {
    case kPDFTypeText:
        if (auto* line = dynamic_cast<const CPDFText*>(element))
            return new CPDFText(*line);
        return nullptr;
    case kPDFTypeImage:
        if (auto* image = dynamic_cast<const CPDFImage*>(element))
            return new CPDFImage(*image);
        return nullptr;
    case kPDFTypeLine:
        if (auto* line = dynamic_cast<const CPDFLine*>(element))
            return new CPDFLine(*line);
        return nullptr;
    case kPDFTypeTable:
        if (auto* table = dynamic_cast<const CPDFTable*>(element))
            return new CPDFTable(*table);
        return nullptr;
    case kPDFTypeFormula:
        if (auto* block = dynamic_cast<const CPDFBlock*>(element)) {
            auto* copy = new CPDFBlock(*block);
            copy->type = kPDFTypeFormula;
            return copy;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// Two text lines that are the left and right parts of one visual line.
bool IsSideBySide(const CPDFRect& prev, const CPDFRect& cur) {
    double h = prev.GetHeight();
    if (h < cur.GetHeight() && Mirelo_DoubleCompare(h, cur.GetHeight(), 5.0))
        h = cur.GetHeight();
    return cur.y1 <= prev.y2 && prev.y1 <= cur.y2 && Mirelo_DoubleCompare(prev.x2, cur.x1, 10.0 * h) &&
           IsVerticalOverlap(prev, cur);
}

// The baseline a line stands on: that of its first word in its largest size, so that a raised
// mark or a smaller run does not move it.
double LineBaseline(const CPDFText& line) {
    const CPDFWord* main = nullptr;
    for (const CPDFWord* word : line.m_words)
        if (main == nullptr || word->font.size > main->font.size)
            main = word;
    return main == nullptr ? line.rect.y2 : main->baseline;
}

// cur, joined to the line of prev, stands over prev: the two share most of their width and
// cur's baseline is clearly higher. Stacked lines set solid whose boxes overlap (a title in
// capitals whose lower line carries a raised mark) pass for halves of one line; read as one
// line they go top to bottom. Horizontal runs only (wider than high): a rotated or vertical
// run keeps its order.
bool StandsOver(const CPDFText& cur, const CPDFText& prev) {
    const CPDFRect& a = cur.rect;
    const CPDFRect& b = prev.rect;
    if (!(a.GetWidth() > a.GetHeight() && b.GetWidth() > b.GetHeight()))
        return false;
    const double shared = std::min(a.x2, b.x2) - std::max(a.x1, b.x1);
    if (!(shared > 0.5 * std::min(a.GetWidth(), b.GetWidth())))
        return false;
    const double size = std::max(cur.font.size, prev.font.size);
    return LineBaseline(prev) - LineBaseline(cur) > 0.5 * size;
}

void FitLineToWords(CPDFText& line) {
    if (line.m_words.empty())
        return;
    line.rect = line.m_words[0]->rect;
    for (const CPDFWord* word : line.m_words)
        line.rect.Union(word->rect);
    line.ComputeMainFont();
}

} // namespace

bool CompareBaseInBlock(const CPDFBase* a, const CPDFBase* b) {
    if (IsVerticalOverlap(a->rect, b->rect))
        return a->rect.x1 < b->rect.x1;
    return a->rect.y1 < b->rect.y1;
}

void Blocks2Bases(const std::vector<CPDFBase*>& blocks, const std::vector<CPDFBase*>& bases,
                  std::vector<CPDFBase*>& out) {
    // A base goes to the first block in reading order that holds it: each base asks the blocks
    // that meet it, first to last, so that a page of a few large blocks over tens of thousands
    // of bases (or the reverse) costs about as much as its elements.
    std::vector<CPDFRect> blockRects;
    blockRects.reserve(blocks.size());
    for (const CPDFBase* block : blocks)
        blockRects.push_back(block->rect);
    const RectGrid grid(blockRects);
    std::vector<std::vector<CPDFBase*>> groups(blocks.size());
    std::vector<uint32_t> scratch;
    for (CPDFBase* base : bases)
        grid.ForEachCandidate(base->rect, scratch, [&](uint32_t b) {
            if (!JudgeRect2InRect1(blocks[b]->rect, base->rect))
                return true;
            groups[b].push_back(base);
            return false;
        });
    for (size_t b = 0; b < blocks.size(); ++b) {
        const double area = blocks[b]->rect.GetArea();
        if (blocks[b]->type == kPDFTypeLine)
            LogInfo("[I] [%s]#%d - type line, area: %f", "Blocks2Bases", 2895, area);
        LogInfo("[I] [%s]#%d - rect1: %.2f", "Blocks2Bases", 2897, area);
        std::vector<CPDFBase*>& group = groups[b];
        for (const CPDFBase* base : group)
            if (base->type == kPDFTypeLine)
                LogInfo("[I] [%s]#%d - %.2f", "Blocks2Bases", 2916, base->rect.GetArea());
        BoundedSort(group, CompareBaseInBlock);
        out.insert(out.end(), group.begin(), group.end());
        std::vector<CPDFBase*>().swap(group);
    }
}

void MakeBasesWithTextLine(const std::vector<CPDFBase*>& in, std::vector<CPDFBase*>& out) {
    const size_t firstOut = out.size();
    int32_t nextId = 0;
    size_t prevStart = 0; // where the words of in[i - 1] begin in the last line of out
    for (size_t i = 0; i < in.size(); ++i) {
        const CPDFBase* cur = in[i];
        if (i > 0 && cur->type == kPDFTypeText && in[i - 1]->type == kPDFTypeText &&
            out.size() > firstOut && IsSideBySide(in[i - 1]->rect, cur->rect)) {
            auto* last = dynamic_cast<CPDFText*>(out.back());
            auto* line = dynamic_cast<const CPDFText*>(cur);
            auto* prev = dynamic_cast<const CPDFText*>(in[i - 1]);
            if (last != nullptr && line != nullptr && prev != nullptr) {
                std::vector<CPDFWord*>& words = last->m_words;
                if (StandsOver(*line, *prev)) {
                    prevStart = std::min(prevStart, words.size());
                    words.insert(words.begin() + static_cast<std::ptrdiff_t>(prevStart),
                                 line->m_words.begin(), line->m_words.end());
                } else {
                    prevStart = words.size();
                    last->AppendWords(line->m_words);
                }
                continue;
            }
        }
        std::unique_ptr<CPDFBase> copy(CopyElement(cur));
        if (!copy)
            continue;
        copy->id = nextId++;
        out.push_back(copy.release());
        prevStart = 0;
    }
    for (size_t i = firstOut; i < out.size(); ++i)
        if (auto* line = dynamic_cast<CPDFText*>(out[i]))
            FitLineToWords(*line);
}
