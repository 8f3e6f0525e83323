#include "layout/rectgrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A rectangle spanning more cells than this is kept apart: filing a page-wide rule in every cell
// would cost more than looking at it on each query.
constexpr size_t kMostCellsFiled = 64;
constexpr size_t kMostCellsAcross = 128;
// A query spanning more cells has its candidates gathered and sorted instead of merged.
constexpr size_t kMostCellsMerged = 256;
// Up to this many rectangles a query looks at each of them: on an ordinary page (a few hundred
// lines, a few dozen blocks) that costs less than filing them in cells.
constexpr size_t kMostUnfiled = 256;

bool IsFinite(const CPDFRect& r) {
    return std::isfinite(r.x1) && std::isfinite(r.y1) && std::isfinite(r.x2) && std::isfinite(r.y2);
}

size_t CellOf(double at, double origin, double cell, size_t cells) {
    const double k = std::floor((at - origin) / cell);
    if (!(k > 0.0))
        return 0;
    return k >= double(cells - 1) ? cells - 1 : size_t(k);
}

} // namespace

RectGrid::RectGrid(const std::vector<CPDFRect>& rects) : m_count(rects.size()) {
    if (m_count <= kMostUnfiled)
        return;
    bool any = false;
    double right = 0.0, bottom = 0.0;
    for (const CPDFRect& r : rects) {
        if (!IsFinite(r))
            continue;
        const double lo[2] = {std::min(r.x1, r.x2), std::min(r.y1, r.y2)};
        const double hi[2] = {std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
        m_left = any ? std::min(m_left, lo[0]) : lo[0];
        m_top = any ? std::min(m_top, lo[1]) : lo[1];
        right = any ? std::max(right, hi[0]) : hi[0];
        bottom = any ? std::max(bottom, hi[1]) : hi[1];
        any = true;
    }
    // About one rectangle to a cell, at most kMostCellsAcross cells a side.
    const size_t side =
        std::min(kMostCellsAcross, std::max<size_t>(1, size_t(std::sqrt(double(rects.size())))));
    m_columns = m_rows = side;
    m_cellWidth = std::max((right - m_left) / double(side), 1e-9);
    m_cellHeight = std::max((bottom - m_top) / double(side), 1e-9);
    if (!std::isfinite(m_cellWidth) || !std::isfinite(m_cellHeight))
        m_columns = m_rows = 1; // coordinates near the largest double: one cell holds all
    m_cells.resize(m_columns * m_rows);
    for (size_t i = 0; i < rects.size(); ++i) {
        Span s;
        if (!CellSpan(rects[i], s) || (s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1) > kMostCellsFiled) {
            m_everywhere.push_back(uint32_t(i));
            continue;
        }
        for (size_t y = s.y0; y <= s.y1; ++y)
            for (size_t x = s.x0; x <= s.x1; ++x)
                m_cells[y * m_columns + x].push_back(uint32_t(i));
    }
}

bool RectGrid::CellSpan(const CPDFRect& r, Span& s) const {
    if (!IsFinite(r))
        return false;
    s.x0 = CellOf(std::min(r.x1, r.x2), m_left, m_cellWidth, m_columns);
    s.x1 = CellOf(std::max(r.x1, r.x2), m_left, m_cellWidth, m_columns);
    s.y0 = CellOf(std::min(r.y1, r.y2), m_top, m_cellHeight, m_rows);
    s.y1 = CellOf(std::max(r.y1, r.y2), m_top, m_cellHeight, m_rows);
    return true;
}

void RectGrid::Candidates(const CPDFRect& query, std::vector<uint32_t>& out) const {
    out.clear();
    Span s;
    if (Unfiled() || !CellSpan(query, s)) {
        // A query that is no finite rectangle meets what the caller's test says: all are asked.
        out.reserve(m_count);
        for (size_t i = 0; i < m_count; ++i)
            out.push_back(uint32_t(i));
        return;
    }
    out = m_everywhere;
    for (size_t y = s.y0; y <= s.y1; ++y)
        for (size_t x = s.x0; x <= s.x1; ++x) {
            const std::vector<uint32_t>& cell = m_cells[y * m_columns + x];
            out.insert(out.end(), cell.begin(), cell.end());
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool RectGrid::SmallQueryLists(const CPDFRect& query, std::vector<Cursor>& lists) const {
    Span s;
    if (!CellSpan(query, s) || (s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1) > kMostCellsMerged)
        return false;
    lists.clear();
    if (!m_everywhere.empty())
        lists.push_back({m_everywhere.data(), m_everywhere.data() + m_everywhere.size()});
    for (size_t y = s.y0; y <= s.y1; ++y)
        for (size_t x = s.x0; x <= s.x1; ++x) {
            const std::vector<uint32_t>& cell = m_cells[y * m_columns + x];
            if (!cell.empty())
                lists.push_back({cell.data(), cell.data() + cell.size()});
        }
    return true;
}
