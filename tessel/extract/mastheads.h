// The lines at the top of an article's pages that are no title though they may be set larger
// than it: running heads, found by their place and shape (runninglines.h), and a journal's
// masthead on its first page.
//
// A masthead is a line near the top whose text stands in another page's header band too (a
// masthead's words each stand in the running head), or one right above a rule across half the
// page or more that carries the journal's volume or year, or whose block over the rule does or
// whose words stand in another page's header band when a line under the rule is set as a title
// is (a journal's name over its rule; a title over a rule, or in a conference's ruled band over
// the conference's name and year, is none). Where the largest line of the first page's top band
// is such a line, its words standing in a later page's running head with the journal's volume
// or year, or a rule in that band closing a block under it that carries the volume or year, or
// the line right under it, set smaller, naming the journal's volume and number or citing the
// line's words with the volume or year, it is a masthead wherever it stands in the band, so
// that the title is the largest line below it. A running head repeats the title too: a line is none
// of these when the lines stacked with it in its size (the title's next lines) read on past what
// the running heads hold. Nothing here throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/layoutpages.h"
#include "extract/runninglines.h"

#include <cstddef>
#include <vector>

namespace EXTRACT_NS {

class Mastheads {
public:
    // pages must outlive the object.
    explicit Mastheads(const std::vector<LayoutPage>& pages);

    // page.items[index] (a text item of one of the pages) is a running head or masthead.
    bool contains(const LayoutPage& page, size_t index) const;

private:
    bool repeatsInHeaders(const LayoutPage& page, size_t index, bool needIssue) const;
    bool headsRuledBlock(const LayoutPage& page, size_t index, double reach) const;

    const std::vector<LayoutPage>& m_pages;
    RunningLines m_running;
    // The first page's largest top-band line and its stack, when they are a masthead.
    std::vector<size_t> m_firstPageMasthead;
};

} // namespace EXTRACT_NS
