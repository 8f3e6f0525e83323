// Table of contents of a dissertation, in two passes.
//
// The first pass reads the printed contents: the lines after the 目录 head at one left edge,
// each a first-level entry with the printed page number at its end (or in a line of its own at
// the right margin of the same row). Entries are read on the contents pages only: the page of
// the head and the pages right after it that still read as contents. Past them the pass goes on
// until the first numbered entry's heading stands again in the body (or a larger line after the
// contents); the printed numbers are taken to count from that page. When no line repeats it,
// the offset most entries found in the body agree on is taken, or else the entries are searched
// in the body in order.
// The second pass looks for each entry's heading on its page, or in the body when the entry has
// no usable page, in a size above the entries', so that the entry carries the body's heading
// text and place. An entry found nowhere is left out; the next is searched from the last
// heading found.
//
// Contents set in a font without text for its CJK glyphs read one U+FFFD for each of them; such
// a unit stands for any one character when an entry is compared with a body line.
#include "extract/extractlog.h"
#include "extract/harrow.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace EXTRACT_NS {

namespace {

constexpr const char* kWhere = "Harrow::getDissertationCatalogs";
constexpr size_t kMaxEntries = 65;

constexpr char16_t kNoText = 0xFFFD; // a glyph whose font gives it no character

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

// A page number printed in a column of its own, the leaders before it included when they are
// set apart from the title.
int32_t columnPageNumber(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (isLeader(text[i]) || isGap(text[i])))
        ++i;
    return lonePageNumber(text.substr(i));
}

// Where the trailing page number of a line starts (after blanks, its digits or its Roman
// letters), or the end of the text before its trailing blanks when there is none.
size_t trailingNumberStart(std::u16string_view text) {
    size_t end = text.size();
    while (end > 0 && isGap(text[end - 1]))
        --end;
    size_t start = end;
    while (start > 0 && isAsciiDigit(text[start - 1]))
        --start;
    if (start == end)
        while (start > 0 && isRomanLetter(text[start - 1]))
            --start;
    return start;
}

// Where the leader run of a contents line starts, or npos. Leaders are a run of one leader
// character at the line's end, before the printed page number when the line carries it;
// blanks may stand between them, as templates print spaced leaders ("· · · ·") as often as
// packed ones ("……"). An ellipsis inside a title ("第二章 ...……5") is not part of the run.
size_t leaderStart(std::u16string_view text) {
    size_t end = trailingNumberStart(text);
    while (end > 0 && isGap(text[end - 1]))
        --end;
    if (end == 0 || !isLeader(text[end - 1]))
        return std::u16string_view::npos;
    const char16_t leader = text[end - 1];
    size_t start = end;
    int count = 0;
    for (size_t i = end; i > 0; --i) {
        const char16_t c = text[i - 1];
        if (c == leader) {
            start = i - 1;
            ++count;
        } else if (!isGap(c)) {
            break;
        }
    }
    return count >= 2 ? start : std::u16string_view::npos;
}

std::u16string keepable(std::u16string_view text, bool withDots) {
    std::u16string out;
    for (char16_t c : text)
        if (isKeepable(c) || (withDots && (c == u'.' || c == kNoText)))
            out += c;
    return out;
}

// The entry title: keepable characters, dots and glyphs without text up to the leader run.
std::u16string entryTitle(std::u16string_view text) {
    return keepable(text.substr(0, leaderStart(text)), true);
}

// How a body line's text stands to an entry: it reads as the entry, it may be the first lines
// of a heading that continues (also when it keeps nothing), or it is the entry followed by more
// (a bracketed note after an end-matter heading).
struct Fit {
    bool same = false;
    bool begins = false;
    bool extends = false;
    bool past = false; // holds more than the entry: a heading begun here was no heading
};

// The plain comparison of the keepable characters and dots.
Fit plainFit(std::u16string_view raw, std::u16string_view entry) {
    const std::u16string t = keepable(raw, true);
    Fit fit;
    fit.same = t == entry;
    fit.begins = t.size() <= entry.size() && entry.compare(0, t.size(), t) == 0;
    fit.extends = !entry.empty() && t.size() > entry.size() &&
                  std::u16string_view(t).substr(0, entry.size()) == entry;
    fit.past = t.size() > entry.size();
    return fit;
}

// A U+FFFD stands for one glyph the font left without text, whatever it was: also one that the
// plain comparison passes over (a bracket, a comma). So the line is aligned with the entry:
// a U+FFFD on either side takes one character of the other, other characters must be equal,
// and the line's characters that are neither keepable nor dots may be passed over. At least
// one known character must agree, or a page-footer digit would match a title the font left
// unreadable.
bool optional(char16_t c) {
    return !isKeepable(c) && c != u'.' && c != kNoText;
}

Fit wildFit(std::u16string_view raw, std::u16string_view entry) {
    std::u16string line;
    for (char16_t c : raw)
        if (!isGap(c))
            line += c;
    const size_t rows = entry.size() + 1;
    const size_t cols = line.size() + 1;
    // known[i][j]: most known characters agreeing when entry[0, i) is aligned with line[0, j);
    // -1 when they cannot be aligned.
    std::vector<int> known(rows * cols, -1);
    known[0] = 0;
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < cols; ++j) {
            const int k = known[i * cols + j];
            if (k < 0)
                continue;
            if (j < line.size() && optional(line[j]))
                known[i * cols + j + 1] = std::max(known[i * cols + j + 1], k);
            if (i < entry.size() && j < line.size()) {
                const char16_t e = entry[i];
                const char16_t b = line[j];
                if (e == kNoText || b == kNoText || e == b) {
                    const int next = k + (e == b && e != kNoText ? 1 : 0);
                    int& cell = known[(i + 1) * cols + j + 1];
                    cell = std::max(cell, next);
                }
            }
        }
    Fit fit;
    fit.same = known[entry.size() * cols + line.size()] > 0;
    for (size_t i = 0; i < rows && !fit.begins; ++i)
        fit.begins = known[i * cols + line.size()] >= 0;
    bool moreAfter = false; // a character that cannot be passed over follows column j
    for (size_t j = line.size(); j-- > 0;) {
        moreAfter = moreAfter || !optional(line[j]);
        fit.extends = fit.extends || (moreAfter && known[entry.size() * cols + j] > 0);
    }
    fit.past = !fit.begins;
    return fit;
}

bool hasNoText(std::u16string_view text) {
    return text.find(kNoText) != std::u16string_view::npos;
}

Fit fitEntry(std::u16string_view raw, std::u16string_view entry) {
    return hasNoText(entry) || hasNoText(raw) ? wildFit(raw, entry) : plainFit(raw, entry);
}

// fitEntry(raw, entry).same, for the tests made on every line of the body: a line too long or
// too short to be aligned with the entry is turned away before the alignment is built.
bool readsAs(std::u16string_view raw, std::u16string_view entry) {
    if (!hasNoText(entry) && !hasNoText(raw))
        return keepable(raw, true) == entry;
    size_t units = 0;
    size_t needed = 0; // units that must meet one of the entry's
    for (char16_t c : raw)
        if (!isGap(c)) {
            ++units;
            needed += optional(c) ? 0 : 1;
        }
    return needed <= entry.size() && units >= entry.size() && wildFit(raw, entry).same;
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
    double left = 0.0; // X, taken per page: facing pages of one contents may have other margins
    std::vector<std::u16string> entries;
    std::vector<int32_t> pages;
    bool stop = false;
    int32_t stopPage = 0;
    int32_t first = -1;
    // Before the head, on the contents pages (entries are read), past them (only the body's
    // first heading is looked for). Kept apart from contentsPages: a body line that happens to
    // look like a contents line must not start reading entries again.
    enum class Phase { BeforeHead, Reading, Past };
    Phase phase = Phase::BeforeHead;
    // stopPage is where the body's page 1 stands, found by a heading or by the entries' votes;
    // false when the entries are searched in the body in order.
    bool bodyKnown = true;
    // The head's page and the contents pages after it: the second pass does not look for
    // headings there.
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

bool inRowOf(const ExtractRect& row, const ExtractRect& number) {
    const double middle = (number.yMin + number.yMax) / 2;
    return middle >= row.yMin && middle <= row.yMax && number.xMin > row.xMax;
}

// The line carries a printed page number at its end, after blanks or leaders.
bool endsWithPageNumber(std::u16string_view text) {
    const size_t start = trailingNumberStart(text);
    if (start == 0 || start == text.size() || lonePageNumber(text.substr(start)) < 0)
        return false;
    return isGap(text[start - 1]) || isLeader(text[start - 1]);
}

// What a page shows of a table of contents before its lines are read: rows that end in a page
// number (in the line, or as a number line further right in the same row), with or without a
// leader run before it.
struct PageLook {
    bool contents = false;
    double left = 0.0; // the leftmost such row, 0 without one
};

PageLook lookAtPage(const LayoutPage& page) {
    std::vector<const LayoutItem*> numbers;
    std::vector<const LayoutItem*> lines;
    for (const LayoutItem& item : page.items) {
        if (!item.isText() || !item.hasRect)
            continue;
        (columnPageNumber(item.text) >= 0 ? numbers : lines).push_back(&item);
    }
    PageLook look;
    size_t leaderRows = 0;
    size_t plainRows = 0;
    for (const LayoutItem* line : lines) {
        bool row = endsWithPageNumber(line->text);
        bool leaders = leaderStart(line->text) != std::u16string_view::npos;
        for (size_t i = 0; i < numbers.size() && !row; ++i) {
            row = inRowOf(line->rect, numbers[i]->rect);
            leaders = leaders || (row && isLeader(trimmed(numbers[i]->text).front()));
        }
        if (!row)
            continue;
        ++(leaders ? leaderRows : plainRows);
        if (look.left == 0.0 || line->rect.xMin < look.left)
            look.left = line->rect.xMin;
    }
    // Without leaders, rows ending in a number could be body text ("... in 2020"): they must
    // make up half the page.
    look.contents = leaderRows > 0 || (plainRows >= 2 && 2 * plainRows >= lines.size());
    return look;
}

// A page number printed as a line of its own to the right of an entry line in the same row
// gives that entry its page value. True when the line was such a number.
bool readPageNumberLine(Contents& c, const LayoutItem& item) {
    const int32_t value = columnPageNumber(item.text);
    if (value < 0)
        return false;
    for (const Contents::Row& row : c.rows) {
        if (!inRowOf(row.rect, item.rect))
            continue;
        if (value > 0 && c.pages[row.entry] < 0)
            c.pages[row.entry] = value;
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
}

// The first numbered entry's title stands again (first is not -1), or, with no numbered entry,
// a line larger than the entries follows them.
bool bodyStartsAt(const Contents& c, std::u16string_view text, float s, bool anyLength) {
    if (c.first == -1)
        return c.size > 0.0f && s > c.size + 1.0f;
    const std::u16string& entry = c.entries[static_cast<size_t>(c.first)];
    return keepable(text, false) == entry || (anyLength && readsAs(text, entry));
}

void readContentsLine(Contents& c, const LayoutItem& item, float s) {
    // Past the contents pages the body's first heading is looked for in lines of any length:
    // a chapter word, its title and a note in brackets easily reach ten units.
    if (c.phase == Contents::Phase::Past) {
        c.stop = bodyStartsAt(c, item.text, s, true);
        return;
    }
    if (item.text.size() < 10) {
        const std::u16string f = keepable(item.text, false);
        if ((f == u"目录" || f == u"Contents" || f == u"CONTENTS") && s > c.size) {
            c.size = s;
            c.phase = Contents::Phase::Reading;
            c.contentsPages.insert(item.rect.pageNum);
            return;
        }
        if (bodyStartsAt(c, item.text, s, false)) {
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
        if (c.phase != Contents::Phase::Past) {
            const PageLook look = lookAtPage(page);
            if (c.phase == Contents::Phase::Reading && !look.contents)
                c.phase = Contents::Phase::Past;
            else if (c.phase == Contents::Phase::Reading)
                c.contentsPages.insert(page.pageNum);
            c.left = look.left;
        }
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

// No line past the contents repeated the first numbered entry (its heading may differ from its
// contents line, or run over two lines): the offset between printed and physical page numbers
// on which most numbered entries found exactly in the body agree, the smaller on a tie. False
// when no entry was found.
bool agreedOffset(const std::vector<LayoutPage>& pages, const Contents& c, int32_t& offset) {
    const int32_t contentsEnd = c.contentsPages.empty() ? 0 : *c.contentsPages.rbegin();
    std::map<int32_t, std::set<size_t>> votes;
    for (const LayoutPage& page : pages) {
        if (page.pageNum <= contentsEnd)
            continue;
        for (const LayoutItem& item : page.items) {
            if (!item.isText() || item.firstSize() < c.size + 0.1f)
                continue;
            for (size_t i = 0; i < c.entries.size(); ++i)
                if (c.pages[i] >= 1 && readsAs(item.text, c.entries[i]))
                    votes[page.pageNum - c.pages[i]].insert(i);
        }
    }
    size_t best = 0;
    for (const auto& [at, entries] : votes)
        if (entries.size() > best) {
            best = entries.size();
            offset = at;
        }
    return best > 0;
}

// Where the printed page 1 stands. Never the last page for want of a stop: the last page the
// first pass visited is only the body's start when a heading stopped it there.
void placeBody(const std::vector<LayoutPage>& pages, Contents& c) {
    if (c.stop)
        return;
    int32_t offset = 0;
    if (agreedOffset(pages, c, offset)) {
        c.stopPage = offset + 1;
        return;
    }
    c.bodyKnown = false;
    for (int32_t& value : c.pages)
        if (value > 0)
            value = 0;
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

// On the page its printed number leads to, an entry also takes a heading that starts with its
// wording and goes on (an end-matter heading followed by a bracketed note).
bool onOwnPage(const Locator& l, size_t entry, int32_t pageNum) {
    return l.c.pages[entry] >= 1 && l.c.pages[entry] == pageNum;
}

void locateLine(Locator& l, const LayoutItem& item) {
    const LayoutWord& word = item.words.front();
    const float s = word.size;
    if (s < l.c.size)
        return;
    l.text += item.text;
    const int32_t pageNum = item.rect.pageNum;
    if (l.state == 0) {
        const Fit fit = fitEntry(l.text, l.c.entries[l.index]);
        if (fit.same || (fit.extends && onOwnPage(l, l.index, pageNum))) {
            l.prepare(word.rect);
            l.store(s);
        } else if (fit.begins) {
            l.prepare(word.rect);
            l.state = 1;
        } else {
            l.text.clear();
        }
        return;
    }
    const Fit fit = fitEntry(l.text, l.c.entries[l.index - 1]);
    if (fit.same || (fit.extends && onOwnPage(l, l.index - 1, pageNum))) {
        l.store(s);
    } else if (fit.past) {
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
        if (page.pageNum == c.stopPage && c.first != -1 && c.bodyKnown) {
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
        EXTRACT_NOTE("can't find catalogs");
        return -1;
    }
    placeBody(pages, contents);
    // A printed number that leads past the last page (or before the first) is no page: the
    // entry is looked for in the body like one without a number.
    const int32_t lastPage = pages.empty() ? 0 : pages.back().pageNum;
    for (int32_t& value : contents.pages)
        if (value > 0) {
            value += contents.stopPage - 1;
            if (value > lastPage || value < 1)
                value = 0;
        }
    contents.size += 0.1f;
    if (locateHeadings(pages, contents, catalogs) != 0)
        return -1;
    EXTRACT_INFO(kWhere, "函数 getDissertationCatalogs() 执行结束");
    if (catalogs.empty()) {
        if (kForHarrow)
            EXTRACT_NOTE("未寻找到目录");
        else
            EXTRACT_INFO(kWhere, "未寻找到目录");
        return -1;
    }
    return 0;
}

} // namespace EXTRACT_NS
