// Documents whose full-text paragraphs the paragraph builder must give whole, drawn with
// PdfFixture for the tests of harrow's paragraph file and of the analysis program's mode 1: a
// two-column transactions page whose justified lines open their paragraphs with a small indent,
// short documents whose few lines stand at the top of their pages, text with relation signs
// between blanks, a title over a row of authors, a web address broken at a line's end, and
// lines that start or end with a word in another font measured larger than the body.
//
// Each shape carries the paragraph texts the document must give, in order, page after page.
// Nothing here throws but what PdfFixture throws.
#pragma once

#include "pdffixture.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ParagraphShape {
    std::string name;                      // the shape, for failure messages
    std::function<void(PdfFixture&)> draw; // adds the document's pages
    std::vector<std::string> paragraphs;   // the paragraph texts, in order
};

const std::vector<ParagraphShape>& paragraphShapes();

} // namespace testsupport
