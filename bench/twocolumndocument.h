// The generated two-column document the text pipelines are timed on, shared so that the
// benchmarks of different layers read the same kind of page.
#pragma once

#include "benchtemp.h"
#include "pdffixture.h"

#include <string>

namespace bench {

// Every page: a title across both columns, then 45 lines in each column and a page number.
inline void AddTwoColumnPages(testsupport::PdfFixture& pdf, int pages) {
    for (int p = 1; p <= pages; ++p) {
        pdf.addPage(595, 842);
        pdf.text(150, 60, 16, "Section " + std::to_string(p) + ": a two-column benchmark page");
        for (int line = 0; line < 45; ++line) {
            const double y = 100 + 15 * line;
            const std::string n = std::to_string(line + 1);
            pdf.text(56, y, 9, "Left column line " + n + " with words of running text.");
            pdf.text(310, y, 9, "Right column line " + n + " carries on the argument.");
        }
        pdf.text(290, 810, 8, std::to_string(p));
    }
}

// Those pages; the file goes to TempPath(prefix) + ".pdf" and is removed when the program ends.
inline std::string WriteTwoColumnDocument(int pages, const char* prefix) {
    testsupport::PdfFixture pdf;
    AddTwoColumnPages(pdf, pages);
    const std::string file = TempPath(prefix) + ".pdf";
    pdf.save(file);
    RemoveAtExit(file);
    return file;
}

} // namespace bench
