// TableLine: one horizontal or vertical line of a recognised table.
#pragma once

#include "model/pdfrect.h"

#include <cstdint>

enum TableLineType : int32_t {
    kTableLineFrame = 1,    // a ruling line of the page or an edge of the frame
    kTableLineInferred = 2, // inferred from a gap in the text
};

struct TableLine {
    CPDFRect rect;
    int32_t type = kTableLineFrame;
};
