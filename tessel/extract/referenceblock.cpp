#include "extract/referenceblock.h"

#include "extract/extractlog.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"
#include "markup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace EXTRACT_NS {

namespace {

// A heading line is short; longer lines that mention references are body text.
constexpr size_t kMaxHeadingLength = 20;
// A line that starts further right than this on the next page is no continuation.
constexpr double kPageIndentLimit = 20.0;
// A line ending this much left of the one before it is an entry's last line.
constexpr double kShortLineMargin = 2.0;
// A line whose type is this much larger than the list's is a heading.
constexpr float kHeadingSizeStep = 1.0f;
// A centred line's middle lies this close to its column's: a share of the column's width, and
// at least the minimum.
constexpr double kCentreSlackShare = 0.05;
constexpr double kCentreSlackMin = 4.0;
// A centred note stands clear of both edges of its column by this share of its width.
constexpr double kCentreClearShare = 0.1;
// An entry's next line stands under its last with less room between them than this share of
// the last line's height.
constexpr double kLineGapShare = 1.0;
// An entry's lines after its first start at its indent, give or take this much.
constexpr double kIndentSlack = 2.0;

void stripLeadingBlanks(std::u16string& text) {
    text.erase(0, text.find_first_not_of(u" \u3000"));
}

// The letters of the kind of the first letter (ideographs or ASCII letters), in order, so that
// "参 考 文 献", "3 References:" and "参考文献(References)" reduce to the bare heading word.
std::u16string headingLetters(std::u16string_view text) {
    std::u16string letters;
    bool (*kind)(char16_t) = nullptr;
    for (char16_t c : text) {
        if (kind == nullptr)
            kind = isIdeograph(c) ? isIdeograph : isAsciiLetter(c) ? isAsciiLetter : nullptr;
        if (kind != nullptr && kind(c))
            letters += c;
    }
    return letters;
}

bool isReferenceHeading(std::u16string_view text) {
    if (text.size() > kMaxHeadingLength)
        return false;
    const std::u16string letters = headingLetters(text);
    return letters == u"参考文献" || letters == u"References" || letters == u"REFERENCES";
}

// '[', '［': the brackets that open an entry; the heading search also accepts '【'.
bool isEntryBracket(char16_t c) {
    return c == u'[' || c == 0xFF3B;
}

bool isCloseBracket(char16_t c) {
    return c == u']' || c == 0xFF3D;
}

// The rect child of the current element; zero with its note when it is missing.
ExtractRect childRect(CMarkup& layout, TextPosition at) {
    ExtractRect rect;
    layout.ResetChildPos();
    if (layout.FindChildElem("rect"))
        readRect(layout, rect, at.pageNum, at.id);
    else
        EXTRACT_NOTE("not find rect node");
    rect.pageNum = at.pageNum;
    rect.id = at.id;
    return rect;
}

// The fontInfo size of the current word; zero with its note when it is missing.
float childFontSize(CMarkup& layout) {
    layout.ResetChildPos();
    if (layout.FindChildElem("fontInfo"))
        return floatChildAttrib(layout, "size");
    EXTRACT_NOTE("not find fontInfo node");
    return 0.0f;
}

void closeEntry(std::vector<TextItem>& entries, TextItem& open, int32_t& state) {
    entries.push_back(open);
    open.clear();
    state = kNoReferenceOpen;
}

void startEntry(TextItem& open, const std::u16string& text, const ExtractRect& rect) {
    open.clear();
    open.text.assign(text); // an overlong first line leaves the text empty
    open.rects.push_back(rect);
}

void continueEntry(TextItem& open, const std::u16string& text, const ExtractRect& rect,
                   const HyphenEvidence* hyphens) {
    // Refused when the entry would overflow; the line still counts.
    open.text.assign(joinLines(open.text.view(), text, hyphens));
    open.rects.push_back(rect);
}

bool isBackMatterWord(const std::u16string& letters) {
    for (std::u16string_view head :
         {u"acknowledgments", u"acknowledgements", u"acknowledgment", u"acknowledgement",
          u"appendix", u"appendices", u"致谢", u"谢辞", u"附录"})
        if (letters == head)
            return true;
    // "Appendix A", "附录A": the heading word and one letter.
    return letters.size() == 9 && letters.compare(0, 8, u"appendix") == 0;
}

std::u16string lowerAscii(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// "Acknowledgments. We are grateful …", "致谢：感谢……": the heading word, after a section
// number at most, closed by a full stop or colon and run on with its text.
bool opensWithRunInHead(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (isDigitChar(text[i]) || isBlankUnit(text[i]) || text[i] == u'.'))
        ++i;
    const size_t start = i;
    const bool ideographs = i < text.size() && isIdeograph(text[i]);
    while (i < text.size() && (ideographs ? isIdeograph(text[i]) : isAsciiLetter(text[i])))
        ++i;
    if (i == start || i >= text.size() ||
        !isBackMatterWord(lowerAscii(std::u16string(text.substr(start, i - start)))))
        return false;
    const char16_t stop = text[i];
    return stop == u'.' || stop == u':' || stop == 0xFF0E || stop == 0xFF1A || stop == 0x3002;
}

// The heading of what follows a reference list in the list's own type: acknowledgements or an
// appendix ("5 Acknowledgments", "Appendix A", "致谢"), alone on its line or run in with its
// text.
bool isBackMatterHeading(std::u16string_view text) {
    return opensWithRunInHead(text) ||
           (text.size() <= kMaxHeadingLength && isBackMatterWord(lowerAscii(headingLetters(text))));
}

// The size of the first word of the text item the document is positioned on, which stays the
// current element, or with `largest` of its largest word; 0 when it has no word or the words no
// fontInfo.
float lineFontSize(CMarkup& layout, bool largest = false) {
    float size = 0.0f;
    layout.ResetChildPos();
    if (!layout.IntoElem())
        return size;
    if (layout.FindElem("words") && layout.IntoElem()) {
        while (layout.FindElem("word")) {
            if (layout.FindChildElem("fontInfo"))
                size = std::max(size, floatChildAttrib(layout, "size"));
            if (!largest)
                break;
        }
        layout.OutOfElem();
    }
    layout.OutOfElem();
    return size;
}

// Whether a word of the text item the document is positioned on (which stays the current
// element) is turned: its glyphs, two or more, all start at one left edge, as a line drawn
// upright does.
bool hasTurnedWord(CMarkup& layout) {
    bool turned = false;
    layout.ResetChildPos();
    if (!layout.IntoElem())
        return turned;
    if (layout.FindElem("words") && layout.IntoElem()) {
        while (!turned && layout.FindElem("word")) {
            layout.IntoElem();
            if (layout.FindElem("chars") && layout.IntoElem()) {
                std::vector<double> lefts;
                while (layout.FindElem("char"))
                    lefts.push_back(floatAttrib(layout, "left"));
                layout.OutOfElem();
                // One edge more than the word has glyphs: the last is its right edge.
                turned = lefts.size() >= 3 && std::all_of(lefts.begin(), lefts.end() - 1,
                                                          [&](double x) { return x == lefts[0]; });
            }
            layout.OutOfElem();
        }
        layout.OutOfElem();
    }
    layout.OutOfElem();
    return turned;
}

// The line stands beside the list's lines, clear of all of them: left of their left edge or
// right of their right edge.
bool standsBesideList(const std::vector<TextItem>& entries, const TextItem& open,
                      const ExtractRect& line) {
    bool any = false;
    double left = 0.0;
    double right = 0.0;
    const auto widen = [&](const TextItem& entry) {
        for (const ExtractRect& r : entry.rects) {
            left = any ? std::min(left, r.xMin) : r.xMin;
            right = any ? std::max(right, r.xMax) : r.xMax;
            any = true;
        }
    };
    widen(open);
    for (const TextItem& entry : entries)
        widen(entry);
    return any && (line.xMax < left - kIndentSlack || line.xMin > right + kIndentSlack);
}

// The line stands below all of the last entry's lines on its page and starts within an em of
// the list's type from their left edge: a footnote under the list, not the rest of an entry
// set smaller (a web address pushed towards the right edge).
bool standsUnderList(const std::vector<TextItem>& entries, const TextItem& open,
                     const ExtractRect& line, float listFontSize) {
    const TextItem& last = open.rects.empty() && !entries.empty() ? entries.back() : open;
    bool any = false;
    double bottom = 0.0;
    double left = 0.0;
    for (const ExtractRect& r : last.rects)
        if (r.pageNum == line.pageNum) {
            bottom = any ? std::max(bottom, r.yMax) : r.yMax;
            left = any ? std::min(left, r.xMin) : r.xMin;
            any = true;
        }
    return any && line.yMin + 1.0 > bottom && line.xMin < left + listFontSize;
}

// A line in no entry's shape: turned upright (a plot's axis label), or in smaller type than
// the list's and beside its lines (line numbers in the margin) or under them (a footnote below
// the last entry).
bool isForeignLine(CMarkup& layout, float listFontSize, const std::vector<TextItem>& entries,
                   const TextItem& open, const ExtractRect& line) {
    if (!(listFontSize > 0.0f))
        return false;
    const float largest = lineFontSize(layout, true);
    const bool smaller = largest > 0.0f && largest < listFontSize - kHeadingSizeStep;
    return (smaller && (standsBesideList(entries, open, line) ||
                        standsUnderList(entries, open, line, listFontSize))) ||
           hasTurnedWord(layout);
}

// The line stands lower on its page than the entry's lines there, with more room between them
// than the lowest one's height.
bool standsApartBelow(const ExtractRect& line, const TextItem& entry) {
    const ExtractRect* lowest = nullptr;
    for (const ExtractRect& r : entry.rects)
        if (r.pageNum == line.pageNum && (lowest == nullptr || r.yMax > lowest->yMax))
            lowest = &r;
    return lowest != nullptr &&
           line.yMin - lowest->yMax > kLineGapShare * (lowest->yMax - lowest->yMin);
}

// The number of a line that begins with a bracketed number ([1], 【1】, ［１］); -1 for any other
// line.
int bracketedNumber(std::u16string_view text) {
    if (text.empty() || !(isEntryBracket(text[0]) || text[0] == 0x3010))
        return -1;
    size_t i = 1;
    while (i < text.size() && isBlankUnit(text[i]))
        ++i;
    if (i >= text.size() || !isDigitChar(text[i]))
        return -1;
    int value = 0;
    for (; i < text.size() && isDigitChar(text[i]) && value < 100000; ++i)
        value = value * 10 + (isAsciiDigit(text[i]) ? text[i] - u'0' : text[i] - 0xFF10);
    return value;
}

// "References ........ 9", "参考文献……45": the list's line in the paper's own contents.
bool endsWithPageNumber(std::u16string_view text) {
    while (!text.empty() && isBlankUnit(text.back()))
        text.remove_suffix(1);
    return !text.empty() && isDigitChar(text.back());
}

// The line stands above the heading, on its page and across its column.
bool standsAboveHeading(const ExtractRect& line, const ExtractRect& heading) {
    return line.pageNum == heading.pageNum && line.yMax <= heading.yMin &&
           line.xMin < heading.xMax && heading.xMin < line.xMax;
}

// The line stands beside the heading, above it in a column to its right: where a list set in
// two columns goes on when the reading order put the heading in the left column first.
bool standsBesideHeading(const ExtractRect& line, const ExtractRect& heading) {
    return line.pageNum == heading.pageNum && line.yMax <= heading.yMin &&
           line.xMin >= heading.xMax;
}

// The line stands centred under the list's lines of its page and column, clear of both their
// edges: a note after the list ("(Received: …)"), no line of an entry, which starts at the
// entry's left edge or its indent.
bool isCentredUnderList(const std::vector<TextItem>& entries, const TextItem& open,
                        const ExtractRect& line) {
    double left = line.xMax;
    double right = line.xMin;
    const auto widen = [&](const TextItem& entry) {
        for (const ExtractRect& r : entry.rects) {
            if (r.pageNum == line.pageNum && r.xMin < line.xMax && line.xMin < r.xMax) {
                left = std::min(left, r.xMin);
                right = std::max(right, r.xMax);
            }
        }
    };
    widen(open);
    for (const TextItem& entry : entries)
        widen(entry);
    // Clear of both edges by more than an indent: a continuation line ending a little short of
    // the right edge is none.
    const double width = right - left;
    const double clear = std::max(kPageIndentLimit, kCentreClearShare * width);
    if (line.xMin - left <= clear || right - line.xMax <= clear)
        return false;
    const double slack = std::max(kCentreSlackMin, kCentreSlackShare * width);
    return std::abs((line.xMin + line.xMax) - (left + right)) / 2.0 <= slack;
}

// An entry runs until the next number: a line that opens the number after the entry's stands
// later in the list. Unknown numbers (no list read ahead) say nothing follows.
bool nextNumberFollows(const ReferenceWalk& walk, const TextItem& entry, TextPosition line) {
    if (walk.numbers == nullptr)
        return false;
    const int number = bracketedNumber(entry.text.view());
    if (number < 0)
        return false;
    for (const NumberedLine& later : *walk.numbers) {
        const bool after = later.at.pageNum > line.pageNum ||
                           (later.at.pageNum == line.pageNum && later.at.id > line.id);
        if (later.number == number + 1 && after)
            return true;
    }
    return false;
}

// The line stands right under the entry's last line, at the indent of the entry's lines after
// its first, which stands further left: the entry's next line although its last fell short.
bool goesOnAtIndent(const TextItem& entry, const ExtractRect& line) {
    if (entry.rects.size() < 2)
        return false;
    const ExtractRect& first = entry.rects.front();
    const ExtractRect& last = entry.rects.back();
    return line.pageNum == last.pageNum && line.yMin > last.yMin &&
           !standsApartBelow(line, entry) && last.xMin - first.xMin > kIndentSlack &&
           std::abs(line.xMin - last.xMin) <= kIndentSlack;
}

// The state the heading met comes back: the entry it closed is open again.
void reopenAtHeading(std::vector<TextItem>& entries, TextItem& open, ReferenceWalk& walk) {
    if (walk.state != kReferenceListEnded)
        return;
    walk.state = walk.stateAtEnd;
    if (walk.state == kReferenceOpen) {
        open = entries.back();
        entries.pop_back();
    }
}

// Takes one line into the list by the entry rules; no heading tests.
void takeListLine(std::vector<TextItem>& entries, TextItem& open, ReferenceWalk& walk,
                  const ListLine& line) {
    int32_t& state = walk.state;
    const std::u16string& text = line.text;
    const ExtractRect& rect = line.rect;
    if (state != kReferenceOpen) {
        if (line.opens) {
            startEntry(open, text, rect);
            state = kReferenceOpen;
        } else if (line.foreign) {
            state = kNoReferenceOpen;
        } else if (state == kReferenceEndedShort && !entries.empty() &&
                   ((entries.back().rects.back().pageNum == rect.pageNum &&
                     entries.back().rects.back().yMin >= rect.yMin) ||
                    joinsInsideLink(entries.back().text.view(), text) ||
                    goesOnAtIndent(entries.back(), rect))) {
            // The short line was the foot of a column, broke a web address, or only fell short
            // of the one before: the entry goes on at the next column's head, with the
            // address's rest, or right under it at its indent.
            open = entries.back();
            entries.pop_back();
            continueEntry(open, text, rect, walk.hyphens);
            state = kReferenceOpen;
        } else {
            state = kNoReferenceOpen;
        }
        return;
    }
    const ExtractRect last = open.rects.back(); // an open entry always holds its first line
    if (line.opens) { // the next number, also at the head of a column or page
        entries.push_back(open);
        startEntry(open, text, rect);
    } else if (line.foreign || standsApartBelow(rect, open)) {
        // What follows the list, or stands between its lines (a footnote), is no entry's.
        if (!nextNumberFollows(walk, open, rect.position()))
            closeEntry(entries, open, state);
    } else if (last.pageNum != rect.pageNum) {
        if (rect.xMin - last.xMin > kPageIndentLimit)
            closeEntry(entries, open, state);
        else
            continueEntry(open, text, rect, walk.hyphens);
    } else if (last.yMin >= rect.yMin) { // not lower: the head of the next column
        continueEntry(open, text, rect, walk.hyphens);
    } else if (isCentredUnderList(entries, open, rect)) {
        closeEntry(entries, open, state);
    } else if (last.xMax - rect.xMax > kShortLineMargin &&
               !nextNumberFollows(walk, open, rect.position())) {
        continueEntry(open, text, rect, walk.hyphens);
        closeEntry(entries, open, state);
        state = kReferenceEndedShort;
    } else if (text == u"责任编辑") { // the editor's line under an article's references
        closeEntry(entries, open, state);
    } else {
        continueEntry(open, text, rect, walk.hyphens);
    }
}

// A line after the heading that ended the list: false when it is not the list's. Lines above
// the heading in its column are (the reading order put the heading before the rest of the
// column above it), and so are lines above it in a column to its right once one of them opens
// the number after the last entry's; until then they are held.
bool continuesAfterHeading(std::vector<TextItem>& entries, TextItem& open, ReferenceWalk& walk,
                           const ListLine& line, bool heading) {
    if (standsAboveHeading(line.rect, walk.endedBy)) {
        reopenAtHeading(entries, open, walk);
        return true;
    }
    if (standsBesideHeading(line.rect, walk.endedBy) && !heading) {
        if (walk.resumed)
            return true;
        const int last = entries.empty() ? -1 : bracketedNumber(entries.back().text.view());
        if (!line.opens || last < 0 || bracketedNumber(line.text) != last + 1) {
            walk.held.push_back(line);
            return false;
        }
        reopenAtHeading(entries, open, walk);
        walk.resumed = true;
        for (const ListLine& held : walk.held)
            takeListLine(entries, open, walk, held);
        walk.held.clear();
        return true;
    }
    walk.held.clear();
    if (walk.state == kReferenceOpen)
        closeEntry(entries, open, walk.state);
    walk.state = kReferenceListEnded;
    return false;
}

// --- citation marks ---

bool opensMark(std::u16string_view word) {
    return !word.empty() && isEntryBracket(word[0]) && (word.size() == 1 || isDigitChar(word[1]));
}

// Digits, ranges and lists inside a mark, and a word that ends by opening the next bracket.
bool extendsMark(std::u16string_view word) {
    if (word.empty())
        return false;
    const char16_t c = word[0];
    if (isDigitChar(c) || c == u'-' || c == 0xFF0D || c == 0xFF0C || c == u',' || c == 0x2013 ||
        c == 0x2014 || c == u'~' || c == 0xFF5E)
        return true;
    return word.size() >= 2 && isEntryBracket(word.back());
}

void widenMark(TextItem& mark, std::u16string_view word, const ExtractRect& rect) {
    mark.text.append(word);
    if (rect.xMax > mark.rects.front().xMax)
        mark.rects.front().xMax = rect.xMax;
}

} // namespace

bool opensReferenceEntry(std::u16string_view text) {
    if (text.empty() || !isEntryBracket(text[0]))
        return false;
    size_t i = 1;
    while (i < text.size() && isBlankUnit(text[i]))
        ++i;
    const size_t digits = i;
    while (i < text.size() && isDigitChar(text[i]))
        ++i;
    if (i == digits)
        return false;
    while (i < text.size() && isBlankUnit(text[i]))
        ++i;
    return i < text.size() && isCloseBracket(text[i]);
}

int32_t findReferencesPosition(CMarkup& layout, TextPosition& heading, float& fontSize) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        heading = TextPosition();
        fontSize = 0.0f;
        EXTRACT_INFO("findReferencesPosition", "not find Pages node");
        return -1;
    }
    findReferencesPosition(pages, heading, fontSize);
    return 0;
}

void findReferencesPosition(const std::vector<LayoutPage>& pages, TextPosition& heading,
                            float& fontSize) {
    heading = TextPosition();
    fontSize = 0.0f;
    TextPosition first;          // the first heading line
    TextPosition latest;         // the last heading line met so far
    TextPosition beforeNumbered; // the last one before the first numbered line, and its size
    float numberedSize = 0.0f;
    for (const LayoutPage& page : pages) {
        for (const LayoutItem& item : page.items) {
            if (!item.isText())
                continue;
            std::u16string text = item.text;
            if (isReferenceHeading(text) && !endsWithPageNumber(text)) {
                latest = {page.pageNum, item.id};
                if (first.isZero())
                    first = latest;
                continue;
            }
            if (latest.isZero())
                continue;
            stripLeadingBlanks(text);
            const int number = bracketedNumber(text);
            if (number < 0)
                continue;
            if (number == 1) { // a list starts at [1]; a body line may start with [5]
                heading = latest;
                fontSize = item.firstSize();
                return;
            }
            if (beforeNumbered.isZero()) {
                beforeNumbered = latest;
                numberedSize = item.firstSize();
            }
        }
    }
    heading = beforeNumbered.isZero() ? first : beforeNumbered;
    fontSize = numberedSize;
}

namespace {

// An entry's first line in document order, for the run of numbers a list is.
struct EntryStart {
    TextPosition at;
    TextPosition before; // the text item before it
    int number = 0;
    double xMin = 0.0;
    float size = 0.0f;
};

// A list's entries start a line at its left edge, give or take this much.
constexpr double kLeftEdgeSlack = 2.0;
// So many entries numbered from [1] in order make a list whatever its head.
constexpr int kRunLength = 3;

std::vector<EntryStart> readEntryStarts(CMarkup& layout) {
    std::vector<EntryStart> starts;
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages"))
        return starts;
    layout.IntoElem();
    TextPosition previous;
    while (layout.FindElem("Page")) {
        const int32_t pageNum = intAttrib(layout, "pageNum");
        layout.IntoElem();
        while (layout.FindElem("text")) {
            const TextPosition at{pageNum, intAttrib(layout, "id")};
            std::u16string text = textAttrib(layout, "text");
            stripLeadingBlanks(text);
            if (opensReferenceEntry(text)) {
                const TextPosition before =
                    previous.isZero() ? TextPosition{pageNum, at.id - 1} : previous;
                starts.push_back({at, before, bracketedNumber(text), childRect(layout, at).xMin,
                                  lineFontSize(layout)});
            }
            previous = at;
        }
        layout.OutOfElem();
    }
    return starts;
}

// Where the first run of entries numbered [1], [2], [3] in order starts, each the next entry
// line and at the left edge of the first; null when there is none.
const EntryStart* firstNumberedRun(const std::vector<EntryStart>& starts) {
    for (size_t i = 0; i + kRunLength <= starts.size(); ++i) {
        bool run = true;
        for (int k = 0; k < kRunLength && run; ++k) {
            const EntryStart& entry = starts[i + static_cast<size_t>(k)];
            run = entry.number == k + 1 && std::abs(entry.xMin - starts[i].xMin) <= kLeftEdgeSlack;
        }
        if (run)
            return &starts[i];
    }
    return nullptr;
}

} // namespace

int32_t findReferenceList(CMarkup& layout, TextPosition& heading, float& fontSize) {
    const int32_t result = findReferencesPosition(layout, heading, fontSize);
    if (result != 0 || (!heading.isZero() && fontSize > 0.0f))
        return result;
    const std::vector<EntryStart> starts = readEntryStarts(layout);
    if (const EntryStart* run = firstNumberedRun(starts)) {
        heading = run->before;
        fontSize = run->size;
    }
    return 0;
}

int entryNumber(std::u16string_view text) {
    return opensReferenceEntry(text) ? bracketedNumber(text) : -1;
}

void collectReferenceLine(CMarkup& layout, std::vector<TextItem>& entries, TextItem& open,
                          TextPosition line, ReferenceWalk& walk, float listFontSize,
                          double pageHeight) {
    int32_t& state = walk.state;
    ListLine current;
    current.text = textAttrib(layout, "text");
    stripLeadingBlanks(current.text);
    current.rect = childRect(layout, line);
    current.opens = opensReferenceEntry(current.text);
    current.foreign =
        !current.opens && isForeignLine(layout, listFontSize, entries, open, current.rect);
    // An appendix head or the next article's title is no part of the last entry. A larger line
    // in the page's header or footer band is a running head or footer (a review mark and the
    // page number): no heading, and no part of the list either.
    const bool larger =
        listFontSize > 0.0f && lineFontSize(layout) > listFontSize + kHeadingSizeStep;
    const bool furniture = !current.opens && larger && inPageMarginBand(current.rect, pageHeight);
    const bool heading =
        !current.opens && !furniture && (larger || isBackMatterHeading(current.text));
    const bool begun = state != kNoReferenceOpen || !entries.empty();
    if (begun && furniture)
        return;
    if (walk.ended && !continuesAfterHeading(entries, open, walk, current, heading))
        return;
    if (begun && heading) {
        walk.stateAtEnd = state;
        if (state == kReferenceOpen)
            closeEntry(entries, open, state);
        state = kReferenceListEnded;
        walk.ended = true;
        walk.resumed = false;
        walk.endedBy = current.rect;
        return;
    }
    takeListLine(entries, open, walk, current);
}

void collectCitationMarks(CMarkup& layout, std::vector<TextItem>& marks, float referenceFontSize,
                          TextPosition line) {
    TextItem mark;
    bool building = false;
    const auto finish = [&](bool keep) {
        if (keep)
            marks.push_back(mark);
        mark.clear();
        building = false;
    };
    while (layout.FindElem("word")) {
        const std::u16string word = textAttrib(layout, "text");
        const ExtractRect rect = childRect(layout, line);
        const float size = childFontSize(layout);
        if (!(size < referenceFontSize)) {
            if (building)
                finish(!mark.text.empty());
        } else if (!building) {
            if (opensMark(word)) {
                mark.text.assign(word);
                mark.rects.push_back(rect);
                building = true;
            }
        } else if (extendsMark(word)) {
            widenMark(mark, word, rect);
        } else if (!word.empty() && isCloseBracket(word[0])) {
            const bool keep = mark.text.size() > 1;
            if (keep)
                widenMark(mark, word, rect);
            finish(keep);
        }
    }
    if (building)
        finish(!mark.text.empty() && isCloseBracket(mark.text.view().back()));
}

} // namespace EXTRACT_NS
