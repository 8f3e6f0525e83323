// RectGrid: which of a page's rectangles may meet a given one, found through a grid of cells
// over them instead of a look at every rectangle. The layout steps that pair a page's elements
// (each block with the bases inside it, each small line with the line holding it) ask it for
// their candidates, so that a page of tens of thousands of elements (a short text or a picture
// placed that often) costs about as much as its elements, not their square.
//
// A rectangle is filed in every cell its span covers (its corners' smaller and larger
// coordinates, so an inverted one too); one that spans many cells, or has a coordinate that is
// no finite number, is kept on a list every query returns. Candidates() returns, in ascending
// order and each once, the indices of every rectangle whose span meets the query's span, and
// possibly a few more: the caller applies its own test to each, in that order, so the first
// found is the first of the list, as a scan of the whole list would find it. A list of few
// rectangles gets no cells: every query's candidates are all of them, since looking at each
// costs less than filing them and merging what the cells hold. Never throws except
// std::bad_alloc.
#pragma once

#include "model/pdfrect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class RectGrid {
public:
    explicit RectGrid(const std::vector<CPDFRect>& rects);

    // The candidates for query (see above), into out (cleared first).
    void Candidates(const CPDFRect& query, std::vector<uint32_t>& out) const;

    // Calls visit(index) for the candidates for query, in the same order, until it returns
    // false: a search for the first that passes a test reads only as far as that one. scratch
    // is the caller's, reused between calls.
    template <typename Visit>
    void ForEachCandidate(const CPDFRect& query, std::vector<uint32_t>& scratch, Visit visit) const;

private:
    // The lists a query reads, each ascending: merged as they are read.
    struct Cursor {
        const uint32_t* at;
        const uint32_t* end;
    };
    // The non-empty lists of query's cells and the wide ones, or false when the query is no
    // finite rectangle or spans so many cells that sorting what they hold costs less.
    bool SmallQueryLists(const CPDFRect& query, std::vector<Cursor>& lists) const;

    struct Span {
        size_t x0, x1, y0, y1;
    };
    // The cells rect covers, or false when it has a coordinate that is no finite number.
    bool CellSpan(const CPDFRect& rect, Span& span) const;

    // Filed in no cells: every query's candidates are all rectangles.
    bool Unfiled() const { return m_cells.empty(); }

    size_t m_count = 0;
    size_t m_columns = 0, m_rows = 0;
    double m_left = 0.0, m_top = 0.0, m_cellWidth = 1.0, m_cellHeight = 1.0;
    std::vector<std::vector<uint32_t>> m_cells; // row by row
    std::vector<uint32_t> m_everywhere;         // wide or not finite: every query's candidates
};

template <typename Visit>
void RectGrid::ForEachCandidate(const CPDFRect& query, std::vector<uint32_t>& scratch,
                                Visit visit) const {
    if (Unfiled()) {
        for (size_t i = 0; i < m_count; ++i)
            if (!visit(uint32_t(i)))
                return;
        return;
    }
    std::vector<Cursor> lists;
    if (!SmallQueryLists(query, lists)) {
        Candidates(query, scratch);
        for (const uint32_t i : scratch)
            if (!visit(i))
                return;
        return;
    }
    // A heap of the lists by their next index, least on top.
    const auto later = [](const Cursor& a, const Cursor& b) { return *a.at > *b.at; };
    std::make_heap(lists.begin(), lists.end(), later);
    bool any = false;
    uint32_t last = 0;
    while (!lists.empty()) {
        std::pop_heap(lists.begin(), lists.end(), later);
        Cursor& top = lists.back();
        const uint32_t i = *top.at++;
        if (top.at == top.end)
            lists.pop_back();
        else
            std::push_heap(lists.begin(), lists.end(), later);
        if (any && i == last)
            continue; // filed in more than one of the cells
        any = true;
        last = i;
        if (!visit(i))
            return;
    }
}
