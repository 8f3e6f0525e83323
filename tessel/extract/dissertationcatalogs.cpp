// Table of contents of a dissertation, in two passes.
//
// The first pass reads the printed contents: the lines after the 目录 head at one left edge,
// each a first-level entry with the printed page number at its end, until the first entry's
// heading stands again in the body (or a larger line after the contents). The printed numbers
// are taken to count from that page. The second pass looks for each entry's heading on its
// page, in a size above the entries', so that the entry carries the body's heading text and
// place.
#include "extract/extractlog.h"
#include "extract/harrow.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"

#include <cmath>

namespace EXTRACT_NS {

namespace {

constexpr const char* kWhere = "Harrow::getDissertationCatalogs";
constexpr size_t kMaxEntries = 65;

bool isKeepable(char16_t c) {
    return isIdeograph(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           isAsciiDigit(c);
}

bool isLeader(char16_t c) {
    return c == u'.' || c == 0x2026 || c == 0x00B7;
}

std::u16string keepable(std::u16string_view text, bool withDots) {
    std::u16string out;
    for (char16_t c : text)
        if (isKeepable(c) || (withDots && c == u'.'))
            out += c;
    return out;
}

// The entry title: keepable characters and dots up to the dotted leader.
std::u16string entryTitle(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isLeader(text[i]) && i + 1 < text.size() && isLeader(text[i + 1]))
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

    void computeFirst() {
        first = -1;
        for (size_t i = 0; i < pages.size() && first < 0; ++i)
            if (pages[i] >= 0)
                first = static_cast<int32_t>(i);
    }
};

void readEntryLine(Contents& c, const LayoutItem& item, float s) {
    if (c.size == 0.0f || (item.id == 0 && s != c.size))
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
}

void readContentsLine(Contents& c, const LayoutItem& item, float s) {
    if (item.text.size() < 10) {
        const std::u16string f = keepable(item.text, false);
        if ((f == u"目录" || f == u"Contents" || f == u"CONTENTS") && s > c.size) {
            c.size = s;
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

struct Locator {
    Contents& c;
    std::vector<CatalogItem>& catalogs;
    size_t index = 0;
    int state = 0; // 1: a heading is continuing on the next lines
    std::u16string text;
    CatalogItem pending;

    Locator(Contents& contents, std::vector<CatalogItem>& list) : c(contents), catalogs(list) {}
    bool allTried() const { return index >= c.entries.size(); }
    // A heading still continuing keeps the search going, also after the last entry.
    bool done() const { return allTried() && state == 0; }

    void prepare(const ExtractRect& rect) {
        pending.clear();
        pending.rect = rect;
        pending.nodeID = static_cast<int32_t>(index) + 1;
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

// Second pass; -1 for a line whose first word has no rect or fontInfo.
int32_t locateHeadings(const std::vector<LayoutPage>& pages, Contents& c,
                       std::vector<CatalogItem>& catalogs) {
    Locator l(c, catalogs);
    for (const LayoutPage& page : pages) {
        if (l.done())
            break;
        const int32_t value = l.allTried() ? 0 : c.pages[l.index];
        if (value >= 1 && value != page.pageNum)
            continue;
        if (page.pageNum == c.stopPage && c.first != -1) {
            while (!l.allTried() && c.pages[l.index] < 0) {
                c.entries.erase(c.entries.begin() + static_cast<ptrdiff_t>(l.index));
                c.pages.erase(c.pages.begin() + static_cast<ptrdiff_t>(l.index));
            }
        }
        l.text.clear();
        for (const LayoutItem& item : page.items) {
            if (l.done())
                break;
            if (!item.isText())
                continue;
            if (item.words.empty() || !item.words.front().hasRect ||
                !item.words.front().hasFontInfo)
                return -1;
            locateLine(l, item);
        }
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
    for (int32_t& value : contents.pages)
        if (value > 0)
            value += contents.stopPage - 1;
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
