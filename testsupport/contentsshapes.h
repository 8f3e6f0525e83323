// Theses whose printed contents and body headings word their chapters differently, drawn with
// PdfFixture for the extractor's tests (through tessel's exports) and the analysis program's
// (through runnel): a cover, a contents page with dotted leaders and page numbers, then the
// body, printed page 1 on page 3, each heading on its page above two lines of text.
//
// Each shape names the catalog the document should give: the headings' texts as the text-line
// layer reads them (blanks between ideographs dropped) and their pages. Nothing here throws but
// what PdfFixture throws.
#pragma once

#include "pdffixture.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ContentsShape {
    std::string name; // for failure messages
    std::string head; // the contents page's head
    struct Row {
        std::string title;
        std::string page; // as printed
        int level = 0;
    };
    std::vector<Row> rows;
    struct Heading {
        int page; // printed
        std::string text;
        double size = 18;
        // Set small on the heading's baseline before it (a running head on its line).
        std::string before;
    };
    std::vector<Heading> headings;
    std::vector<std::pair<std::string, int>> catalog;
    // Rows set in two columns, drawn across the page row by row, with a gutter narrower than
    // the line builder's widest word gap; each page number numberDrop points below its title.
    bool twoColumns = false;
    double numberDrop = 0;
    // In two columns: the white between a left page number's end and the right column, and
    // whether the rows carry dotted leaders or stand bare with their numbers at the column's edge.
    double gutter = 15;
    bool leaders = true;
};

// The shapes of one rule each: contents rows and body headings labelled in other forms (Arabic
// numbers, Chinese numerals, 第…章, Chapter, 附录 A); headings with the school's name before
// the row's words; contents heads that must never become an entry.
const std::vector<ContentsShape>& contentsLabelShapes();
const std::vector<ContentsShape>& contentsSchoolNameShapes();
const std::vector<ContentsShape>& contentsHeadShapes();

// The shapes of this round's rules: a row whose printed page is the page before its heading's
// (an index or bibliography opening a fresh page), headings that gloss their terms in
// parentheses the rows leave out, and contents heads worded "Table of Contents" or carrying the
// page's number beside them.
const std::vector<ContentsShape>& contentsRowShapes();

// Contents in two columns with a narrow gutter, the page numbers on their titles' baselines or
// a little below them.
const std::vector<ContentsShape>& contentsColumnShapes();

// The document of a shape.
void drawContentsShape(PdfFixture& pdf, const ContentsShape& shape);

} // namespace testsupport
