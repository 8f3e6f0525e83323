// Generated articles for the bibliographic extraction's tests through the whole route (PDF,
// layout, extraction, result file): reference lists that end, run on or are headed in shapes
// the list's cut must read whole, and first pages whose title is set or placed in shapes the
// title must be read whole from.
//
// Each case draws its document and carries what the extraction must give. Nothing here throws
// but what PdfFixture throws.
#pragma once

#include "pdffixture.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ArticleCase {
    std::string name;                      // the shape, for failure messages
    std::function<void(PdfFixture&)> draw; // adds the document's pages
    std::vector<std::string> expected;     // the reference entries in order, or the title alone
};

// Reference lists, each ending or running on in its own way; expected: the entries' texts.
const std::vector<ArticleCase>& listEndings();

// Reference lists under a head in other words or shapes than the usual ones, or none, each
// a run of entries numbered from [1] at the list's left edge; expected: the entries' texts.
const std::vector<ArticleCase>& listHeads();

// First pages under a running head or masthead; expected: the title.
const std::vector<ArticleCase>& titlesUnderMastheads();

// Titles set or placed in ways the title's lines must be read whole from: letter-spaced small
// capitals, two lines broken after a colon, a masthead of the journal's name and issue above
// it, a report's cover before the abstract's page, a narrow column under a journal's band, a
// conference's band, a magazine section's band over a title in its size, a title whose last line
// is in its font's oblique or a name in its logo's lettering, a bold roman title whose last line
// is in the italic of another face (under a title of one line, or a little further down than
// the title's leading), a centred title whose footnote marks stand a blank after its last word,
// a proceedings paper's number above the title, larger than it; expected: the title.
const std::vector<ArticleCase>& titleShapes();

} // namespace testsupport
