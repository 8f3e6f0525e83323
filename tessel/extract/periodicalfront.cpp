// Title and authors of an article.
//
// The title is the run of lines in the largest font before the abstract head: a larger line
// restarts it, and a line of the title's size continues it unless its font, position or first
// character says it belongs to the next block. The authors are read word by word from the lines
// below the title in the font of the first of them.
#include "extract/frontwords.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"
#include "extract/workers.h"

#include <algorithm>
#include <cmath>

namespace EXTRACT_NS {

namespace {

// The title being collected.
struct TitleRun {
    std::u16string text;
    std::vector<ExtractRect> rects;
    std::vector<std::u16string> lines; // the texts of rects' lines
    float size = 0.0f;
    float previousSize = 0.0f;
    int script = 0; // 0 unknown, 1 ideograph, 2 Latin
    std::string font;
    bool collecting = false;
    bool centred = false;
};

struct TitleLine {
    std::u16string text;
    ExtractRect rect;
    float size = 0.0f;
    int script = 0;
    std::string font;
};

std::u16string trimTitleLine(std::u16string_view text) {
    auto blank = [](char16_t c) { return c == u' ' || c == 0x3000 || c == 0x200A; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return std::u16string(text.substr(begin, end - begin));
}

// The largest font of the line up to its first word that starts with a letter or ideograph.
void readLineFont(const LayoutItem& item, TitleLine& line) {
    for (const LayoutWord& word : item.words) {
        if (word.size > line.size) {
            line.size = word.size;
            line.font = word.fontName;
        }
        const char16_t first = word.text.empty() ? 0 : word.text[0];
        line.script = isIdeograph(first) ? 1 : isLatinLetter(first) ? 2 : 0;
        if (line.script != 0)
            break;
    }
}

// False when the line does not continue the title; otherwise the line is appended.
bool continueTitle(TitleRun& title, const TitleLine& line) {
    const char16_t first = line.text.empty() ? 0 : line.text[0];
    if (title.script != 0 && title.script == line.script && title.font != line.font &&
        (line.size < 13.0f || title.previousSize > 0.0f || (first >= u'A' && first <= u'Z')))
        return false;
    const ExtractRect& top = title.rects.front();
    if (std::fabs(line.rect.xMin - top.xMin) < 3.0)
        title.centred = false;
    if (line.size < 16.0f && title.centred &&
        std::fabs(std::fabs(top.xMin - line.rect.xMin) - std::fabs(top.xMax - line.rect.xMax)) >
            10.0)
        return false;
    title.rects.push_back(line.rect);
    title.lines.push_back(line.text);
    if (blankAtLineJoin(title.text, line.text))
        title.text += u' ';
    title.text += line.text;
    return true;
}

void takeTitleLine(TitleRun& title, const TitleLine& line, float pageWidth) {
    if (line.size > title.size) {
        title.text = line.text;
        title.rects.assign(1, line.rect);
        title.lines.assign(1, line.text);
        title.size = line.size;
        title.script = line.script;
        title.font = line.font;
        title.previousSize = 0.0f;
        title.collecting = true;
        title.centred = std::fabs(pageWidth - line.rect.xMax - line.rect.xMin) < 10.0;
        return;
    }
    if (!title.collecting)
        return;
    const char16_t first = line.text.empty() ? 0 : line.text[0];
    const bool dash = first == 0x2014 || first == 0x2015 || first == 0x2212;
    const bool colon =
        !title.text.empty() && (title.text.back() == u':' || title.text.back() == 0xFF1A);
    bool goesOn;
    if (dash || colon) {
        title.previousSize = line.size;
        title.script = line.script;
        title.font = line.font;
        goesOn = continueTitle(title, line);
    } else if (line.size != title.size) {
        goesOn = false;
    } else if (title.previousSize != line.size) {
        goesOn = continueTitle(title, line);
    } else {
        goesOn = !isFamilyName(line.text) && continueTitle(title, line);
    }
    title.collecting = goesOn;
}

// A letter-spaced line closes up: the single blanks between its letters go and a wider gap,
// the break between two words, leaves one blank ("T H E  E N D" becomes "THE END"). Ordinary
// text keeps its one-letter words ("This is a specimen").
void joinSpacedLetters(std::u16string& text) {
    if (!isLetterSpaced(text))
        return;
    const auto letter = [](char16_t c) { return isLatinLetter(c) || isDigitChar(c); };
    std::u16string joined;
    for (size_t i = 0; i < text.size();) {
        if (!isBlankUnit(text[i])) {
            joined += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && isBlankUnit(text[end]))
            ++end;
        const bool between = i > 0 && end < text.size();
        if (between && (end - i > 1 || !letter(text[i - 1]) || !letter(text[end])))
            joined += u' ';
        i = end;
    }
    text.swap(joined);
}

// The title's lines stand top to bottom, whatever order the page was read in (a reading order
// may put a stacked title's second line first): lines on one page are ordered by their tops
// and joined again. Lines on two pages keep their order.
void orderTitleLines(TitleRun& title) {
    const size_t n = title.rects.size();
    if (n < 2 || title.lines.size() != n)
        return;
    for (const ExtractRect& rect : title.rects)
        if (rect.pageNum != title.rects.front().pageNum)
            return;
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return title.rects[a].yMin <
               title.rects[b].yMin - 0.5 * (title.rects[b].yMax - title.rects[b].yMin);
    });
    if (std::is_sorted(order.begin(), order.end()))
        return;
    std::vector<ExtractRect> rects;
    std::vector<std::u16string> lines;
    std::u16string text;
    for (size_t i : order) {
        rects.push_back(title.rects[i]);
        lines.push_back(title.lines[i]);
        if (blankAtLineJoin(text, title.lines[i]))
            text += u' ';
        text += title.lines[i];
    }
    title.rects.swap(rects);
    title.lines.swap(lines);
    title.text.swap(text);
}

// The letters and digits of a line, Latin ones in lower case: running heads compare so.
std::u16string comparable(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c >= u'A' && c <= u'Z')
            out += static_cast<char16_t>(c - u'A' + u'a');
        else if ((c >= u'a' && c <= u'z') || isAsciiDigit(c) || isIdeograph(c))
            out += c;
    }
    return out;
}

// A year (19xx or 20xx, four digits alone) or a volume ("Vol" and a number) in a line: a
// journal's running head carries its issue, an article's its title.
bool carriesIssueMark(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (i + 3 <= text.size() && comparable(text.substr(i, 3)) == u"vol" &&
            (i == 0 || !isLatinLetter(text[i - 1]))) {
            size_t k = i + 3;
            while (k < text.size() && (text[k] == u'.' || text[k] == u' '))
                ++k;
            if (k < text.size() && isAsciiDigit(text[k]))
                return true;
        }
        const std::u16string_view century = text.substr(i, 2);
        const bool year = i + 4 <= text.size() && (century == u"19" || century == u"20") &&
                          isAsciiDigit(text[i + 2]) && isAsciiDigit(text[i + 3]);
        if (year && (i == 0 || !isAsciiDigit(text[i - 1])) &&
            (i + 4 == text.size() || !isAsciiDigit(text[i + 4])))
            return true;
    }
    return false;
}

// A line standing at the top of a page's header band: a journal's running head.
struct HeaderText {
    int32_t pageNum;
    std::u16string text; // comparable
    bool issue;          // it carries a year or volume
};

std::vector<HeaderText> headerTexts(const std::vector<LayoutPage>& pages) {
    std::vector<HeaderText> out;
    for (const LayoutPage& page : pages)
        for (const LayoutItem& item : page.items)
            if (item.isText() && item.hasRect && page.oriHeight > 0.0f &&
                item.rect.yMin <= 0.08 * page.oriHeight) {
                std::u16string text = comparable(item.text);
                if (text.size() >= 4)
                    out.push_back({page.pageNum, std::move(text), carriesIssueMark(item.text)});
            }
    return out;
}

// The lines stacked with page.items[index]: the text lines next to it in the page's order in
// its size, each right above or below the one before (closer than half a line), joined top to
// bottom as comparable text.
std::u16string stackedText(const LayoutPage& page, size_t index) {
    const LayoutItem& item = page.items[index];
    const float size = item.firstSize();
    auto stacked = [&](const LayoutItem& other, const ExtractRect& near) {
        if (!other.isText() || !other.hasRect || std::fabs(other.firstSize() - size) > 0.1f)
            return false;
        const double gap = std::max(other.rect.yMin - near.yMax, near.yMin - other.rect.yMax);
        return gap <= 0.5 * (near.yMax - near.yMin);
    };
    std::vector<const LayoutItem*> stack{&item};
    for (size_t k = index; k > 0 && stacked(page.items[k - 1], page.items[k].rect); --k)
        stack.push_back(&page.items[k - 1]);
    for (size_t k = index + 1; k < page.items.size() && stacked(page.items[k], page.items[k - 1].rect);
         ++k)
        stack.push_back(&page.items[k]);
    std::stable_sort(stack.begin(), stack.end(), [](const LayoutItem* a, const LayoutItem* b) {
        return a->rect.yMin < b->rect.yMin;
    });
    std::u16string text;
    for (const LayoutItem* line : stack)
        text += comparable(line->text);
    return text;
}

// A masthead, which is no title: a line near the top whose text stands in the header band of
// another page too (a masthead's stacked words each stand in the running head), or a line near
// the top of the page right above a rule across half the page or more (a journal's name over its
// rule). A running head repeats the title too: a line is no masthead when the lines stacked
// with it in its size (the title's next lines) read on past what the running heads hold. The
// line stands in the header band, or, when the running head carries the journal's issue, just
// below it (a first page sets its masthead lower than the running heads).
bool isMasthead(const LayoutPage& page, size_t index, const std::vector<HeaderText>& headers) {
    const LayoutItem& item = page.items[index];
    if (!item.hasRect || !(page.oriHeight > 0.0f))
        return false;
    const bool inBand = item.rect.yMin <= 0.08 * page.oriHeight;
    if (item.rect.yMin <= 0.1 * page.oriHeight) {
        const std::u16string text = comparable(item.text);
        std::u16string stack;
        for (const HeaderText& other : headers) {
            if (other.pageNum == page.pageNum || text.size() < 4 ||
                other.text.find(text) == std::u16string::npos || (!inBand && !other.issue))
                continue;
            if (stack.empty())
                stack = stackedText(page, index);
            if (other.text.find(stack) != std::u16string::npos)
                return true;
        }
    }
    if (item.rect.yMax > 0.2 * page.oriHeight)
        return false;
    const double height = item.rect.yMax - item.rect.yMin;
    for (const LayoutItem& rule : page.items) {
        if (rule.kind != LayoutItem::Kind::Rule)
            continue;
        const double gap = rule.rect.yMin - item.rect.yMax;
        const bool under = rule.rect.xMin <= item.rect.xMax && rule.rect.xMax >= item.rect.xMin;
        if (under && gap >= -1.0 && gap <= std::max(6.0, height) &&
            rule.rect.xMax - rule.rect.xMin >= 0.5 * page.oriWidth)
            return true;
    }
    return false;
}

} // namespace

int32_t extractPeriodicalTitle(CMarkup& layout, TextItem& title, TextPosition limit,
                               TextPosition& after, int32_t mode) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        reportMissingPages();
        return -1;
    }
    if (limit.isZero())
        limit = {1, 20};
    int32_t startPage = limit.pageNum;
    if (mode == 2 && limit.pageNum == after.pageNum + 1)
        startPage = after.pageNum;
    TitleRun run;
    const auto headers = headerTexts(pages);
    for (const LayoutPage& page : pages) {
        if (page.pageNum < startPage || page.pageNum > limit.pageNum)
            continue;
        for (size_t index = 0; index < page.items.size(); ++index) {
            const LayoutItem& item = page.items[index];
            if (!item.isText())
                continue;
            if (page.pageNum == limit.pageNum && item.id >= limit.id)
                break;
            if (mode == 2 && page.pageNum == after.pageNum && item.id <= after.id)
                continue;
            TitleLine line;
            line.text = trimTitleLine(item.text);
            if (mode == 2 && ((!line.text.empty() && isIdeograph(line.text[0])) ||
                              line.text.find(u"编辑") != std::u16string::npos))
                continue;
            if (isMasthead(page, index, headers))
                continue;
            line.rect = item.rect;
            readLineFont(item, line);
            repairLatinWordSpaces(item.words, line.text);
            joinSpacedLetters(line.text);
            takeTitleLine(run, line, page.oriWidth);
        }
    }
    orderTitleLines(run);
    title.text.assign(run.text); // a text of 1024 units or more stays empty
    title.rects = run.rects;
    return 0;
}

namespace {

enum AuthorState : int32_t { kNothingPending = 0, kCollecting = 1, kNameComplete = 2 };

struct AuthorWalk {
    explicit AuthorWalk(std::vector<TextItem>& list) : authors(list) {}
    std::vector<TextItem>& authors;
    TextItem pending;
    int32_t state = kNothingPending;
    float size = 0.0f;
    std::string font;
};

void completeName(AuthorWalk& walk) {
    if (!walk.pending.text.empty())
        splitAuthorLine(walk.authors, walk.pending, walk.state);
}

// Appends text to the pending name and covers rect: the last rectangle grows to the right
// when it can, else rect is added.
void appendToPending(AuthorWalk& walk, std::u16string_view text, const ExtractRect& rect) {
    walk.pending.text.append(text);
    if (walk.pending.rects.empty())
        walk.pending.rects.push_back(rect);
    else if (rect.xMax > walk.pending.rects.back().xMax)
        walk.pending.rects.back().xMax = rect.xMax;
    else
        walk.pending.rects.push_back(rect);
}

void startPending(AuthorWalk& walk, std::u16string_view text, const ExtractRect& rect) {
    walk.pending.text.append(text);
    walk.pending.rects.push_back(rect);
}

bool startsWithSeparator(std::u16string_view w) {
    return !w.empty() && (w[0] == 0xFF0C || w[0] == u',' || w[0] == u';');
}

bool endsWithSeparator(std::u16string_view w) {
    return !w.empty() && (w.back() == 0xFF0C || w.back() == u',' || w.back() == u';');
}

void addIdeographWord(AuthorWalk& walk, std::u16string w, const LayoutWord& word) {
    if (startsWithSeparator(w)) {
        completeName(walk);
        w.erase(0, 1);
    }
    const size_t pendingSize = walk.pending.text.size();
    if (walk.state != kCollecting) {
        startPending(walk, w, word.rect);
        if (w.size() == 1)
            walk.state = kCollecting;
        else
            completeName(walk);
    } else if (pendingSize <= 1 && w.size() >= 2) {
        appendToPending(walk, w, word.rect);
        completeName(walk);
    } else if (pendingSize >= 2 && w.size() >= 2) {
        completeName(walk);
        startPending(walk, w, word.rect);
        completeName(walk);
    } else if (pendingSize >= 2 && w.size() == 1 && isFamilyName(w)) {
        completeName(walk);
        startPending(walk, w, word.rect);
        walk.state = kCollecting;
    } else {
        appendToPending(walk, w, word.rect);
    }
}

// Digits, marks and separators between names.
void addMarkWord(AuthorWalk& walk, const std::u16string& w, const LayoutWord& word) {
    const char16_t first = w[0];
    const bool dash = first == 0xFF0D || first == u'-';
    const bool separator = dash || first == 0xFF0C || first == u',' || first == u';' ||
                           first == u'&' || first == 0xFF06;
    if ((word.size == walk.size && !separator) || walk.pending.text.empty())
        return;
    if (dash) {
        appendToPending(walk, w, word.rect);
        return;
    }
    if (walk.pending.text.size() != 1 || !isIdeograph(walk.pending.text[0])) {
        completeName(walk);
        return;
    }
    // A lone ideograph before a mark is the end of the previous name, printed apart.
    if (walk.authors.empty()) {
        completeName(walk);
        return;
    }
    TextItem& last = walk.authors.back();
    last.text.append(walk.pending.text.view());
    const ExtractRect& rect = walk.pending.rects.empty() ? word.rect : walk.pending.rects.front();
    if (!last.rects.empty() && rect.xMax > last.rects.back().xMax)
        last.rects.back().xMax = rect.xMax;
    else
        last.rects.push_back(rect);
    clearNameEntry(walk.pending);
    walk.state = kNameComplete;
}

void addLatinWord(AuthorWalk& walk, std::u16string w, const LayoutWord& word) {
    if (startsWithSeparator(w)) {
        completeName(walk);
        w.erase(0, 1);
    }
    const bool ending = endsWithSeparator(w);
    if (ending)
        w.pop_back();
    if (walk.state != kCollecting) {
        if (w == u"and" && !ending)
            return;
        startPending(walk, w, word.rect);
        if (ending)
            completeName(walk);
        else
            walk.state = kCollecting;
        return;
    }
    if (w == u"and" && !ending) {
        completeName(walk);
        return;
    }
    // No blank before the first word of a name.
    if (!walk.pending.text.empty() && walk.pending.text.str().back() != u'.')
        walk.pending.text.append(u" ");
    appendToPending(walk, w, word.rect);
    if (ending)
        completeName(walk);
}

// One word of an author line; true when the author list ends at it.
bool addAuthorWord(AuthorWalk& walk, const LayoutWord& word) {
    std::u16string w = word.text;
    if (!w.empty() && w[0] == u'[')
        return true;
    size_t paren = w.find(u'(');
    if (paren == std::u16string::npos)
        paren = w.find(char16_t(0xFF08));
    if (paren != std::u16string::npos) {
        if (paren == 0)
            return true;
        if (walk.pending.text.empty())
            startPending(walk, w.substr(0, paren), word.rect);
        else
            walk.pending.text.append(std::u16string_view(w).substr(0, paren));
        completeName(walk);
        return true;
    }
    size_t begin = 0;
    size_t end = w.size();
    while (begin < end && isBlankUnit(w[begin]))
        ++begin;
    while (end > begin && isBlankUnit(w[end - 1]))
        --end;
    w = w.substr(begin, end - begin);
    if (w.empty())
        return false;
    const bool ideographWord = isIdeograph(w.front()) || isIdeograph(w.back());
    const bool latinWord = isLatinLetter(w.front()) || isLatinLetter(w.back());
    if ((ideographWord || latinWord) && word.size != walk.size) {
        completeName(walk);
        return false;
    }
    if (ideographWord)
        addIdeographWord(walk, std::move(w), word);
    else if (!latinWord)
        addMarkWord(walk, w, word);
    else
        addLatinWord(walk, std::move(w), word);
    return false;
}

// Hands the words of a line to addAuthorWord; the list ends (state 2) at a word that ends it.
void addAuthorLine(AuthorWalk& walk, const LayoutItem& item) {
    for (const LayoutWord& word : item.words) {
        if (addAuthorWord(walk, word)) {
            walk.state = kNameComplete;
            return;
        }
    }
}

} // namespace

int32_t extractPeriodicalAuthors(CMarkup& layout, TextItem& title, std::vector<TextItem>& authors,
                                 const ExtractRect& after) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        reportMissingPages();
        return -1;
    }
    if (title.rects.empty())
        return 0;
    const int32_t pageNum = title.rects.front().pageNum;
    AuthorWalk walk(authors);
    double baseline = 0.0;
    for (const LayoutPage& page : pages) {
        if (page.pageNum != pageNum)
            continue;
        for (const LayoutItem& item : page.items) {
            if (!item.isText() || item.words.empty())
                continue;
            const LayoutWord& first = item.words.front();
            if (walk.state == kNothingPending) {
                if (first.rect.yMin <= after.yMax || item.id <= after.id)
                    continue;
                walk.size = first.size;
                walk.font = first.fontName;
                baseline = first.rect.yMin;
                walk.state = kCollecting;
            } else if (walk.state == kCollecting) {
                if (first.size != walk.size || first.fontName != walk.font ||
                    (!item.text.empty() && item.text[0] == u'(')) {
                    walk.state = kNameComplete;
                    continue;
                }
            } else {
                if (first.rect.yMin != baseline)
                    continue;
                completeName(walk);
                walk.state = kCollecting;
            }
            addAuthorLine(walk, item);
        }
        completeName(walk);
    }
    return 0;
}

} // namespace EXTRACT_NS
