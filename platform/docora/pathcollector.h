// Collects the vector paths a page fills or strokes (for 334): each path as segment kinds and
// coordinates in page units (y down): 0 move (1 point), 1 line (1), 2 rectangle as its four
// corners in drawing order (4), 3 curve (3). A closed subpath ends with a line back to its start.
// A path without a line or a rectangle (moves and curves alone) is not kept: the layout the
// records are read for takes nothing from it, and a page may stroke a curve a million times.
#pragma once

#include <mupdf/fitz.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace docora {

// Page units as the raw page records hold them (32 bits): a coordinate past that range (content
// beyond a clamped page) stays at the edge instead of wrapping round.
inline int32_t recordUnits(double units)
{
    return int32_t(std::lround(std::clamp(units, double(INT32_MIN), double(INT32_MAX))));
}

// The paths of a page, packed: every path's segment kinds and coordinates in two lists shared
// by all paths, where a list of each path's own cost more than the path (a rule's two points
// took some 130 bytes), and grown in pieces, so that a page of a million paths is never copied
// into a larger list.
class CollectedPaths {
public:
    // Coordinates a segment of each kind carries: two for each point.
    static size_t coordsOf(int kind) { return kind == 2 ? 8 : kind == 3 ? 6 : 2; }

    size_t size() const { return m_ends.size(); }

    // A segment of the path being added, with its coordsOf(kind) coordinates.
    void add(int kind, const int32_t* coords)
    {
        m_kinds.push_back(int8_t(kind));
        // One at a time: a range insert of two to eight values took a call of its own.
        for (size_t i = 0, n = coordsOf(kind); i < n; ++i)
            m_coords.push_back(coords[i]);
        m_lines = m_lines || kind == 1 || kind == 2;
    }
    // Ends the path being added: kept when a line or a rectangle is among its segments.
    void endPath()
    {
        if (m_lines) {
            m_ends.push_back(m_kinds.size());
            m_keptCoords = m_coords.size();
        } else {
            m_kinds.resize(m_ends.empty() ? 0 : m_ends.back());
            m_coords.resize(m_keptCoords);
        }
        m_lines = false;
    }

    // f(kinds, kindsEnd, coords, coordsEnd) for every path in order: iterators over its segment
    // kinds and its coordinates.
    template <class F> void forEach(F f) const
    {
        auto kind = m_kinds.begin();
        auto coord = m_coords.begin();
        size_t from = 0;
        for (const size_t end : m_ends) {
            const auto kindsEnd = kind + std::ptrdiff_t(end - from);
            auto coordsEnd = coord;
            for (auto k = kind; k != kindsEnd; ++k)
                coordsEnd += std::ptrdiff_t(coordsOf(*k));
            f(kind, kindsEnd, coord, coordsEnd);
            kind = kindsEnd;
            coord = coordsEnd;
            from = end;
        }
    }

private:
    std::deque<int8_t> m_kinds;
    std::deque<int32_t> m_coords;
    std::deque<size_t> m_ends; // one past each path's last segment
    size_t m_keptCoords = 0;   // the coordinates of the paths kept
    bool m_lines = false;      // whether the path being added has a line or a rectangle
};

struct PathSink {
    CollectedPaths paths;
    // Applied after each path's own transform: the run's page space to page units' origin.
    fz_matrix toPage = fz_identity;
    bool translate = false; // whether toPage is anything but the identity
    bool failed = false;    // a path could not be stored; the run goes on, the caller fails
};

// A device that stores the paths filled or stroked through it in sink and hands every call on to
// target, so the page's text and its paths come from one run of its content. The caller closes
// and drops it before target.
fz_device* newPathTapDevice(fz_context* ctx, fz_device* target, PathSink* sink);

} // namespace docora
