// Running heads and footers, found by their place on the page and their shape, for every worker
// that must pass them over (the reference lists, the article title).
//
// A running line stands in the top or bottom fifth of its page and again at about the same
// height on another page: with the same letters, whatever its page number says ("Journal of
// Examples 12" over "Journal of Examples 13"), or, a line of digits and marks alone ("111:10",
// "- 12 -"), or of a few letters and the page number in the page's margin band ("ICDAR '19
// 341"), with the same shape and other digits on most of the document's pages. Beside them
// the piece keeps every page's header-band lines, against which a first page's masthead is
// tested. Nothing here throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/layoutpages.h"
#include "extract/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

// The letters and digits of a line, Latin ones in lower case, without blanks or marks: lines
// compare so.
std::u16string comparableText(std::u16string_view text);

// A year (19xx or 20xx, four digits alone) or a volume ("Vol" and a number) in a line: a
// journal's running head carries its issue, an article's its title.
bool carriesIssueMark(std::u16string_view text);

// The rectangle's top stands in the page's header band (its top 8 %), where a journal prints
// its running head.
bool inHeaderBand(const ExtractRect& rect, double pageHeight);

// A line standing at the top of a page's header band.
struct HeaderLine {
    int32_t pageNum = 0;
    std::u16string text; // comparableText, at least four units
    bool issue = false;  // carriesIssueMark
};

class RunningLines {
public:
    RunningLines() = default;
    explicit RunningLines(const std::vector<LayoutPage>& pages);

    // The text item at `at` is a running head or footer.
    bool contains(TextPosition at) const;
    // The header-band lines of every page, in page order.
    const std::vector<HeaderLine>& headers() const { return m_headers; }

private:
    std::vector<TextPosition> m_running; // sorted by page and id
    std::vector<HeaderLine> m_headers;
};

// The running lines of a layout document, read from its pages (their lines without words).
RunningLines readRunningLines(CMarkup& layout);

} // namespace EXTRACT_NS
