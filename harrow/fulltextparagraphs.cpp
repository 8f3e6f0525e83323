#include "fulltextparagraphs.h"

#include "extract/textops.h"

#include "markup.h"
#include "model/codepage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string_view>

namespace harrow {

// Numbers in the XML are written by tessel; anything else reads as 0 rather than throwing.
double toNumber(const std::string& text) {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ')
        ++b;
    if (b < e && *b == '+')
        ++b;
    if (std::from_chars(b, e, v).ec != std::errc())
        return 0;
    return std::isfinite(v) ? v : 0;
}

namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kIdeographicSpace = u'\u3000';

int toInt(const std::string& text) {
    return int(toNumber(text));
}

bool isLatin(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xFF21 && c <= 0xFF3A) ||
           (c >= 0xFF41 && c <= 0xFF5A);
}

bool isDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19);
}

bool isCjk(char16_t c) {
    return c >= 0x4E00 && c <= 0x9FA5;
}

bool isPlainChar(char16_t c) {
    return isLatin(c) || isDigit(c) || isCjk(c);
}

bool hasPlainEnd(const std::u16string& s) {
    return !s.empty() && isPlainChar(s.back());
}

double width(const ItemRect& r) {
    return r.xMax - r.xMin;
}

// The line reaches as near the right edge of the page as it starts to the left one. A line that
// runs off the page (an overfull listing line) fills no column.
bool isFull(double w, const ItemRect& r) {
    return (w - r.xMax) - r.xMin < 10 && r.xMax <= w;
}

bool isWide(double w, const ItemRect& r) {
    return width(r) > 0.8 * (w - 100);
}

bool isFullAndWide(double w, const ItemRect& r) {
    return isFull(w, r) && isWide(w, r);
}

// One `text` or `line` child of a page, read at the document's main position; the position is
// the same afterwards.
struct Item {
    bool isText = false;
    bool hasRect = false;
    ItemRect rect;
    std::u16string text;
    double fontSize = 0; // the first word's
    std::string fontName;
    bool startsWithWord = false; // the first word starts with a letter or ideograph
    // The size most of the line's characters are set in.
    double mainSize = 0;
    std::string lastFontName; // the last word's
    bool oneFont = false;     // every word is set in the first word's font, which is known
};

// What of a line's words is read: the first word's font only (all the margins look at), or
// every word (the paragraph rules).
enum class WordsRead { First, Every };

Item readItem(CMarkup& xml, int pageNum, WordsRead words) {
    Item it;
    it.isText = xml.GetTagName() == "text";
    it.rect.id = toInt(xml.GetAttrib("id"));
    it.rect.page = pageNum;
    if (it.isText)
        it.text = Utf8ToUtf16(xml.GetAttrib("text"));
    xml.ResetChildPos();
    if (xml.FindChildElem("rect")) {
        it.hasRect = true;
        it.rect.xMin = toNumber(xml.GetChildAttrib("xMin"));
        it.rect.xMax = toNumber(xml.GetChildAttrib("xMax"));
        it.rect.yMin = toNumber(xml.GetChildAttrib("yMin"));
        it.rect.yMax = toNumber(xml.GetChildAttrib("yMax"));
    }
    if (!it.isText || !it.hasRect)
        return it;
    xml.ResetChildPos();
    // An item without words, or a word without its font, keeps the size 0. harrow has no log of
    // its own for such notes, and standard output is the calling program's.
    if (!xml.FindChildElem("words"))
        return it;
    xml.IntoElem();
    // Characters per size: a line holds a few sizes at most. A word's text and font are looked
    // at where the document holds them, as this runs for every word of every line.
    std::vector<std::pair<double, size_t>> characters;
    size_t most = 0;
    std::string_view lastName;
    it.oneFont = true;
    for (bool first = true; xml.FindChildElem("word"); first = false) {
        const std::string_view text = xml.GetChildAttribView("text");
        size_t length = text.size();
        char16_t firstChar = text.empty() ? 0 : char16_t(static_cast<unsigned char>(text[0]));
        if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
            const std::u16string word = Utf8ToUtf16(std::string(text));
            length = word.size();
            firstChar = word.empty() ? 0 : word[0];
        }
        if (first)
            it.startsWithWord = length > 0 && (isLatin(firstChar) || isCjk(firstChar));
        xml.IntoElem();
        if (xml.FindChildElem("fontInfo")) {
            const double size = toNumber(xml.GetChildAttrib("size"));
            const std::string_view name = xml.GetChildAttribView("name");
            if (first) {
                it.fontSize = size;
                it.fontName = name;
            }
            it.oneFont = it.oneFont && name == it.fontName;
            lastName = name;
            // The first size to reach the most characters: the first word's on a tie.
            auto at = std::find_if(characters.begin(), characters.end(), [&](const auto& c) {
                return !(c.first < size) && !(size < c.first);
            });
            if (at == characters.end())
                at = characters.insert(at, {size, 0});
            const size_t count = at->second += length;
            if (count > most) {
                most = count;
                it.mainSize = size;
            }
        } else {
            it.oneFont = false;
        }
        xml.OutOfElem();
        if (words == WordsRead::First)
            break;
    }
    xml.OutOfElem();
    it.lastFontName = lastName;
    it.oneFont = it.oneFont && !it.fontName.empty();
    return it;
}

bool isItemTag(const std::string& tag) {
    return tag == "text" || tag == "line";
}

// Header state of one page while its items are read from the top.
struct HeaderScan {
    bool bodyStarted = false;
    ItemRect last; // the last header item; zero before the first
    double bottom = 0;

    void take(const ItemRect& r, double pageHeight) {
        if (r.yMax > 0.15 * pageHeight) {
            bodyStarted = true; // the body starts high up: no running head on this page
            bottom = 0;
            return;
        }
        if (r.id != 0 && r.yMin - last.yMax >= 1.5 * (last.yMax - last.yMin)) {
            bodyStarted = true;
            return;
        }
        last = r;
        bottom = std::max(bottom, r.yMax);
    }
};

// The half of the page a rule stands in: a footnote rule of one column says nothing of the
// other column, whose text may run on below it.
ItemRect ruleColumn(const ItemRect& rule, double pageWidth) {
    ItemRect column = rule;
    column.xMin = rule.xMin > pageWidth / 2 ? pageWidth / 2 : 0;
    column.xMax = rule.xMax < pageWidth / 2 ? pageWidth / 2 : pageWidth;
    return column;
}

bool overlapsColumn(const ItemRect& r, const ItemRect& column) {
    return r.xMin < column.xMax && r.xMax > column.xMin;
}

// Footer state: the footnote rules in force (one a column) and the last text in the bottom
// quarter.
struct FooterScan {
    struct Rule {
        ItemRect box;    // the rule, grown over the smaller text under it
        ItemRect column; // the part of the page it rules
    };
    std::vector<Rule> rules;
    bool hasBottomText = false;
    ItemRect bottomRect;
    std::u16string bottomText;

    void take(const Item& it, double bodySize, double pageWidth) {
        if (!it.isText) {
            const ItemRect column = ruleColumn(it.rect, pageWidth);
            // A later rule of the same column replaces the earlier one.
            rules.erase(
                std::remove_if(rules.begin(), rules.end(),
                               [&](const Rule& r) { return overlapsColumn(r.box, column); }),
                rules.end());
            rules.push_back({it.rect, column});
            return;
        }
        hasBottomText = true;
        bottomRect = it.rect;
        bottomText = it.text;
        for (auto r = rules.begin(); r != rules.end();) {
            if (!overlapsColumn(it.rect, r->column) || it.rect.yMin < r->box.yMin ||
                it.rect.yMax <= r->box.yMax) {
                ++r;
            } else if (std::trunc(it.fontSize) < std::trunc(bodySize)) {
                r->box.xMin = std::min(r->box.xMin, it.rect.xMin);
                r->box.xMax = std::max(r->box.xMax, it.rect.xMax);
                r->box.yMax = std::max(r->box.yMax, it.rect.yMax);
                ++r;
            } else {
                r = rules.erase(r); // body-size text below the rule: it was no footnote rule
            }
        }
    }

    double pageNumberTop() const {
        return hasBottomText && isPageNumberText(bottomText) ? bottomRect.yMin : 0;
    }

    std::vector<ItemRect> footnoteZones() const {
        std::vector<ItemRect> zones;
        for (const Rule& r : rules) {
            ItemRect z = r.column;
            z.yMin = r.box.yMin;
            zones.push_back(z);
        }
        return zones;
    }
};

// The right edges at which three or more of the lines end (within 1.0 of each other).
std::vector<double> sharedRights(std::vector<double> rights) {
    std::sort(rights.begin(), rights.end());
    std::vector<double> edges;
    for (size_t i = 0; i < rights.size();) {
        size_t j = i;
        while (j < rights.size() && rights[j] - rights[i] <= 1.0)
            ++j;
        if (j - i >= 3)
            edges.push_back(rights[(i + j) / 2]);
        i = j;
    }
    return edges;
}

// Margins of the page at the main position; false when an item lacks its rect. Without running
// heads the page's top lines all belong to its body.
bool scanPage(CMarkup& xml, double bodySize, bool runningHeads, PageMargins& out) {
    const int pageNum = toInt(xml.GetAttrib("pageNum"));
    const double w = toNumber(xml.GetAttrib("OriWidth"));
    const double h = toNumber(xml.GetAttrib("OriHeight"));
    HeaderScan header;
    header.bodyStarted = !runningHeads;
    FooterScan footer;
    std::vector<double> rights;
    xml.IntoElem();
    bool ok = true;
    while (xml.FindElem()) {
        if (!isItemTag(xml.GetTagName()))
            continue;
        const Item it = readItem(xml, pageNum, WordsRead::First);
        if (!it.hasRect) {
            ok = false;
            break;
        }
        if (it.isText)
            rights.push_back(it.rect.xMax);
        if (!header.bodyStarted) {
            header.take(it.rect, h);
            // The item that starts the body is the footer's as well: on a short page it may be
            // the footnote rule itself.
            if (!header.bodyStarted)
                continue;
        }
        if (it.rect.yMax <= 0.15 * h || it.rect.yMin < 0.75 * h)
            continue;
        footer.take(it, bodySize, w);
    }
    xml.OutOfElem();
    out.headerBottom = header.bottom;
    out.footerTop = footer.pageNumberTop();
    out.footnotes = footer.footnoteZones();
    out.justifiedRights = sharedRights(std::move(rights));
    return ok;
}

std::u16string normalised(std::u16string s) {
    for (char16_t& c : s) {
        if (c == kIdeographicSpace)
            c = kSpace;
        else if (c >= 0xFF01 && c <= 0xFF5E)
            c = char16_t(c - 0xFEE0);
    }
    return s;
}

// The paragraph being built and the state that runs across lines and pages.
struct Builder {
    Builder(CMarkup& output, double pageWidth) : out(output), w(pageWidth) {}

    CMarkup& out;
    double w;
    std::vector<double> justifiedRights; // the page's (PageMargins)
    int written = 0;                     // paragraphs written so far
    bool sawText = false;                // a text line was read, dropped or not
    int state = 0;                       // 0 no paragraph, 1 one line, 2 and more
    bool continued = false;              // the connectPara flag of the next paragraph written
    ItemRect prev;
    double bodySize = 0; // the document's body font size
    double prevSize = 0; // the previous line's first word's size and font
    std::string prevFont;
    bool prevLarger = false; // it is set larger than the body (setLarger)
    // The previous line's last word's font, and whether that line is set in one font throughout.
    std::string lastFont;
    bool lastInOneFont = false;
    // The line being taken is set in one font throughout, another than the previous line's last
    // word's: a line of a listing, or a sentence of the text beside one.
    bool inOtherFont = false;
    bool typeOpened = false; // the paragraph was opened by a change of type (changesType)
    double lineGap = 0;
    std::u16string text;
    ItemRect rect;

    void write() {
        if (text.empty())
            return;
        writeParagraph(out, text, rect, continued);
        ++written;
    }
    void clear() {
        text.clear();
        rect = ItemRect();
    }
    void open(const std::u16string& line, const ItemRect& r) {
        text = line;
        rect = r;
        typeOpened = false;
    }
    void append(const std::u16string& line, const ItemRect& r) {
        appendLine(text, line);
        extendRect(rect, r);
    }
    void restart(const std::u16string& line, const ItemRect& r) {
        write();
        open(line, r);
        state = 1;
        continued = false;
    }

    void takeLine();
    void takeText(std::u16string line, const ItemRect& r, double leftEdge, const Item& type);
    bool changesType(const Item& type, bool larger) const;
    bool setLarger(const Item& type) const;
    bool applyRules(const std::u16string& line, const ItemRect& r);
    bool endsShort(const std::u16string& line, const ItemRect& r) const;
    bool opensOwnBlock(const std::u16string& line, const ItemRect& r) const;
    void takeLastLine(const std::u16string& line, const ItemRect& r);
};

void Builder::takeLine() {
    state = 0;
    if (!text.empty()) {
        write();
        clear();
    }
}

// The line ends the paragraph: shorter than the line above and ending in a mark.
bool Builder::endsShort(const std::u16string& line, const ItemRect& r) const {
    return prev.xMax - r.xMax > 15 && !hasPlainEnd(line);
}

void Builder::takeLastLine(const std::u16string& line, const ItemRect& r) {
    continued = continued || rect.page != r.page;
    append(line, r);
    write();
    clear();
    state = 0;
    continued = false;
}

// Rules for a line that does not simply continue a one-line paragraph at the same left edge.
bool Builder::applyRules(const std::u16string& line, const ItemRect& r) {
    if (lineGap > 0 && r.yMin - prev.yMax > 2 * lineGap) {
        restart(line, r);
        return true;
    }
    if (r.xMin > prev.xMin + 15 && r.xMax < prev.xMax - 15 && isFullAndWide(w, prev) &&
        isFullAndWide(w, r)) {
        append(line, r);
        ++state;
        return true;
    }
    const bool down = r.page != prev.page || prev.yMin <= r.yMin;
    const double dxMin = std::fabs(r.xMin - prev.xMin);
    const double dxMax = r.xMax - prev.xMax;
    // A paragraph indent of an em or so after a line that ends a sentence opens a paragraph: in
    // justified columns the last line of a paragraph may be as long as the others.
    const bool smallIndent = r.xMin - prev.xMin > 3 && !hasPlainEnd(text);
    if (down && ((dxMax <= 15 && prev.xMin - r.xMin > 100) || (dxMax > 15 && dxMin > 15) ||
                 (state > 1 && (dxMin > 15 || smallIndent)))) {
        restart(line, r);
        return true;
    }
    if (down && dxMin > 15 && opensOwnBlock(line, r)) {
        restart(line, r);
        return true;
    }
    if (down && endsShort(line, r)) {
        takeLastLine(line, r);
        return true;
    }
    if (down) {
        continued = continued || rect.page != r.page;
        append(line, r);
        ++state;
    } else { // above the previous line on the same page: the next column
        write();
        open(line, r);
        state = 1;
        continued = std::fabs(width(r) - width(prev)) <= 10;
    }
    return true;
}

// A title or heading, set larger than the body, is a paragraph of its own: a line in another
// size or font after it (an author row, the body) starts the next one, and so does a line set
// larger than the body after lines of another size, wherever the lines stand. `larger`: the
// line is set larger (setLarger).
bool Builder::changesType(const Item& type, bool larger) const {
    const double size = type.fontSize;
    if (size <= 0 || prevSize <= 0 || bodySize <= 0)
        return false;
    if (!prevLarger && !larger)
        return false;
    constexpr double kSameSize = 0.5;
    return std::fabs(size - prevSize) > kSameSize || (prevLarger && type.fontName != prevFont);
}

// The right edge of the column the previous line stands in: the nearest right edge that the
// page's lines share at or after the ends of both lines (the previous line's end, when it runs
// past that edge by less than 1.0); -1 without one, when there is no telling.
double columnEdge(const ItemRect& r, const ItemRect& prev,
                  const std::vector<double>& justifiedRights) {
    double edge = -1;
    for (double shared : justifiedRights) {
        if (shared >= std::max(prev.xMax, r.xMax) - 1.0 && (edge < 0 || shared < edge))
            edge = std::max(shared, prev.xMax);
    }
    return edge;
}

// The previous line was broken for want of room: its end comes so near the right edge of its
// column (columnEdge) that the line's first word, at the line's own width a character, would
// not have fitted after it. A heading, an index's or a ragged list's entry ends well short of it.
bool brokenForRoom(const std::u16string& line, const ItemRect& r, const ItemRect& prev,
                   const std::vector<double>& justifiedRights) {
    const double edge = columnEdge(r, prev, justifiedRights);
    if (edge < 0)
        return false;
    const size_t word = std::min(line.find(kSpace), line.size());
    const double perCharacter = width(r) / double(line.size());
    return prev.xMax + double(isCjk(line.front()) ? 1 : word + 1) * perCharacter > edge;
}

// The text's last character before any closing quotes or brackets; 0 when there is none.
char16_t lastBeforeClosers(const std::u16string& text) {
    size_t end = text.size();
    while (end > 0 &&
           std::u16string_view(u")]\"'\u2019\u201D\uFF09\u300D\u300F").find(text[end - 1]) !=
               std::u16string_view::npos)
        --end;
    return end > 0 ? text[end - 1] : 0;
}

// The line goes on with the sentence the previous line broke off for want of room, whatever
// fonts the two lines are set in: the paragraph does not end in a sentence's end, its last line
// was broken for want of room, the line is not centred under it (a cover's or title's lines),
// and it starts in a lower-case letter, an ideograph or a mark no sentence starts with, or the
// paragraph ends in a mark that leaves the sentence open. A web address broken at the line's
// end goes on whatever it ends in.
bool continuesSentence(const std::u16string& paragraph, const std::u16string& line,
                       const ItemRect& r, const ItemRect& prev,
                       const std::vector<double>& justifiedRights) {
    if (paragraph.empty() || line.empty() || r.page != prev.page)
        return false;
    constexpr double kSameEdge = 10;
    constexpr double kSameCentre = 3;
    const bool centred = r.xMin > prev.xMin + kSameEdge &&
                         std::fabs((r.xMin + r.xMax) - (prev.xMin + prev.xMax)) < 2 * kSameCentre;
    if (centred)
        return false;
    if (harrow_extract::joinsInsideLink(paragraph, line))
        return true;
    if (!brokenForRoom(line, r, prev, justifiedRights))
        return false;
    // A sentence's end inside closing quotes or brackets ends it all the same.
    const char16_t last = lastBeforeClosers(paragraph);
    if (last == 0)
        return false;
    if (std::u16string_view(u".!?:;\u3002\uFF01\uFF1F\uFF1A\uFF1B").find(last) !=
        std::u16string_view::npos)
        return false;
    const char16_t first = line.front();
    const bool lower = (first >= u'a' && first <= u'z') || (first >= 0xFF41 && first <= 0xFF5A);
    const bool goesOn =
        std::u16string_view(u",.;:)]}=<>+\uFF0C\u3002\u3001\uFF1B\uFF1A\uFF09").find(first) !=
        std::u16string_view::npos;
    const bool open =
        std::u16string_view(u",-\uFF0C\u3001").find(last) != std::u16string_view::npos;
    return lower || isCjk(first) || goesOn || open;
}

// A line at another left edge than the one-line paragraph above it opens a block of its own
// when it is set in one font throughout, another than the paragraph's last word's (inOtherFont),
// and
// - stands right of a paragraph that ends an ideographic sentence short of its column's edge (a
//   listing under the sentence that introduces it; a line in lower case may be a word of the
//   running text in another font and is left to the other rules), or
// - stands more than twice the paragraph's line height under it, the paragraph set in one font
//   too, and ends short of it without going on with its sentence (a sentence beside a listing,
//   read after the listing's line above it).
bool Builder::opensOwnBlock(const std::u16string& line, const ItemRect& r) const {
    if (!inOtherFont || line.empty())
        return false;
    const char16_t end = lastBeforeClosers(text);
    const bool lower = line.front() >= u'a' && line.front() <= u'z';
    if (r.xMin > prev.xMin && (end == 0x3002 || end == 0xFF01 || end == 0xFF1F) && !lower &&
        columnEdge(r, prev, justifiedRights) >= 0 && !brokenForRoom(line, r, prev, justifiedRights))
        return true;
    return lastInOneFont && endsShort(line, r) &&
           r.yMin - prev.yMax > 2 * (prev.yMax - prev.yMin) &&
           !continuesSentence(text, line, r, prev, justifiedRights);
}

// The line's first word is set larger than the body, and, when it is a word of letters, so are
// most of the line's characters: a name or address in another font at a line's start, which the
// text layer may measure larger than the body (a typewriter font), makes no heading of a line
// in the body's size, and cuts no sentence. A number or mark at a heading's or item's start
// still tells its size.
bool Builder::setLarger(const Item& type) const {
    constexpr double kSameSize = 0.5;
    return type.fontSize > bodySize + kSameSize &&
           (!type.startsWithWord || type.mainSize > bodySize + kSameSize);
}

void Builder::takeText(std::u16string line, const ItemRect& r, double leftEdge, const Item& type) {
    cleanLineSpaces(line);
    const bool larger = setLarger(type);
    const bool newType = changesType(type, larger);
    prevSize = type.fontSize;
    prevFont = type.fontName;
    prevLarger = larger;
    inOtherFont = type.oneFont && type.fontName != lastFont;
    lastFont = type.lastFontName;
    if (text.empty() && state == 0) {
        open(line, r);
        state = 1;
        prev = r;
        lastInOneFont = type.oneFont;
        return;
    }
    if (newType && !continuesSentence(text, line, r, prev, justifiedRights)) {
        restart(line, r);
        typeOpened = true;
    } else if (typeOpened && state == 1 && std::fabs(r.xMin - prev.xMin) <= 15 &&
               continuesSentence(text, line, r, prev, justifiedRights)) {
        // The first line of an item or paragraph after a heading goes on with its sentence on
        // the next line, which may start a little further left or right (under the item's text).
        if (endsShort(line, r)) {
            takeLastLine(line, r);
        } else {
            append(line, r);
            state = 2;
        }
    } else if (state != 1 || std::fabs(r.xMin - prev.xMin) > 10) {
        applyRules(line, r);
    } else if (isParagraphContinuation(w, r, prev, line, leftEdge, justifiedRights)) {
        append(line, r);
        state = 2;
    } else {
        restart(line, r);
    }
    lineGap = std::fabs(r.yMin - prev.yMax);
    prev = r;
    lastInOneFont = type.oneFont;
}

bool inFootnoteZone(const ItemRect& r, const PageMargins& m) {
    return std::any_of(m.footnotes.begin(), m.footnotes.end(), [&](const ItemRect& zone) {
        return r.yMax >= zone.yMin && overlapsColumn(r, zone);
    });
}

// One page: false when an item without rect ends the whole build. The footnote zones' items
// are no part of the reading text: read aloud, copies and translations take the body.
bool buildPage(CMarkup& in, Builder& b, const PageMargins& m, int normalise) {
    const int pageNum = toInt(in.GetAttrib("pageNum"));
    b.clear();
    b.lineGap = 0;
    b.justifiedRights = m.justifiedRights;
    double leftEdge = b.w;
    in.IntoElem();
    bool ok = true;
    while (in.FindElem()) {
        if (!isItemTag(in.GetTagName()))
            continue;
        Item it = readItem(in, pageNum, WordsRead::Every);
        if (!it.hasRect) {
            ok = false;
            break;
        }
        const ItemRect& r = it.rect;
        b.sawText = b.sawText || (it.isText && !it.text.empty());
        if ((m.headerBottom != 0 && r.yMin <= m.headerBottom) ||
            (m.footerTop != 0 && r.yMax >= m.footerTop))
            continue;
        if (inFootnoteZone(r, m))
            continue;
        if (normalise)
            it.text = normalised(it.text);
        leftEdge = std::min(leftEdge, r.xMin);
        if (!it.isText)
            b.takeLine();
        else
            b.takeText(it.text, r, leftEdge, it);
    }
    in.OutOfElem();
    return ok;
}

} // namespace

bool BodyFontSize::addPage(CMarkup& xml) {
    xml.IntoElem();
    while (!m_done && xml.FindElem("text")) {
        xml.ResetChildPos();
        if (!xml.FindChildElem("words"))
            continue;
        xml.IntoElem();
        while (!m_done && xml.FindChildElem("word")) {
            const long n = long(Utf8ToUtf16(xml.GetChildAttrib("text")).size());
            xml.IntoElem();
            if (xml.FindChildElem("fontInfo"))
                m_done = (m_chars[toNumber(xml.GetChildAttrib("size"))] += n) > 5000;
            xml.OutOfElem();
        }
        xml.OutOfElem();
    }
    xml.OutOfElem();
    return m_done;
}

double BodyFontSize::result() const {
    double best = 0;
    long most = -1;
    for (const auto& [size, n] : m_chars) {
        if (n > most) {
            most = n;
            best = size;
        }
    }
    return best;
}

double findBodyFontSize(CMarkup& xml) {
    BodyFontSize body;
    xml.ResetPos();
    if (!xml.FindElem("Pages"))
        return 0;
    xml.IntoElem();
    while (xml.FindElem("Page") && !body.addPage(xml)) {
    }
    return body.result();
}

int findPageMargins(CMarkup& xml, double bodyFontSize, std::vector<PageMargins>& margins) {
    margins.clear();
    xml.ResetPos();
    if (!xml.FindElem("Pages"))
        return 0;
    xml.IntoElem();
    while (xml.FindElem("Page")) {
        PageMargins m;
        if (!scanPage(xml, bodyFontSize, true, m))
            return -1;
        margins.push_back(m);
    }
    return 0;
}

// A running head is a line that a document repeats at the top of its pages; one or two pages
// cannot tell it from the document's own top lines (notes, a slide, a letter), which the
// header rule would drop one and all.
Margins marginsForPageCount(int pages) {
    return pages >= 3 ? Margins::All : Margins::NoRunningHeads;
}

struct ParagraphWriter::State {
    State(CMarkup& out, double w) : builder(out, w) {}
    Builder builder;
};

ParagraphWriter::ParagraphWriter(CMarkup& output, double pageWidth, double firstPageHeight,
                                 double bodyFontSize, int normalise, Margins margins)
    : m_out(output), m_h0(firstPageHeight), m_bodyFontSize(bodyFontSize), m_normalise(normalise),
      m_margins(margins), d(std::make_unique<State>(output, pageWidth)) {}

ParagraphWriter::~ParagraphWriter() = default;

bool ParagraphWriter::wroteParagraph() const {
    return d->builder.written > 0;
}

bool ParagraphWriter::readText() const {
    return d->builder.sawText;
}

bool ParagraphWriter::addPage(CMarkup& in) {
    if (m_ended)
        return false;
    PageMargins m;
    // Without margins the scan still finds the page's justified column edges.
    if (!scanPage(in, m_bodyFontSize, m_margins == Margins::All, m))
        m = PageMargins(); // the page is built without margins and ends the build at that item
    else if (m_margins == Margins::None)
        m = PageMargins{0, 0, {}, std::move(m.justifiedRights)};
    in.ResetChildPos(); // the scan left it on the page's last item
    Builder& b = d->builder;
    b.bodySize = m_bodyFontSize;
    addParagraphsElement(m_out, b.w, m_h0, toInt(in.GetAttrib("pageNum")));
    const bool ok = buildPage(in, b, m, m_normalise);
    if (ok)
        b.write();
    m_out.OutOfElem();
    m_ended = !ok;
    return ok;
}

namespace {

// The paragraphs of every page with these margins; the number of Paragraphs elements added.
int buildPages(CMarkup& in, CMarkup& out, double w, double h0, double body, int normalise,
               Margins margins, bool& allLost) {
    ParagraphWriter writer(out, w, h0, body, normalise, margins);
    in.ResetPos();
    int added = 0;
    if (in.FindElem("Pages")) {
        in.IntoElem();
        while (in.FindElem("Page")) {
            ++added;
            if (!writer.addPage(in))
                break;
        }
    }
    allLost = !writer.wroteParagraph() && writer.readText();
    return added;
}

} // namespace

void buildFullTextParagraphs(CMarkup& in, CMarkup& out, int normalise) {
    in.ResetPos();
    double w = 0, h0 = 0;
    int pages = 0;
    if (in.FindElem("Pages") && in.FindChildElem("Page")) {
        w = toNumber(in.GetChildAttrib("OriWidth"));
        h0 = toNumber(in.GetChildAttrib("OriHeight"));
        do
            ++pages;
        while (in.FindChildElem("Page"));
    }
    const double body = findBodyFontSize(in);
    bool allLost = false;
    const int added =
        buildPages(in, out, w, h0, body, normalise, marginsForPageCount(pages), allLost);
    if (!allLost)
        return;
    for (int i = 0; i < added; ++i) // the pages' elements, the last ones added
        out.RemoveElem();
    buildPages(in, out, w, h0, body, normalise, Margins::None, allLost);
}

bool isPageNumberText(const std::u16string& text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == kSpace || text[b] == kIdeographicSpace))
        ++b;
    while (e > b && (text[e - 1] == kSpace || text[e - 1] == kIdeographicSpace))
        --e;
    // An empty line is no page number, though "all of none are digits" would say so.
    if (e == b || e - b >= 5)
        return false;
    return std::all_of(text.begin() + b, text.begin() + e,
                       [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Relation and arithmetic signs, which stand between their terms with a blank on either side.
bool isSignBetweenTerms(char16_t c) {
    return std::u16string_view(u"<>=+-*/&|~\u00B1\u00D7\u00F7\u2212\u2264\u2265\u2260\u2248")
               .find(c) != std::u16string_view::npos;
}

// True when every blank-separated token is one character ("H e l l o", "摘 要"), none of them a
// sign between terms ("x = y + z" is a formula).
bool isLetterSpaced(const std::u16string& s) {
    size_t tokens = 0, run = 0;
    for (char16_t c : s) {
        if (isSignBetweenTerms(c))
            return false;
        if (c != kSpace) {
            ++run;
            continue;
        }
        if (run > 1)
            return false;
        tokens += run;
        run = 0;
    }
    return run <= 1 && tokens + run >= 2;
}

void cleanLineSpaces(std::u16string& s) {
    const size_t b = s.find_first_not_of(kSpace);
    if (b == std::u16string::npos) {
        s.clear();
        return;
    }
    s = s.substr(b, s.find_last_not_of(kSpace) - b + 1);
    // Among Latin words, joining single characters is meant for letter-spaced lines only; in
    // ordinary text it would glue words such as "a" or a section number to their neighbours
    // ("undera rule"). There a blank goes only when doubled or before a lone mark ("end ,"): a
    // word followed by a mark keeps the blank before it ("Figure 1.", "and K. Lee", "如 A、B"),
    // and so does a sign that stands between two terms ("1 < 2 > 0", "a + b").
    // Chinese text has no blanks between its words: a blank beside an ideograph and no Latin
    // letter goes before a single character or a mark ("第 1 章", "研 究 生", "如图 3，").
    const bool spaced = isLetterSpaced(s);
    if (spaced && s.size() > 1 && s[1] == kSpace)
        s.erase(1, 1);
    for (size_t i = 0; i + 1 < s.size();) {
        const bool singleBetweenBlanks = i + 2 >= s.size() || s[i + 2] == kSpace;
        const char16_t before = i > 0 ? s[i - 1] : kSpace;
        const bool chinese =
            (isCjk(before) || isCjk(s[i + 1])) && !isLatin(before) && !isLatin(s[i + 1]);
        const bool beforeMark = !singleBetweenBlanks && !isPlainChar(s[i + 2]);
        const bool remove =
            s[i] == kSpace &&
            (s[i + 1] == kSpace ||
             (singleBetweenBlanks &&
              (spaced || chinese || (!isPlainChar(s[i + 1]) && !isSignBetweenTerms(s[i + 1])))) ||
             (chinese && beforeMark));
        if (remove) {
            s.erase(i, 1); // look at the same position again
            continue;
        }
        ++i;
    }
}

namespace {

// Characters of a word in Latin script: printable ASCII and Latin letters.
bool isLatinScript(char16_t c) {
    return (c > u' ' && c < 0x7F) || isLatin(c);
}

// True when the run of Latin-script characters [b, e) is a whole word (blanks or the text's
// ends around it) holding a letter or a digit: "Fig.", "1", "K.", "(a)" but not "1," of "图1,".
bool isLatinWord(const std::u16string& s, size_t b, size_t e) {
    if ((b > 0 && s[b - 1] != kSpace) || (e < s.size() && s[e] != kSpace))
        return false;
    return std::any_of(s.begin() + b, s.begin() + e,
                       [](char16_t c) { return isLatin(c) || isDigit(c); });
}

bool endsInLatinWord(const std::u16string& s) {
    size_t b = s.size();
    while (b > 0 && isLatinScript(s[b - 1]))
        --b;
    return b < s.size() && isLatinWord(s, b, s.size());
}

bool startsWithLatinWord(const std::u16string& s) {
    size_t e = 0;
    while (e < s.size() && isLatinScript(s[e]))
        ++e;
    return e > 0 && isLatinWord(s, 0, e);
}

} // namespace

void appendLine(std::u16string& paragraph, const std::u16string& line) {
    if (paragraph.empty()) {
        paragraph = line;
        return;
    }
    if (line.empty())
        return;
    const char16_t first = line.front();
    const bool dash = first == 0x2014 || first == 0x2015 || first == 0x2212;
    // Two Latin words meeting at the join keep a blank between them even when neither side is
    // a letter there ("Fig." and "1"); a web address or DOI broken at the line's end goes on
    // without one, as the extractor's reference entries join it.
    if (!dash &&
        (isLatin(paragraph.back()) || isLatin(first) ||
         (endsInLatinWord(paragraph) && startsWithLatinWord(line))) &&
        !harrow_extract::joinsInsideLink(paragraph, line))
        paragraph += kSpace;
    paragraph += line;
}

void extendRect(ItemRect& p, const ItemRect& r) {
    if (p.page == 0)
        p.page = r.page;
    p.id = r.id;
    p.xMin = p.xMin == 0 ? r.xMin : (r.xMin == 0 ? p.xMin : std::min(p.xMin, r.xMin));
    p.yMin = p.yMin == 0 ? r.yMin : (r.yMin == 0 ? p.yMin : std::min(p.yMin, r.yMin));
    p.xMax = std::max(p.xMax, r.xMax);
    p.yMax = std::max(p.yMax, r.yMax);
}

namespace {

// True when r and prev end on one of the page's justified right edges.
bool endOnOneJustifiedEdge(const ItemRect& r, const ItemRect& prev,
                           const std::vector<double>& justifiedRights) {
    return std::any_of(justifiedRights.begin(), justifiedRights.end(), [&](double edge) {
        return std::fabs(r.xMax - edge) <= 1.0 && std::fabs(prev.xMax - edge) <= 1.0;
    });
}

} // namespace

bool isParagraphContinuation(double w, const ItemRect& r, const ItemRect& prev,
                             const std::u16string& line, double leftEdge,
                             const std::vector<double>& justifiedRights) {
    if (std::fabs(r.xMax - prev.xMax) > 10)
        return isFullAndWide(w, prev) && !hasPlainEnd(line) &&
               std::fabs(leftEdge - prev.xMin) <= 10;
    if (isFullAndWide(w, r) && isFullAndWide(w, prev))
        return true;
    // Lines of a justified column share its right edge wherever the column stands: a text
    // block set off the page's middle (a page set for binding) or narrower than half the page.
    if (width(r) >= 0.2 * w && width(prev) >= 0.2 * w &&
        endOnOneJustifiedEdge(r, prev, justifiedRights))
        return true;
    const double half = w / 2;
    auto oneSide = [&](const ItemRect& x) {
        return (x.xMax < half || x.xMin > half) && width(x) >= 0.8 * (half - 50);
    };
    return oneSide(r) && oneSide(prev);
}

void writeParagraph(CMarkup& out, const std::u16string& text, const ItemRect& rect,
                    bool continued) {
    out.AddElem("Paragraph");
    out.SetAttrib("connectPara", continued ? "true" : "false");
    out.IntoElem();
    out.AddElem("text", Utf16ToUtf8(text));
    out.AddElem("rect");
    out.SetAttrib("xMin", numberText(rect.xMin));
    out.SetAttrib("yMin", numberText(rect.yMin));
    out.SetAttrib("xMax", numberText(rect.xMax));
    out.SetAttrib("yMax", numberText(rect.yMax));
    out.OutOfElem();
}

void addParagraphsElement(CMarkup& out, double w, double h, int pageNum) {
    out.AddElem("Paragraphs");
    out.SetAttrib("pageNum", pageNum);
    out.SetAttrib("OriWidth", numberText(w));
    out.SetAttrib("OriHeight", numberText(h));
    out.IntoElem();
}

std::string numberText(double value) {
    char buf[32];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, float(value), std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

} // namespace harrow
