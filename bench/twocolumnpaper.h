// A generated English two-column paper for the runnel benchmark: a document runnel's mode 3
// reads as a periodical article (title, authors, abstract and keywords across the first page,
// two columns of body text on every page, a numbered reference list at the end), the kind it
// extracts from the whole text-line file. Past 50 pages it reads as a long English document,
// which mode 3 classifies and leaves.
#pragma once

#include "benchtemp.h"
#include "pdffixture.h"

#include <string>

namespace bench {

constexpr const char* kPaperTitle = "Streaming Layout Analysis for Scholarly Documents";

// pages: at least 2. The file goes to TempPath(prefix) + ".pdf" and is removed when the
// program ends.
inline std::string WriteTwoColumnPaper(int pages, const char* prefix) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(110, 90, 18, kPaperTitle);
    pdf.text(220, 120, 11, "Jane Doe and John Roe");
    pdf.text(56, 160, 10, "Abstract");
    pdf.text(56, 174, 9, "This paper studies how a layout step can hand its pages to later");
    pdf.text(56, 185, 9, "stages as they are written, so that nothing reads the document twice.");
    pdf.text(56, 205, 9, "Keywords: layout analysis; streaming; memory");
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            pdf.addPage(595, 842);
        pdf.text(56, 40, 8, "Journal of Document Engineering, Vol. 12, No. 3");
        const bool last = p == pages;
        const int top = p == 1 ? 240 : 70;
        const int lines = last ? 12 : (760 - top) / 12;
        for (int line = 0; line < lines; ++line) {
            const double y = top + 12 * line;
            const std::string n = std::to_string(line + 1);
            pdf.text(56, y, 9, "Left column line " + n + " carries the running text on.");
            pdf.text(310, y, 9, "Right column line " + n + " continues the argument.");
        }
        if (last) {
            pdf.text(56, top + 12 * lines + 20, 10, "References");
            for (int r = 1; r <= 20; ++r)
                pdf.text(56, top + 12 * lines + 20 + 11 * r, 8,
                         "[" + std::to_string(r) + "] A. Author, \"Work number " +
                             std::to_string(r) + ",\" J. Doc. Eng., 2020.");
        }
        pdf.text(290, 810, 8, std::to_string(p));
    }
    return SaveTempPdf(pdf, prefix);
}

} // namespace bench
