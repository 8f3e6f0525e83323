// The entry of the bibliographic extractor.
//
// extractInfomation classifies a layout (text-line) XML document, runs one dispatcher per
// requested field, gives positionless sections an anchor and writes the element `Extract` into
// the result document. Field bits: 1 title, 2 authors, 4 abstract, 8 keywords (and their
// occurrences), 16 references, 32 table of contents, 64 links; other bits are ignored.
//
// Results: 0 at least one requested field was found; -1 no Pages element, nothing found, or
// (path form) a file that does not load or a result that cannot be saved; -2 not a recognised
// paper, or an English dissertation.
//
// tessel's build leaves the result document untouched when classification fails and writes the
// sections that hold data. harrow's build always writes `Extract`: the empty-section form for a
// document it does not extract, else the sections of the requested bits; it returns 0 for every
// classified document.
//
// Both documents stay the caller's; an `Extract` from an earlier run is replaced. The extraction
// object lives for one call and is freed on every path. Nothing here throws except
// std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/layoutpages.h"

#include <cstdint>
#include <memory>
#include <string>

class CMarkup;

namespace EXTRACT_NS {

int32_t extractInfomation(CMarkup& layout, CMarkup& result, int fieldBits);

// The same as loading the layout file (a file that does not load reads as an empty document)
// and extracting from it, with the document classified first from the file read a page at a
// time: one that is not extracted is never held whole. A dissertation is extracted from the
// file read a page at a time as well, unless its references or links are asked for; only a
// periodical article is loaded whole.
int32_t extractInfomationFromFile(const std::string& layoutPath, CMarkup& result, int fieldBits);


// extractInfomationFromFile fed the layout XML's pages as their writer sends its elements (each
// `Page` at the top level, in document order) rather than reading the file they make: the
// pages are taken as they come, parsed by no one, and the result is the same.
class PagesExtraction final : public LayoutPageBuilder {
public:
    explicit PagesExtraction(int fieldBits);
    ~PagesExtraction() override;

    // The number of pages to come, when known (the document's): an English document of more
    // pages than an article has is then not held while its pages are counted.
    void expectPages(int pages);

    // After the last page: true with code set and the result written, as
    // extractInfomationFromFile on the file would; false, with result untouched, for a
    // periodical article, or when no page came (the writer laid the pages out in one pass):
    // extractInfomationFromFile on the file then.
    bool finish(CMarkup& result, int32_t& code);
    // After the last page, the result and code of extractInfomationFromFile on layoutPath, the
    // file of the pages given: what the pages told is not read from the file again. A periodical
    // article is extracted from its pages, held since they came; only one whose references or
    // links are asked for (loaded whole), or an English one whose pages were not held (more were
    // expected than an article has; read a page at a time) takes the file, without being
    // classified again.
    int32_t finish(const std::string& layoutPath, CMarkup& result);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Loads the layout file and saves the result file itself (paths in UTF-8). tessel's build writes
// no file when classification fails.
int32_t extractInfomation(std::string layoutPath, std::string resultPath, int fieldBits);

} // namespace EXTRACT_NS
