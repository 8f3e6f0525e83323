// Text selection on a page's text model (entry 13): which characters of which lines a pair of
// points selects. Pure functions over the model; never throw except for bad_alloc.
#pragma once

#include "textmodel.h"

#include <vector>

namespace docora {

enum class SelectMode { Stream = 5, Block = 4, Page = 7, Line = 8, Word = 9 };

struct SelectedRun {
    int first = 0; // character range [first, end) within one line
    int end = 0;
};

// Runs in reading order, at most one per line; empty when nothing is selected.
std::vector<SelectedRun> selectText(const TextModel& model, fz_point from, fz_point to,
                                    SelectMode mode);

} // namespace docora
