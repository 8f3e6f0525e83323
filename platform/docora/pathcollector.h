// Collects the vector paths a page fills or strokes (for 334): each path as segment kinds and
// coordinates in page units (y down): 0 move (1 point), 1 line (1), 2 rectangle as its four
// corners in drawing order (4), 3 curve (3). A closed subpath ends with a line back to its start.
#pragma once

#include <mupdf/fitz.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace docora {

// Page units as the raw page records hold them (32 bits): a coordinate past that range (content
// beyond a clamped page) stays at the edge instead of wrapping round.
inline int32_t recordUnits(double units)
{
    return int32_t(std::lround(std::clamp(units, double(INT32_MIN), double(INT32_MAX))));
}

struct CollectedPath {
    std::vector<int> kinds;
    std::vector<int> coords;
};

struct PathSink {
    std::vector<CollectedPath> paths;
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
