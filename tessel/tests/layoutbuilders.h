// Small builders for synthetic pages in the layout tests. Elements are returned as raw heap
// pointers for the page's owning lists (the page destroys them) or as values for local use.
#pragma once

#include "markup.h"
#include "model/pdftext.h"
#include "model/pdfword.h"

#include <string>

namespace layouttest {

inline CPDFWord* NewWord(double x1, double y1, double x2, double y2, const std::u16string& text,
                         double size = 10, double baseline = -1, const std::u16string& font = u"F") {
    return new CPDFWord(0, x1, y1, x2, y2, font, size, baseline < 0 ? y2 : baseline, text);
}

inline CPDFWord Word(double x1, double y1, double x2, double y2, const std::u16string& text,
                     double size = 10, double baseline = -1) {
    return CPDFWord(0, x1, y1, x2, y2, u"F", size, baseline < 0 ? y2 : baseline, text);
}

// A line that only has a rectangle (for the block and order steps, which read no words).
inline CPDFText* NewLine(double x1, double y1, double x2, double y2, int32_t id = 0) {
    auto* line = new CPDFText(id);
    line->rect = CPDFRect(x1, y1, x2, y2);
    return line;
}

// The document without its indentation.
inline std::string Flat(const CMarkup& xml) {
    std::string out;
    for (char c : xml.GetDoc())
        if (c != '\n' && c != '\t')
            out += c;
    return out;
}

} // namespace layouttest
