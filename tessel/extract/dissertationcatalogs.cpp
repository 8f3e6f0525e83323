// Table of contents of a dissertation, in two passes.
//
// The first pass reads the printed contents: the lines after the 目录 head at one left edge,
// each a first-level entry with the printed page number at its end (or in a line of its own at
// the right margin of the same row), until the first entry's heading stands again in the body
// (or a larger line after the contents). The printed numbers are taken to count from that page.
// The second pass looks for each entry's heading on its page, or in the body when the entry has
// no usable page, in a size above the entries', so that the entry carries the body's heading
// text and place. An entry found nowhere is left out; the next is searched from the last
// heading found.
#include "extract/extractlog.h"
#include "extract/harrow.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"

#include <cmath>
#include <set>

namespace EXTRACT_NS {

namespace {

constexpr const char* kWhere = "Harrow::getDissertationCatalogs";
constexpr size_t kMaxEntries = 65;

bool isKeepable(char16_t c) {
    return isIdeograph(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           isAsciiDigit(c);
}

// '.', '…', '·', full-width '．' and katakana middle dot '・'.
bool isLeader(char16_t c) {
    return c == u'.' || c == 0x2026 || c == 0x00B7 || c == 0xFF0E || c == 0x30FB;
}

bool isGap(char16_t c) {
    return isBlankUnit(c) || c == u'\t' || c == 0x00A0;
}

// A leader run starts at `i`: a leader character followed, after any blanks, by another one.
// Templates print spaced leaders ("· · · ·") as often as packed ones ("……").
bool leaderRunAt(std::u16string_view text, size_t i) {
    if (!isLeader(text[i]))
        return false;
    size_t j = i + 1;
    while (j < text.size() && isGap(text[j]))
        ++j;
    return j < text.size() && isLeader(text[j]);
}

bool hasLeaderRun(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (leaderRunAt(text, i))
            return true;
    return false;
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isGap(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isGap(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isRomanLetter(char16_t c) {
    switch (c) {
    case u'I': case u'V': case u'X': case u'L': case u'C': case u'D': case u'M':
    case u'i': case u'v': case u'x': case u'l': case u'c': case u'd': case u'm':
        return true;
    default:
        return false;
    }
}

// A printed page number standing alone: 1 to 4 ASCII digits (its value) or a Roman numeral
// of the front matter (0: front-matter pages are not counted with the body's). -1 otherwise.
int32_t lonePageNumber(std::u16string_view text) {
    text = trimmed(text);
    if (text.empty() || text.size() > 8)
        return -1;
    bool digits = true;
    bool roman = true;
    for (char16_t c : text) {
        digits = digits && isAsciiDigit(c);
        roman = roman && isRomanLetter(c);
    }
    if (digits && text.size() <= 4) {
        int32_t value = 0;
        for (char16_t c : text)
            value = value * 10 + (c - u'0');
        return value;
    }
    return roman ? 0 : -1;
}

std::u16string keepable(std::u16string_view text, bool withDots) {
    std::u16string out;
    for (char16_t c : text)
        if (isKeepable(c) || (withDots && c == u'.'))
            out += c;
    return out;
}

// The entry title: keepable characters and dots up to the leader run.
std::u16string entryTitle(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (leaderRunAt(text, i))
            break;
        if (isKeepable(text[i]) || text[i] == u'.')
            out += text[i];
    }
    return out;
}

// The digits among the last five units, or -1.
int32_t printedPage(std::u16string_view text) {
    if (text.size() < 5)
        return -1;
    int32_t value = -1;
    for (char16_t c : text.substr(text.size() - 5)) {
        if (isAsciiDigit(c))
            value = (value < 0 ? 0 : value * 10) + (c - u'0');
    }
    return value;
}

bool isSubEntry(const std::u16string& title) {
    const size_t dot = title.find(u'.');
    return dot >= 1 && dot <= 4 && dot + 1 < title.size() && isAsciiDigit(title[dot + 1]);
}

struct Contents {
    float size = 0.0f; // C
    double left = 0.0; // X
    std::vector<std::u16string> entries;
    std::vector<int32_t> pages;
    bool stop = false;
    int32_t stopPage = 0;
    int32_t first = -1;
    // Pages holding the head or lines that read as contents lines (with a leader or a page
    // number line): the second pass does not look for headings there.
    std::set<int32_t> contentsPages;
    // The rows of this page's entry lines, for page numbers printed as lines of their own.
    struct Row {
        ExtractRect rect;
        size_t entry;
    };
    std::vector<Row> rows;

    void computeFirst() {
        first = -1;
        for (size_t i = 0; i < pages.size() && first < 0; ++i)
            if (pages[i] >= 0)
                first = static_cast<int32_t>(i);
    }
};

// A page number printed as a line of its own to the right of an entry line in the same row
// gives that entry its page value. True when the line was such a number.
bool readPageNumberLine(Contents& c, const LayoutItem& item) {
    const int32_t value = lonePageNumber(item.text);
    if (value < 0)
        return false;
    const double middle = (item.rect.yMin + item.rect.yMax) / 2;
    for (const Contents::Row& row : c.rows) {
        if (middle < row.rect.yMin || middle > row.rect.yMax || item.rect.xMin <= row.rect.xMax)
            continue;
        if (value > 0 && c.pages[row.entry] < 0)
            c.pages[row.entry] = value;
        c.contentsPages.insert(item.rect.pageNum);
        return true;
    }
    return false;
}

void readEntryLine(Contents& c, const LayoutItem& item, float s) {
    if (c.size == 0.0f || (item.id == 0 && s != c.size))
        return;
    if (readPageNumberLine(c, item))
        return;
    if (c.left == 0.0)
        c.left = item.rect.xMin;
    if (std::fabs(item.rect.xMin - c.left) > 0.5)
        return;
    c.size = s;
    if (c.entries.size() >= kMaxEntries)
        return;
    std::u16string title = entryTitle(item.text);
    if (isSubEntry(title))
        return;
    const size_t n = c.entries.size();
    if (n >= 2 && c.entries.back().size() > 128) {
        c.stop = c.first == -1;
        return;
    }
    const int32_t value = printedPage(item.text);
    if (n >= 2 && c.pages[n - 2] >= 1 && c.pages[n - 1] < 0) {
        c.entries.back() += title;
        c.pages.back() = value;
    } else {
        c.entries.push_back(std::move(title));
        c.pages.push_back(value);
    }
    c.rows.push_back({item.rect, c.entries.size() - 1});
    if (hasLeaderRun(item.text))
        c.contentsPages.insert(item.rect.pageNum);
}

void readContentsLine(Contents& c, const LayoutItem& item, float s) {
    if (item.text.size() < 10) {
        const std::u16string f = keepable(item.text, false);
        if ((f == u"目录" || f == u"Contents" || f == u"CONTENTS") && s > c.size) {
            c.size = s;
            c.contentsPages.insert(item.rect.pageNum);
            return;
        }
        if (c.first == -1 ? c.size > 0.0f && s > c.size + 1.0f
                          : f == c.entries[static_cast<size_t>(c.first)]) {
            c.stop = true;
            return;
        }
    }
    readEntryLine(c, item, s);
}

// First pass; -1 for a line without rect or fontInfo.
int32_t readContents(const std::vector<LayoutPage>& pages, Contents& c) {
    for (const LayoutPage& page : pages) {
        if (c.stop)
            break;
        c.stopPage = page.pageNum;
        c.computeFirst();
        c.rows.clear();
        for (const LayoutItem& item : page.items) {
            if (!item.isText())
                continue;
            if (!item.hasRectAndFirstFont())
                return -1;
            readContentsLine(c, item, item.firstSize());
            if (c.stop)
                break;
        }
    }
    return 0;
}

// Where the search goes on after a heading was stored: page and item index.
struct Place {
    size_t page = 0;
    size_t item = 0;
};

struct Locator {
    Contents& c;
    std::vector<CatalogItem>& catalogs;
    size_t index = 0;
    int state = 0; // 1: a heading is continuing on the next lines
    std::u16string text;
    CatalogItem pending;
    Place resume;

    Locator(Contents& contents, std::vector<CatalogItem>& list) : c(contents), catalogs(list) {}
    bool allTried() const { return index >= c.entries.size(); }
    // A heading still continuing keeps the search going, also after the last entry.
    bool done() const { return allTried() && state == 0; }

    void prepare(const ExtractRect& rect) {
        pending.clear();
        pending.rect = rect;
        pending.nodeID = static_cast<int32_t>(catalogs.size()) + 1;
        ++index;
    }
    void store(float s) {
        state = 0;
        if (c.pages[index - 1] > 0)
            c.size = s;
        if (text.size() <= 256)
            pending.text.assign(text);
        catalogs.push_back(pending);
        text.clear();
    }
    // The entry in hand matched nowhere up to the end: it is left out, and the next one is
    // searched from the last stored heading on.
    void leaveOut() {
        if (state == 0)
            ++index;
        state = 0;
        text.clear();
    }
};

void locateLine(Locator& l, const LayoutItem& item) {
    const LayoutWord& word = item.words.front();
    const float s = word.size;
    if (s < l.c.size)
        return;
    l.text += item.text;
    const std::u16string t = keepable(l.text, true);
    if (l.state == 0) {
        const std::u16string& entry = l.c.entries[l.index];
        if (t == entry) {
            l.prepare(word.rect);
            l.store(s);
        } else if (t.empty() || entry.compare(0, t.size(), t) == 0) {
            l.prepare(word.rect);
            l.state = 1;
        } else {
            l.text.clear();
        }
        return;
    }
    const std::u16string& open = l.c.entries[l.index - 1];
    if (t == open) {
        l.store(s);
    } else if (t.size() > open.size()) {
        --l.index;
        l.state = 0;
        l.text.clear();
    }
}

int32_t valueInHand(const Locator& l) {
    return l.allTried() ? 0 : l.c.pages[l.index];
}

// One run over the pages from where the last heading was stored; -1 for a line whose first
// word has no rect or fontInfo.
int32_t locateFrom(const std::vector<LayoutPage>& pages, Locator& l) {
    Contents& c = l.c;
    for (size_t p = l.resume.page; p < pages.size(); ++p) {
        const LayoutPage& page = pages[p];
        if (l.done())
            break;
        const int32_t value = valueInHand(l);
        if (value >= 1 && value != page.pageNum)
            continue;
        if (page.pageNum == c.stopPage && c.first != -1) {
            while (!l.allTried() && c.pages[l.index] < 0) {
                c.entries.erase(c.entries.begin() + static_cast<ptrdiff_t>(l.index));
                c.pages.erase(c.pages.begin() + static_cast<ptrdiff_t>(l.index));
            }
        }
        // Entries without a page are looked for in the body; on the contents pages they would
        // only meet their own contents lines.
        if (valueInHand(l) < 1 && c.contentsPages.count(page.pageNum) != 0)
            continue;
        l.text.clear();
        const size_t from = p == l.resume.page ? l.resume.item : 0;
        for (size_t i = from; i < page.items.size(); ++i) {
            if (l.done())
                break;
            const LayoutItem& item = page.items[i];
            if (!item.isText())
                continue;
            if (item.words.empty() || !item.words.front().hasRect ||
                !item.words.front().hasFontInfo)
                return -1;
            const size_t stored = l.catalogs.size();
            locateLine(l, item);
            if (l.catalogs.size() != stored)
                l.resume = {p, i + 1};
        }
    }
    return 0;
}

// Second pass; -1 for a line whose first word has no rect or fontInfo.
int32_t locateHeadings(const std::vector<LayoutPage>& pages, Contents& c,
                       std::vector<CatalogItem>& catalogs) {
    Locator l(c, catalogs);
    while (!l.done()) {
        if (locateFrom(pages, l) != 0)
            return -1;
        if (!l.done())
            l.leaveOut();
    }
    return 0;
}

} // namespace

int32_t Harrow::getDissertationCatalogs(CMarkup& layout) {
    prepareDissertationField();
    catalogs.clear();
    getPageSize(layout, oriWidth, oriHeight);
    EXTRACT_INFO(kWhere, "进入函数 getDissertationCatalogs() 提取目录结构");
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        reportMissingPages();
        return -1;
    }
    EXTRACT_INFO(kWhere, "进入Pages节点");
    Contents contents;
    if (readContents(pages, contents) != 0)
        return -1;
    if (contents.entries.empty()) {
        consoleLine("can't find catalogs");
        return -1;
    }
    // A printed number that leads past the last page is no page: the entry is looked for in
    // the body like one without a number.
    const int32_t lastPage = pages.empty() ? 0 : pages.back().pageNum;
    for (int32_t& value : contents.pages)
        if (value > 0) {
            value += contents.stopPage - 1;
            if (value > lastPage)
                value = 0;
        }
    contents.size += 0.1f;
    if (locateHeadings(pages, contents, catalogs) != 0)
        return -1;
    EXTRACT_INFO(kWhere, "函数 getDissertationCatalogs() 执行结束");
    if (catalogs.empty()) {
        if (kForHarrow)
            consoleLine("未寻找到目录");
        else
            EXTRACT_INFO(kWhere, "未寻找到目录");
        return -1;
    }
    return 0;
}

} // namespace EXTRACT_NS
