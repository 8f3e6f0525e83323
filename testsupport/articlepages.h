// Generated articles for the bibliographic extraction's tests through the whole route (PDF,
// layout, extraction, result file): reference lists that end or run on in shapes the list's cut
// must read whole, and first pages whose title stands under a running head or a journal's
// masthead set larger than the title.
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

// First pages under a running head or masthead; expected: the title.
const std::vector<ArticleCase>& titlesUnderMastheads();

} // namespace testsupport
