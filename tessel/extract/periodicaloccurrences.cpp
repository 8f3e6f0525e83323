// Keyword occurrences in the body text and web links, for articles and dissertations alike.
//
// Occurrences are searched line by line below the keyword block, with the glyph edges of each
// line for their rectangles; a keyword broken at a line end is found by joining the end of one
// line with the next. Links start at "http" and run over code characters, across lines that
// end in a hyphen.
#include "extract/extractlog.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"
#include "extract/workers.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace EXTRACT_NS {

namespace {

// A body line as the occurrence search sees it: its words' texts joined, with the left edge
// of every character and one more for the right edge of the last. The tables grow with the
// line, so any length is searched. The edges are built when an occurrence needs them: most
// lines hold none, and a page read with its edges pending need not read them at all.
struct SearchLine {
    std::u16string text;
    std::vector<double> lefts; // once `edges`
    ExtractRect rect;
    double bottom = 0.0;
    bool valid = false;
    bool edges = false;
    size_t index = 0; // the line's item on its page
};

// The page in hand and how the glyph edges of its items are read when they are pending.
struct EdgeSource {
    LayoutPage& page;
    const std::function<void(size_t, LayoutItem&)>& read;
};

// False when a word has no glyph edges.
bool buildSearchLine(const LayoutItem& item, size_t index, SearchLine& line) {
    line = SearchLine();
    line.rect = item.rect;
    line.bottom = item.rect.yMax;
    line.index = index;
    for (const LayoutWord& word : item.words) {
        if (!word.hasChars)
            return false;
        line.text += word.text;
        if (line.bottom - word.charsYMax > 10.0)
            line.bottom = word.charsYMax;
    }
    line.valid = true;
    return true;
}

// The line's edges, read first where they are pending; a line of an earlier page has them.
void ensureEdges(SearchLine& line, const EdgeSource& source) {
    if (line.edges)
        return;
    LayoutItem& item = source.page.items[line.index];
    const bool pending = std::any_of(item.words.begin(), item.words.end(),
                                     [](const LayoutWord& word) { return word.edgesPending; });
    if (pending && source.read)
        source.read(line.index, item);
    for (const LayoutWord& word : item.words) {
        if (!line.lefts.empty())
            line.lefts.pop_back(); // the previous word's right edge
        for (size_t i = 0; i <= word.text.size(); ++i) {
            const double edge = i < word.lefts.size() ? word.lefts[i]
                                : word.lefts.empty()  ? word.rect.xMax
                                                      : word.lefts.back();
            line.lefts.push_back(edge);
        }
    }
    if (line.lefts.empty())
        line.lefts.push_back(item.rect.xMin);
    line.edges = true;
}

ExtractRect occurrenceRect(const SearchLine& line, double xMin, double xMax, double yMax) {
    ExtractRect rect = line.rect;
    rect.xMin = xMin;
    rect.xMax = xMax;
    rect.yMax = yMax;
    return rect;
}

// A keyword that starts in the remainder of the previous line (not at its start) and ends in
// this line.
void findSplitKeyword(const std::vector<TextItem>& keywords, SearchLine& previous,
                      SearchLine& line, std::vector<TextItem>& occurrences,
                      const EdgeSource& source) {
    // The two lines are looked at as if joined, without joining them: a keyword's head at the
    // end of the previous line, its tail at the start of this one.
    const std::u16string_view head = previous.text;
    const std::u16string_view tail = line.text;
    const size_t split = head.size();
    for (const TextItem& keyword : keywords) {
        const std::u16string_view k = keyword.text.str();
        if (k.size() < 2)
            continue;
        const size_t from = split >= k.size() ? split - k.size() + 1 : 1;
        for (size_t pos = std::max<size_t>(from, 1); pos < split; ++pos) {
            const size_t inHead = split - pos; // below k.size()
            if (pos + k.size() > split + tail.size() || head.substr(pos) != k.substr(0, inHead) ||
                tail.substr(0, k.size() - inHead) != k.substr(inHead))
                continue;
            ensureEdges(previous, source);
            ensureEdges(line, source);
            TextItem occurrence;
            occurrence.text = keyword.text;
            occurrence.rects.push_back(occurrenceRect(previous, previous.lefts[pos],
                                                      previous.rect.xMax, previous.rect.yMax));
            const size_t end = pos + k.size() - split;
            occurrence.rects.push_back(
                occurrenceRect(line, line.rect.xMin, line.lefts[end], line.rect.yMax));
            occurrences.push_back(std::move(occurrence));
            return;
        }
    }
}

// Every keyword in the line, first in list order first; the line keeps what is left after the
// last one found.
void findInLine(const std::vector<TextItem>& keywords, SearchLine& line,
                std::vector<TextItem>& occurrences, const EdgeSource& source) {
    for (;;) {
        const TextItem* found = nullptr;
        size_t pos = std::u16string::npos;
        for (const TextItem& keyword : keywords) {
            pos = line.text.find(keyword.text.str());
            if (pos != std::u16string::npos) {
                found = &keyword;
                break;
            }
        }
        if (!found)
            return;
        ensureEdges(line, source);
        const size_t end = pos + found->text.size();
        const double xMax = end < line.text.size() ? line.lefts[end] : line.rect.xMax;
        TextItem occurrence;
        occurrence.text = found->text;
        occurrence.rects.push_back(occurrenceRect(line, line.lefts[pos], xMax, line.bottom));
        occurrences.push_back(std::move(occurrence));
        if (end == 0 || end >= line.text.size())
            return;
        line.text.erase(0, end);
        line.lefts.erase(line.lefts.begin(), line.lefts.begin() + static_cast<ptrdiff_t>(end));
    }
}

} // namespace

struct InnerKeywordSearch::Walk {
    const std::vector<TextItem>& keywords;
    std::vector<TextItem>& occurrences;
    SearchLine previous;
    bool stopped = false;
};

InnerKeywordSearch::InnerKeywordSearch(const std::vector<TextItem>& keywords,
                                       std::vector<TextItem>& occurrences)
    : m_walk(new Walk{keywords, occurrences, SearchLine()}) {}

InnerKeywordSearch::~InnerKeywordSearch() = default;

bool InnerKeywordSearch::addPage(LayoutPage& page,
                                 const std::function<void(size_t, LayoutItem&)>& readEdges) {
    Walk& w = *m_walk;
    if (w.stopped)
        return false;
    const std::vector<TextItem>& keywords = w.keywords;
    if (keywords.empty() || keywords.front().rects.empty())
        return true;
    const ExtractRect& blockFirst = keywords.front().rects.front();
    const double blockBottom = keywords.front().rects.back().yMax;
    if (page.pageNum < blockFirst.pageNum)
        return true;
    const EdgeSource source{page, readEdges};
    bool topSet = false;
    double top = 0.0;
    for (size_t i = 0; i < page.items.size(); ++i) {
        const LayoutItem& item = page.items[i];
        if (!item.isText())
            continue;
        if ((item.id == 0 || item.id == 1) && !topSet) {
            top = item.rect.yMax;
            topSet = true;
        }
        if ((topSet && item.rect.yMax <= top + 20.0) ||
            (page.pageNum == blockFirst.pageNum && item.rect.yMax <= blockBottom))
            continue;
        SearchLine line;
        if (!buildSearchLine(item, i, line)) {
            EXTRACT_NOTE("not find chars node");
            w.stopped = true;
            return false;
        }
        if (w.previous.valid && item.id == w.previous.rect.id + 1)
            findSplitKeyword(keywords, w.previous, line, w.occurrences, source);
        findInLine(keywords, line, w.occurrences, source);
        w.previous = std::move(line);
    }
    // The last line may meet a keyword's end on the next page, when this one is gone.
    if (w.previous.valid)
        ensureEdges(w.previous, source);
    return true;
}

int32_t findInnerKeywords(CMarkup& layout, const std::vector<TextItem>& keywords,
                          std::vector<TextItem>& occurrences) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages, true)) {
        reportMissingPages();
        return -1;
    }
    return findInnerKeywords(pages, keywords, occurrences);
}

int32_t findInnerKeywords(std::vector<LayoutPage>& pages, const std::vector<TextItem>& keywords,
                          std::vector<TextItem>& occurrences) {
    InnerKeywordSearch search(keywords, occurrences);
    for (LayoutPage& page : pages)
        if (!search.addPage(page))
            return -1;
    return 0;
}

namespace {

struct LinkWalk {
    explicit LinkWalk(std::vector<TextItem>& list) : links(list) {}
    std::vector<TextItem>& links;
    TextItem link;
    std::u16string text;
    bool collecting = false;
};

void endLink(LinkWalk& walk) {
    if (!walk.text.empty() && (walk.text.back() == u'.' || walk.text.back() == 0xFF0E))
        walk.text.pop_back();
    walk.link.text.assign(walk.text); // a link of 1024 units or more is stored empty
    walk.links.push_back(walk.link);
    walk.link.clear();
    walk.text.clear();
    walk.collecting = false;
}

void readLinkChars(LinkWalk& walk, const std::u16string& line, size_t from) {
    for (size_t i = from; i < line.size(); ++i) {
        const char16_t c = line[i];
        if ((c == u'-' || c == 0x2014) && i + 1 == line.size())
            return; // broken at the line end: the link goes on
        if (isBlankUnit(c))
            continue;
        if (!isCodeChar(c)) {
            endLink(walk);
            return;
        }
        walk.text += c;
    }
}

} // namespace

int32_t extractHrefs(CMarkup& layout, std::vector<TextItem>& hrefs) {
    return onLayoutPages(
        layout, [&](const std::vector<LayoutPage>& pages) { return extractHrefs(pages, hrefs); });
}

int32_t extractHrefs(const std::vector<LayoutPage>& pages, std::vector<TextItem>& hrefs) {
    LinkWalk walk(hrefs);
    for (const LayoutPage& page : pages) {
        for (const LayoutItem& item : page.items) {
            if (!item.isText() || item.text.size() < 10)
                continue;
            size_t from = 0;
            if (!walk.collecting) {
                from = item.text.find(u"http");
                if (from == std::u16string::npos)
                    continue;
                walk.collecting = true;
            }
            walk.link.rects.push_back(item.rect);
            readLinkChars(walk, item.text, from);
        }
    }
    return 0; // a link still open at the end is dropped
}

} // namespace EXTRACT_NS
