// Page shapes whose reading order the layout must keep, drawn with PdfFixture for the layout's
// tests and the analysis program's: two columns of several widths whose right column starts
// higher than the left one, centred titles over a short head at the left margin, a
// thesis-like page with notes in a side margin, a row of authors over two columns, and shapes
// that stay in column order beside it: a contents page's page numbers, a title block beside a
// figure's labels, a framed listing at the foot of a page under the paragraph that introduces
// it, with notes in the margin.
//
// Every line of a page begins with the name of the part of the page it belongs to ("L", "R1",
// "N", ...), a word no other text on the page uses, so a test reads the order of the parts
// from whatever the layout wrote (text lines, paragraphs) with partsInOrder. Nothing here
// throws but what PdfFixture throws.
#pragma once

#include "pdffixture.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ReadingPage {
    std::string name;                          // the shape, for failure messages
    std::vector<std::string> parts;            // the parts in reading order
    std::function<void(PdfFixture&)> draw;     // adds the page (one) to a document
};

// Every shape, one page each.
const std::vector<ReadingPage>& readingPages();

// The parts (names out of `parts`) that the texts name, in the order of the texts, a run of
// one part counted once: a part that comes back after another shows twice.
std::vector<std::string> partsInOrder(const std::vector<std::string>& texts,
                                      const std::vector<std::string>& parts);

} // namespace testsupport
