// Collects the vector paths a page fills or strokes (for 334): each path as segment kinds and
// coordinates in page units (y down): 0 move (1 point), 1 line (1), 2 rectangle as its four
// corners in drawing order (4), 3 curve (3). A closed subpath ends with a line back to its start.
#pragma once

#include "document.h"

#include <vector>

namespace docora {

struct CollectedPath {
    std::vector<int> kinds;
    std::vector<int> coords;
};

// Runs the page's display list through the collector. Throws on failure.
std::vector<CollectedPath> collectPaths(Document& doc, int page);

} // namespace docora
