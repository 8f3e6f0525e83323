// CPDFTable: a recognised table with its captions, lines and words. The words belong to the
// page's word list; the table only points at them.
#pragma once

#include "model/pdfbase.h"
#include "model/tableline.h"

#include <string>
#include <vector>

class CPDFWord;

class CPDFTable : public CPDFBase {
public:
    CPDFRect tableRect; // the table's own area; rect also covers the captions
    std::u16string titleCh;
    CPDFRect titleChRect;
    std::u16string titleEn;
    CPDFRect titleEnRect;
    std::vector<TableLine> hLines;
    std::vector<TableLine> vLines;
    std::u16string href;
    std::vector<CPDFWord*> words; // not owned

    CPDFTable(int32_t tableId, const CPDFRect& r) : CPDFBase(tableId, kPDFTypeTable, r) {}

    // Appends "table" (id, href) with "titleCh" and "titleEn" when they have text, "rect",
    // "words" (always), then "HLines" and "VLines" when they have lines.
    void OutPutXml(MarkupSink& xml) override;

private:
    static void OutPutLinesXml(MarkupSink& xml, const std::vector<TableLine>& lines,
                               bool horizontal);
};
