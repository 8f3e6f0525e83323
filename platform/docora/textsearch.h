// Finding a keyword in a page's text model (entry 340): case folding, full-width folding, hits
// over line ends, the context around each hit and one rectangle per line it covers.
#pragma once

#include "textmodel.h"

#include <array>
#include <string>
#include <vector>

namespace docora {

struct SearchOptions {
    bool matchCase = false;
    bool foldWidth = false;   // full-width forms match their half-width forms
    int contextChars = 10;    // characters of context either side
};

struct TextHit {
    std::u16string context; // hit wrapped in "<H>" and "</H>"
    std::vector<std::array<int32_t, 4>> rects; // left, top, right, bottom per line
};

// The character a comparison sees for c under options.
char32_t foldChar(char32_t c, const SearchOptions& options);

// Every non-overlapping hit of keyword in model, in reading order. An empty keyword finds nothing.
std::vector<TextHit> findText(const TextModel& model, const std::u32string& keyword,
                              const SearchOptions& options);

} // namespace docora
