// CPDFLine: a ruling line (or a gap line of the reading-order step).
#pragma once

#include "model/pdfbase.h"

class CPDFLine : public CPDFBase {
public:
    bool horiz = false;

    explicit CPDFLine(int32_t lineId) : CPDFBase(lineId, kPDFTypeLine) {}
    CPDFLine(int32_t lineId, double x1, double y1, double x2, double y2, bool horizontal)
        : CPDFBase(lineId, kPDFTypeLine, x1, y1, x2, y2), horiz(horizontal) {}

    // Appends "line" (id, horiz) with "rect".
    void OutPutXml(MarkupSink& xml) override;
};
