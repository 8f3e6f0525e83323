// Title and authors of an article.
//
// The title is the run of lines in the largest font before the abstract head: a larger line
// restarts it, and a line of the title's size continues it unless its font, position or first
// character says it belongs to the next block; running heads, a journal's masthead
// (mastheads.h) and a proceedings paper's number are passed over. The authors are read word by
// word from the lines below the title in the font of the first of them.
#include "extract/cuewords.h"
#include "extract/frontwords.h"
#include "extract/layoutpages.h"
#include "extract/mastheads.h"
#include "extract/textops.h"
#include "extract/workers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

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
            line.font = word.fontName.str();
        }
        const char16_t first = word.text.empty() ? 0 : word.text[0];
        line.script = isIdeograph(first) ? 1 : isLatinLetter(first) ? 2 : 0;
        if (line.script != 0)
            break;
    }
}

// A title line's footnote marks ("Readers*,**"), set small after its last word and often
// joined to it, may reach this share of the line's type each beyond the words' right edge.
constexpr double kMarkWidthShare = 0.5;

// The footnote marks that end a line: stars, daggers, section and paragraph signs, and the
// commas between them, or digits among them set right after the last word's letters
// ("Readers1,2"); 0 when none (a comma alone is none), or when the line is marks alone.
size_t trailingMarks(std::u16string_view text) {
    static constexpr std::u16string_view kMarks = u"*,\u2217\u2020\u2021\u00a7\u00b6\u2016";
    static constexpr std::u16string_view kNumbered =
        u"0123456789*,\u2217\u2020\u2021\u00a7\u00b6\u2016";
    const size_t glued = text.find_last_not_of(kNumbered);
    if (glued != std::u16string_view::npos && isLatinLetter(text[glued]) &&
        text.find_first_of(u"0123456789", glued) != std::u16string_view::npos)
        return text.size() - glued - 1;
    const size_t last = text.find_last_not_of(kMarks);
    if (last == std::u16string_view::npos || text.find_last_not_of(u',') == last)
        return 0;
    // A note attached after a blank ("Readers *") moves the edge by the blank too.
    size_t word = last;
    while (isBlankUnit(text[word])) {
        if (word == 0)
            return 0;
        --word;
    }
    return text.size() - word - 1;
}

// The font's name without a subset's tag ("ABCDEF+Times-Bold").
std::string_view withoutSubset(std::string_view name) {
    return name.size() > 7 && name[6] == '+' ? name.substr(7) : name;
}

// oblique names upright's own oblique or italic: "Helvetica-Oblique" of "Helvetica",
// "Times-BoldItalic" of "Times-Bold", "Times-Italic" of "Times-Roman".
bool isObliqueOf(std::string_view oblique, std::string_view upright) {
    oblique = withoutSubset(oblique);
    upright = withoutSubset(upright);
    for (std::string_view mark : {"Oblique", "Italic", "Ital"}) {
        const size_t at = oblique.find(mark);
        if (at == std::string_view::npos)
            continue;
        const std::string rest =
            std::string(oblique.substr(0, at)) + std::string(oblique.substr(at + mark.size()));
        if (rest == upright)
            return true;
        if (!rest.empty() && (rest.back() == '-' || rest.back() == ',') &&
            std::string_view(rest).substr(0, rest.size() - 1) == upright)
            return true;
        for (std::string_view plain : {"Roman", "Regular", "Book"})
            if (upright.size() > plain.size() &&
                upright.substr(upright.size() - plain.size()) == plain &&
                upright.substr(0, upright.size() - plain.size()) == rest)
                return true;
        return false;
    }
    return false;
}

// The rectangle stands on the title's centre line when the title is centred, else at its left
// edge.
bool onTitleAxis(const TitleRun& title, const ExtractRect& rect) {
    const ExtractRect& top = title.rects.front();
    if (title.centred)
        return std::fabs(rect.xMin + rect.xMax - top.xMin - top.xMax) <= 10.0;
    return std::fabs(rect.xMin - top.xMin) < 3.0;
}

// A line in another font may still be the title's, as a name set in its logo's lettering is:
// under a title of two lines or more it stands in their line box, a leading under the last like
// theirs (within this share of the type's size: the faces' boxes differ a little) and on their
// centre line, or at their left edge.
constexpr double kLeadingSlack = 0.2;

bool continuesLineBox(const TitleRun& title, const TitleLine& line) {
    const size_t n = title.rects.size();
    if (n < 2)
        return false;
    const ExtractRect& last = title.rects[n - 1];
    const ExtractRect& before = title.rects[n - 2];
    if (line.rect.pageNum != last.pageNum || before.pageNum != last.pageNum)
        return false;
    const auto middle = [](const ExtractRect& r) { return (r.yMin + r.yMax) / 2; };
    const double leading = middle(last) - middle(before);
    if (leading <= 0.0 ||
        std::fabs(middle(line.rect) - middle(last) - leading) > kLeadingSlack * line.size)
        return false;
    return onTitleAxis(title, line.rect);
}

// The face is an italic or oblique by its name: "Helvetica-Oblique", "Arial,Italic",
// "NimbusSanL-ReguItal", a style abbreviated after the family ("MinionPro-BoldIt"), or one of
// TeX's text italics ("CMTI12", "CMBXTI10", "CMSSI10").
bool isItalicFace(std::string_view name) {
    name = withoutSubset(name);
    for (std::string_view mark : {"Ital", "Oblique", "Slant"})
        if (name.find(mark) != std::string_view::npos)
            return true;
    const size_t style = name.find_last_of("-,");
    if (style != std::string_view::npos && name.size() - style > 2 &&
        name.substr(name.size() - 2) == "It")
        return true;
    std::string upper(name.substr(0, 6));
    for (char& c : upper)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    for (std::string_view tex : {"CMTI", "CMBXTI", "CMSSI"})
        if (upper.compare(0, tex.size(), tex) == 0)
            return true;
    return false;
}

// A subtitle set in the italic of another face may stand under a roman title a little apart
// from it, up to this share of its size between their lines' boxes.
constexpr double kSubtitleGapShare = 0.5;

// The line is a Latin title's subtitle in an italic face: at a display size, under the roman
// title's last line within the gap, at the title's left edge or on its centre line, and no
// abstract or keyword head. Its leading may differ from the title's, and a title of one line
// has none to compare.
bool isItalicSubtitle(const TitleRun& title, const TitleLine& line) {
    if (title.script != 2 || line.size < 13.0f || !isItalicFace(line.font) ||
        isItalicFace(title.font) || matchAbstractHeadEn(line.text) != 0 ||
        matchKeyWordHeadEn(line.text) != 0)
        return false;
    const ExtractRect& last = title.rects.back();
    if (line.rect.pageNum != last.pageNum || line.rect.yMin < (last.yMin + last.yMax) / 2 ||
        line.rect.yMin - last.yMax > kSubtitleGapShare * line.size)
        return false;
    return onTitleAxis(title, line.rect);
}

// False when the line does not continue the title; otherwise the line is appended. A line in
// another font begins the next block, but the title's own oblique goes on with it, and so
// do a line that keeps to the title's line box and an italic subtitle right under it.
bool continueTitle(TitleRun& title, const TitleLine& line) {
    const char16_t first = line.text.empty() ? 0 : line.text[0];
    if (title.script != 0 && title.script == line.script && title.font != line.font &&
        !isObliqueOf(line.font, title.font) &&
        (line.size < 13.0f || title.previousSize > 0.0f || (first >= u'A' && first <= u'Z')) &&
        !continuesLineBox(title, line) && !isItalicSubtitle(title, line))
        return false;
    const ExtractRect& top = title.rects.front();
    if (std::fabs(line.rect.xMin - top.xMin) < 3.0)
        title.centred = false;
    // Footnote marks after the line's words move its right edge, not its middle.
    const double marks = kMarkWidthShare * line.size * double(trailingMarks(line.text));
    if (line.size < 16.0f && title.centred &&
        std::fabs(std::fabs(top.xMin - line.rect.xMin) - std::fabs(top.xMax - line.rect.xMax)) >
            10.0 + marks)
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

// A proceedings paper's number, which its header may set larger than the title: a code of
// capitals, digits and hyphens with three digits or more ("EXC2020-1234", "1234"; a title's
// "COVID-19" is none), or any number after "Paper" and a label ("Paper 12", "Paper No. 123",
// "Paper #123").
bool isPaperNumber(std::u16string_view text) {
    const auto skip = [&text](std::u16string_view word) {
        if (text.substr(0, word.size()) != word)
            return false;
        text.remove_prefix(word.size());
        while (!text.empty() && isBlankUnit(text.front()))
            text.remove_prefix(1);
        return true;
    };
    const bool labelled = skip(u"Paper") || skip(u"PAPER");
    if (labelled)
        for (std::u16string_view label :
             {u"Number", u"No.", u"No", u"NO.", u"NO", u"ID:", u"ID", u"#"})
            if (skip(label))
                break;
    size_t digits = 0;
    for (char16_t c : text) {
        if (isAsciiDigit(c))
            ++digits;
        else if (!(c >= u'A' && c <= u'Z') && c != u'-')
            return false;
    }
    return digits >= (labelled ? 1u : 3u);
}

// A gap between the letters of a letter-spaced line this much wider than their usual gap, and
// wider by at least the share of the type's size, is a word break.
constexpr double kWordGapRatio = 1.5;
constexpr double kWordGapShare = 0.1;

// The gaps between a letter-spaced line's words where the words break, when each of the
// line's words is one of its letters: "O N R E A D I N G" in small capitals, where the text
// layer writes one blank at every gap, breaks where the gap is widest. Empty otherwise.
std::vector<bool> wordBreaks(const std::vector<LayoutWord>& words, std::u16string_view text) {
    std::vector<double> gaps;
    size_t at = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        while (at < text.size() && isBlankUnit(text[at]))
            ++at;
        if (words[i].text.size() != 1 || at >= text.size() || text[at] != words[i].text[0] ||
            !words[i].hasRect)
            return {};
        ++at;
        if (i > 0)
            gaps.push_back(words[i].rect.xMin - words[i - 1].rect.xMax);
    }
    if (gaps.empty() || at != text.size())
        return {};
    std::vector<double> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double usual = sorted[sorted.size() / 2];
    std::vector<bool> breaks;
    for (size_t i = 0; i < gaps.size(); ++i)
        breaks.push_back(gaps[i] > kWordGapRatio * usual &&
                         gaps[i] - usual > kWordGapShare * words[i + 1].size);
    return breaks;
}

// A letter-spaced line closes up: the single blanks between its letters go and a wider gap,
// the break between two words, leaves one blank ("T H E  E N D" becomes "THE END"); where the
// line's words are its letters, their gaps tell the breaks. Ordinary text keeps its one-letter
// words ("This is a specimen").
void joinSpacedLetters(const std::vector<LayoutWord>& words, std::u16string& text) {
    if (!isLetterSpaced(text))
        return;
    const std::vector<bool> breaks = wordBreaks(words, text);
    const auto letter = [](char16_t c) { return isLatinLetter(c) || isDigitChar(c); };
    std::u16string joined;
    size_t gap = 0;
    for (size_t i = 0; i < text.size();) {
        if (!isBlankUnit(text[i])) {
            joined += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && isBlankUnit(text[end]))
            ++end;
        const bool between = i > 0 && end < text.size();
        const bool wide = breaks.empty() ? end - i > 1 : between && breaks[gap++];
        if (between && (wide || !letter(text[i - 1]) || !letter(text[end])))
            joined += u' ';
        i = end;
    }
    text.swap(joined);
}

// The title's lines stand top to bottom and, on one row, left to right, whatever order the
// page was read in (a reading order may put a stacked title's second line first, or the right
// half of a row apart from its left): lines on one page are ordered so and joined again. Lines
// on two pages keep their order.
void orderTitleLines(TitleRun& title) {
    const size_t n = title.rects.size();
    if (n < 2 || title.lines.size() != n)
        return;
    for (const ExtractRect& rect : title.rects)
        if (rect.pageNum != title.rects.front().pageNum)
            return;
    const auto above = [&](size_t a, size_t b) {
        return title.rects[a].yMin <
               title.rects[b].yMin - 0.5 * (title.rects[b].yMax - title.rects[b].yMin);
    };
    const auto before = [&](size_t a, size_t b) {
        return above(a, b) || (!above(b, a) && title.rects[a].xMax <= title.rects[b].xMin);
    };
    // An insertion sort: a few lines, and an order with a tolerance, which std::sort must not get.
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i) {
        size_t at = order.size();
        while (at > 0 && before(i, order[at - 1]))
            --at;
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), i);
    }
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

} // namespace

namespace {

// Reads the title's lines of pages [fromPage, toPage] into run, up to the limit. With runOn, a
// title being read when the limit comes goes on past it while its lines continue it: the limit
// then only bounds where a title starts.
void collectTitle(const std::vector<LayoutPage>& pages, const Mastheads& mastheads,
                  int32_t fromPage, int32_t toPage, TextPosition limit, bool runOn,
                  TextPosition after, int32_t mode, TitleRun& run) {
    for (const LayoutPage& page : pages) {
        if (page.pageNum < fromPage || page.pageNum > toPage)
            continue;
        for (size_t index = 0; index < page.items.size(); ++index) {
            const LayoutItem& item = page.items[index];
            if (!item.isText())
                continue;
            const bool past = page.pageNum == limit.pageNum && item.id >= limit.id;
            if (past && !(runOn && run.collecting))
                break;
            if (mode == 2 && page.pageNum == after.pageNum && item.id <= after.id)
                continue;
            TitleLine line;
            line.text = trimTitleLine(item.text);
            if (mode == 2 && ((!line.text.empty() && isIdeograph(line.text[0])) ||
                              line.text.find(u"编辑") != std::u16string::npos))
                continue;
            if (mastheads.contains(page, index))
                continue;
            line.rect = item.rect;
            readLineFont(item, line);
            repairLatinWordSpaces(item.words, line.text);
            joinSpacedLetters(item.words, line.text);
            // Past the limit a larger line ends the title rather than starting another.
            if (past && line.size > run.size)
                break;
            if (line.size > run.size && isPaperNumber(line.text))
                continue;
            takeTitleLine(run, line, page.oriWidth);
        }
    }
}

} // namespace

int32_t extractPeriodicalTitle(const std::vector<LayoutPage>& pages, TextItem& title,
                               TextPosition limit, TextPosition& after, int32_t mode) {
    // Without the abstract's head the title starts among the first page's first lines; a long
    // title under a band of many lines runs on past them.
    const bool runOn = limit.isZero();
    if (runOn)
        limit = {1, 20};
    int32_t startPage = limit.pageNum;
    if (mode == 2 && limit.pageNum == after.pageNum + 1)
        startPage = after.pageNum;
    TitleRun run;
    const Mastheads mastheads(pages);
    collectTitle(pages, mastheads, startPage, limit.pageNum, limit, runOn, after, mode, run);
    // Nothing but running heads above the abstract's head: the pages before it are a cover,
    // whose largest text is the title.
    if (run.text.empty() && mode == 1 && startPage > 1)
        collectTitle(pages, mastheads, 1, startPage - 1, limit, runOn, after, mode, run);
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

int32_t extractPeriodicalAuthors(const std::vector<LayoutPage>& pages, TextItem& title,
                                 std::vector<TextItem>& authors, const ExtractRect& after) {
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
                walk.font = first.fontName.str();
                baseline = first.rect.yMin;
                walk.state = kCollecting;
            } else if (walk.state == kCollecting) {
                if (first.size != walk.size || first.fontName.str() != walk.font ||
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

int32_t extractPeriodicalTitle(CMarkup& layout, TextItem& title, TextPosition limit,
                               TextPosition& after, int32_t mode) {
    return onLayoutPages(layout, [&](const std::vector<LayoutPage>& pages) {
        return extractPeriodicalTitle(pages, title, limit, after, mode);
    });
}

int32_t extractPeriodicalAuthors(CMarkup& layout, TextItem& title, std::vector<TextItem>& authors,
                                 const ExtractRect& after) {
    return onLayoutPages(layout, [&](const std::vector<LayoutPage>& pages) {
        return extractPeriodicalAuthors(pages, title, authors, after);
    });
}

} // namespace EXTRACT_NS
