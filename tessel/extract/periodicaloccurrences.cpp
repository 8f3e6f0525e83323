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

namespace EXTRACT_NS {

namespace {

// A body line as the occurrence search sees it: its words' texts joined, with the left edge
// of every character and one more for the right edge of the last. The tables grow with the
// line, so any length is searched.
struct SearchLine {
    std::u16string text;
    std::vector<double> lefts;
    ExtractRect rect;
    double bottom = 0.0;
    bool valid = false;
};

// False when a word has no glyph edges.
bool buildSearchLine(const LayoutItem& item, SearchLine& line) {
    line = SearchLine();
    line.rect = item.rect;
    line.bottom = item.rect.yMax;
    for (const LayoutWord& word : item.words) {
        if (!word.hasChars)
            return false;
        if (!line.lefts.empty())
            line.lefts.pop_back(); // the previous word's right edge
        for (size_t i = 0; i <= word.text.size(); ++i) {
            const double edge = i < word.lefts.size() ? word.lefts[i]
                                : word.lefts.empty()  ? word.rect.xMax
                                                      : word.lefts.back();
            line.lefts.push_back(edge);
        }
        line.text += word.text;
        if (line.bottom - word.charsYMax > 10.0)
            line.bottom = word.charsYMax;
    }
    if (line.lefts.empty())
        line.lefts.push_back(item.rect.xMin);
    line.valid = true;
    return true;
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
void findSplitKeyword(const std::vector<TextItem>& keywords, const SearchLine& previous,
                      const SearchLine& line, std::vector<TextItem>& occurrences) {
    const std::u16string joined = previous.text + line.text;
    const size_t split = previous.text.size();
    for (const TextItem& keyword : keywords) {
        const std::u16string& k = keyword.text.str();
        if (k.size() < 2)
            continue;
        const size_t from = split >= k.size() ? split - k.size() + 1 : 1;
        for (size_t pos = std::max<size_t>(from, 1); pos < split; ++pos) {
            if (pos + k.size() > joined.size() || joined.compare(pos, k.size(), k) != 0)
                continue;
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
                std::vector<TextItem>& occurrences) {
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

int32_t findInnerKeywords(CMarkup& layout, const std::vector<TextItem>& keywords,
                          std::vector<TextItem>& occurrences) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages, true)) {
        reportMissingPages();
        return -1;
    }
    if (keywords.empty() || keywords.front().rects.empty())
        return 0;
    const ExtractRect& blockFirst = keywords.front().rects.front();
    const double blockBottom = keywords.front().rects.back().yMax;
    SearchLine previous;
    for (const LayoutPage& page : pages) {
        if (page.pageNum < blockFirst.pageNum)
            continue;
        bool topSet = false;
        double top = 0.0;
        for (const LayoutItem& item : page.items) {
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
            if (!buildSearchLine(item, line)) {
                EXTRACT_NOTE("not find chars node");
                return -1;
            }
            if (previous.valid && item.id == previous.rect.id + 1)
                findSplitKeyword(keywords, previous, line, occurrences);
            findInLine(keywords, line, occurrences);
            previous = std::move(line);
        }
    }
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
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        reportMissingPages();
        return -1;
    }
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
