// The first half of the extraction exports: the text-line layout of the pages in memory, then
// the extractor over it, with the trace lines every such export writes to the log at debug
// level on the way. What an export does after (logging, saving) stays with the export.
#pragma once

class CMarkup;

struct LayoutExtractRun {
    int code = 0;              // the layout step's -1/-2 when it failed, else the extractor's
    bool layoutFailed = false; // the extractor did not run
};

// Lays out startPage..endPage of pdfPath (saved as "pdf_resutl.xml" in the current folder when
// saveLayout, whatever the outcome) and, when that succeeds, extracts fieldBits into result.
LayoutExtractRun LayoutAndExtract(const char* pdfPath, int startPage, int endPage, bool saveLayout,
                                  int formulaFlag, int fieldBits, CMarkup& result);
