// Table of contents of a dissertation, in two passes.
//
// The first pass reads the printed contents: the lines after the head (目录, Contents or Table
// of Contents, maybe with the page's number beside it) that start at the left edge of a contents
// column, each a first-level entry with the printed page number at its end or as an item of its
// own further right on its row, before or after the line in reading order. A page may hold two columns; they are read one after the other, band after band when
// rows across the whole width part them. A line without a number continues the entry above it
// only when that entry still waits for its number, the line does not start the way an entry
// does and it stands no farther below than the contents' line spacing. Entries are read on the
// contents pages only: the page of the head and the pages right after it that still read as
// contents (a list of figures or tables does not, labelled or headed as one). A row that lists
// the contents itself is no entry.
// The pass goes on until the first numbered entry's heading stands again (or a larger line
// after the contents' entries), also on a contents page, whose entry lines read before it are
// kept; that page is the first numbered entry's printed page. Page numbers and lines in a
// page's header or footer band (running heads) never mark it. When no line repeats the entry,
// the offset most entries found in the body agree on is taken, or else the entries are searched
// in the body in order.
// The second pass looks for each entry's heading on its page (or on the next one, when its page
// does not hold it: an index or bibliography opening a fresh page), or in the body when the
// entry has no usable page, in the entries' size or larger (in their very size not in the header
// or footer band, nor in the contents' own lines), so that the entry carries the body's heading
// text and place. An entry found nowhere is left out, and so is an entry of the front matter
// whose search reaches the body; the next is searched from the last heading found. Latin
// letters compare without case. A row and a heading that label their chapter in different forms
// (1 简介 and 第一章 简介, Chapter 1 and 1) compare by the titles after the labels, their
// numbers agreeing where both carry one; a heading may follow other words on its line (the
// school's name of a running head joined to it), and may gloss its terms in parentheses that
// the row leaves out.
//
// Contents set in a font without text for its CJK glyphs read one U+FFFD for each of them; such
// a unit stands for any one character when an entry is compared with a body line.
#include "extract/extractlog.h"
#include "extract/harrow.h"
#include "extract/headinglabel.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"
#include "extract/workers.h"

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
    case u'I':
    case u'V':
    case u'X':
    case u'L':
    case u'C':
    case u'D':
    case u'M':
    case u'i':
    case u'v':
    case u'x':
    case u'l':
    case u'c':
    case u'd':
    case u'm':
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

// Latin letters compare without case: a contents may print "ABSTRACT" over a page headed
// "Abstract".
char16_t folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The keepable characters (and dots and glyphs without text), Latin letters in lower case.
std::u16string keepable(std::u16string_view text, bool withDots) {
    std::u16string out;
    for (char16_t c : text)
        if (isKeepable(c) || (withDots && (c == u'.' || c == kNoText)))
            out += folded(c);
    return out;
}

// The line carries a printed page number at its end, after blanks or leaders.
bool endsWithPageNumber(std::u16string_view text) {
    const size_t start = trailingNumberStart(text);
    if (start == 0 || start == text.size() || lonePageNumber(text.substr(start)) < 0)
        return false;
    return isGap(text[start - 1]) || isLeader(text[start - 1]);
}

// The entry title: keepable characters, dots and glyphs without text up to the leader run, or,
// on a line without leaders whose number is not an item of its own, up to that number.
std::u16string entryTitle(std::u16string_view text, bool numberApart) {
    size_t end = leaderStart(text);
    if (end == std::u16string_view::npos && !numberApart && endsWithPageNumber(text))
        end = trailingNumberStart(text);
    return keepable(text.substr(0, end), true);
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
            line += folded(c);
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

// An entry's label and the title after it (keepable characters and dots): the body may label
// its heading in another form than the contents row (1 简介 for 第一章 简介, Chapter 1 for 1).
struct RowLabel {
    HeadingLabel::Kind kind = HeadingLabel::Kind::None;
    std::u16string number;
    std::u16string title;
};

// How a body line stands to an entry by the titles after their labels, with a label on at
// least one side: where both carry one, both are of one kind (chapter or appendix) with the
// same number; an appendix's label never faces a line without one.
Fit labelFit(std::u16string_view raw, const RowLabel& row) {
    Fit none;
    none.past = true;
    const HeadingLabel line = readHeadingLabel(raw);
    using Kind = HeadingLabel::Kind;
    if (row.title.empty() || (line.kind == Kind::None && row.kind == Kind::None))
        return none;
    if (line.kind != Kind::None && row.kind != Kind::None &&
        (line.kind != row.kind || line.number != row.number))
        return none;
    if ((line.kind == Kind::Appendix) != (row.kind == Kind::Appendix))
        return none;
    // A section heading (1.2 背景) is no chapter's, whatever the row's title.
    if (row.kind == Kind::None && line.number.find(u'.') != std::u16string::npos)
        return none;
    return fitEntry(raw.substr(line.titleStart), row.title);
}

bool isOpening(char16_t c) {
    return c == u'(' || c == 0xFF08;
}

bool isClosing(char16_t c) {
    return c == u')' || c == 0xFF09;
}

bool opensParenthesis(std::u16string_view raw) {
    return std::any_of(raw.begin(), raw.end(), isOpening);
}

// The text without its glosses: parenthesised runs holding no ideograph, such as the English
// word a heading prints after each Chinese term (注意力（Attention）), which a contents row
// leaves out. An opening parenthesis left open at the end (a gloss going on on the next line)
// takes the rest.
std::u16string withoutGlosses(std::u16string_view raw) {
    std::u16string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (isOpening(raw[i])) {
            size_t end = i + 1;
            while (end < raw.size() && !isClosing(raw[end]) && !isIdeograph(raw[end]))
                ++end;
            if (end == raw.size() || isClosing(raw[end])) {
                i = end; // past the closing parenthesis, if any
                continue;
            }
        }
        out += raw[i];
    }
    return out;
}

// Two readings of one line: it reads as the entry, begins or extends it by either, and holds
// more than the entry only by both.
Fit eitherFit(const Fit& a, const Fit& b) {
    Fit fit;
    fit.same = a.same || b.same;
    fit.begins = a.begins || b.begins;
    fit.extends = a.extends || b.extends;
    fit.past = a.past && b.past;
    return fit;
}

// The line read as the entry or as its title after another label, as it is printed.
Fit printedRowFit(std::u16string_view raw, const std::u16string& entry, const RowLabel& row) {
    const Fit plain = fitEntry(raw, entry);
    return plain.same ? plain : eitherFit(plain, labelFit(raw, row));
}

// printedRowFit of the line as printed or without its glosses.
Fit rowFit(std::u16string_view raw, const std::u16string& entry, const RowLabel& row) {
    const Fit printed = printedRowFit(raw, entry, row);
    if (printed.same || !opensParenthesis(raw))
        return printed;
    const std::u16string bare = withoutGlosses(raw);
    return bare.size() == raw.size() ? printed
                                     : eitherFit(printed, printedRowFit(bare, entry, row));
}

bool readsAsRow(std::u16string_view raw, const std::u16string& entry, const RowLabel& row) {
    auto reads = [&](std::u16string_view text) {
        return readsAs(text, entry) || labelFit(text, row).same;
    };
    if (reads(raw))
        return true;
    if (!opensParenthesis(raw))
        return false;
    const std::u16string bare = withoutGlosses(raw);
    return bare.size() != raw.size() && reads(bare);
}

// The first word set larger than the line's first, with where its text starts on the line
// (looked for past the first word, so that the line's first word and this one are all it takes);
// null when there is none.
const LayoutWord* largerWord(const LayoutItem& item, size_t& at) {
    const std::vector<LayoutWord>& words = item.words;
    for (size_t k = 1; k < words.size(); ++k)
        if (words[k].hasFontInfo && words[k].hasRect && !words[k].text.empty() &&
            words[k].size >= words.front().size + 0.1f) {
            at = item.text.find(words[k].text, words.front().text.size());
            return at == std::u16string::npos ? nullptr : &words[k];
        }
    return nullptr;
}

// A heading may stand after other words on its line: a running head with the school's name
// that the text-line layer joined to the heading's line, or the name printed in the heading's
// own run. Such a part starts after a blank, at a chapter label or at the first word set larger
// than the line's first, is set at least atLeast (larger than the entries) and stands out of
// the header and footer bands, where a running head names its chapter. Its start, size and
// first word (the line's first word, or that larger one from its start on).
struct LinePart {
    size_t at = std::u16string::npos;
    float size = 0.0f;
    const LayoutWord* word = nullptr;
};

// The earliest later part of the line that reads as the entry; at is npos when none does.
LinePart laterPartAs(const LayoutItem& item, const std::u16string& entry, const RowLabel& row,
                     float atLeast, double pageHeight) {
    if (item.words.empty() || inPageMarginBand(item.rect, pageHeight))
        return {};
    size_t largerAt = std::u16string::npos;
    const LayoutWord* larger = largerWord(item, largerAt);
    if (item.words.front().size < atLeast && (larger == nullptr || larger->size < atLeast))
        return {};
    // Words in front are other words than a label: 第二章 简介 is not the heading 简介.
    if (readHeadingLabel(item.text).kind != HeadingLabel::Kind::None)
        return {};
    const std::u16string_view text(item.text);
    for (size_t i = 1; i < text.size(); ++i) {
        if (isGap(text[i]) || (i != largerAt && !isGap(text[i - 1]) && !labelStartsAt(text, i)))
            continue;
        const LayoutWord* word = larger != nullptr && i >= largerAt ? larger : &item.words.front();
        if (word->size >= atLeast && rowFit(text.substr(i), entry, row).same)
            return {i, word->size, word};
    }
    return {};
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

bool isContentsHead(std::u16string_view kept) {
    return kept == u"目录" || kept == u"contents" || kept == u"tableofcontents";
}

// The text names the contents, also with the page's own number beside it (目录 I, Contents ii).
bool namesContents(std::u16string_view text) {
    if (endsWithPageNumber(text))
        text = text.substr(0, trailingNumberStart(text));
    return isContentsHead(keepable(text, false));
}

// The text opens with the Latin word, in any case, as a whole word.
bool opensWithWord(std::u16string_view text, std::u16string_view word) {
    if (text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (folded(text[i]) != word[i])
            return false;
    return text.size() == word.size() || !isLatinLetter(text[word.size()]);
}

// A figure or table label opens the line: 图 3.1, 表2-1, 表一, Figure 4, Fig. 2, TABLE II.
bool startsWithFigureLabel(std::u16string_view text) {
    text = trimmed(text);
    size_t i = 0;
    bool latin = false;
    if (!text.empty() && (text[0] == u'图' || text[0] == u'表')) {
        i = 1;
    } else {
        for (std::u16string_view word : {u"figure", u"fig.", u"fig", u"table"})
            if (opensWithWord(text, word)) {
                i = word.size();
                latin = true;
                break;
            }
        if (i == 0)
            return false;
    }
    while (i < text.size() && isGap(text[i]))
        ++i;
    if (i == text.size())
        return false;
    if (isDigitChar(text[i]))
        return true;
    if (!latin)
        return chineseNumeralValue(text[i]) != 0;
    size_t end = i;
    while (end < text.size() && (text[end] == u'I' || text[end] == u'V' || text[end] == u'X'))
        ++end;
    return end > i && (end == text.size() || !isLatinLetter(text[end]));
}

// Headings of the front and end matter that a contents lists without a chapter number. The
// short ones count only as the whole heading or before a bracket or a note ("摘要生成方法" is
// the second line of a title); the others also open a longer heading (攻读博士学位期间…).
constexpr std::u16string_view kWholeHeadsCh[] = {u"摘要", u"目录", u"索引", u"引言", u"前言",
                                                 u"序言", u"后记", u"绪论", u"声明"};
constexpr std::u16string_view kOpeningHeadsCh[] = {
    u"参考文献",   u"致谢",       u"谢辞",     u"附录",     u"结论",     u"结束语",
    u"总结与展望", u"作者简介",   u"作者简历", u"个人简历", u"攻读",     u"在学期间",
    u"学位论文",   u"独创性声明", u"中文摘要", u"英文摘要", u"插图索引", u"表格索引",
    u"插图目录",   u"表格目录",   u"图目录",   u"表目录",   u"图表目录", u"插图清单",
    u"符号说明",   u"符号表",     u"主要符号", u"缩略语",   u"术语表"};
// Chapter words and the headings of the front and end matter, in lower case.
constexpr std::u16string_view kHeadWordsEn[] = {u"chapter",
                                                u"part",
                                                u"section",
                                                u"appendix",
                                                u"appendices",
                                                u"abstract",
                                                u"contents",
                                                u"references",
                                                u"bibliography",
                                                u"acknowledgements",
                                                u"acknowledgments",
                                                u"acknowledgement",
                                                u"acknowledgment",
                                                u"preface",
                                                u"foreword",
                                                u"introduction",
                                                u"conclusion",
                                                u"conclusions",
                                                u"summary",
                                                u"index",
                                                u"glossary",
                                                u"nomenclature",
                                                u"list",
                                                u"publications",
                                                u"vita",
                                                u"declaration"};

// The line starts the way an entry does: a heading number (3 方法, 3.2, 12、结论, 2引言, 一、,
// IV.), a chapter word (第三章, 第二部分, Chapter 3, Part II) or a heading of the front or end
// matter. Such a line is never the second line of a wrapped title.
bool startsLikeEntry(std::u16string_view text) {
    text = trimmed(text);
    if (text.empty())
        return false;
    size_t digits = 0;
    while (digits < text.size() && isDigitChar(text[digits]))
        ++digits;
    if (digits >= 1 && digits <= 3 && digits < text.size()) {
        const char16_t c = text[digits];
        if (isGap(c) || c == u'.' || c == 0xFF0E || c == u'、' || isIdeograph(c))
            return true;
    }
    if (text.size() >= 2 && chineseNumeralValue(text[0]) != 0 &&
        (text[1] == u'、' || text[1] == u'.' || text[1] == 0xFF0E))
        return true;
    if (text[0] == u'第') {
        size_t i = 1;
        while (i < text.size() &&
               (isDigitChar(text[i]) || chineseNumeralValue(text[i]) != 0 || isGap(text[i])))
            ++i;
        if (i > 1 && i < text.size() &&
            std::u16string_view(u"章部篇节编卷").find(text[i]) != std::u16string_view::npos)
            return true;
    }
    size_t roman = 0;
    while (roman < text.size() &&
           (text[roman] == u'I' || text[roman] == u'V' || text[roman] == u'X'))
        ++roman;
    if (roman >= 1 && roman < text.size() &&
        (text[roman] == u'.' || text[roman] == 0xFF0E || text[roman] == u'、'))
        return true;
    for (std::u16string_view word : kHeadWordsEn)
        if (opensWithWord(text, word))
            return true;
    std::u16string packed; // blanks left out: "致 谢"
    for (char16_t c : text)
        if (!isGap(c))
            packed += c;
    const std::u16string_view p(packed);
    for (std::u16string_view head : kOpeningHeadsCh)
        if (p.substr(0, head.size()) == head)
            return true;
    for (std::u16string_view head : kWholeHeadsCh)
        if (p.substr(0, head.size()) == head &&
            (p.size() == head.size() || !isIdeograph(p[head.size()])))
            return true;
    return false;
}

struct Contents {
    float size = 0.0f; // C
    std::vector<std::u16string> entries;
    std::vector<RowLabel> labels;
    std::vector<int32_t> pages;
    // The entry's line carried a page number, Arabic or Roman: its title is complete.
    std::vector<bool> numbered;
    bool stop = false;
    int32_t stopPage = 0;
    int32_t first = -1;
    // Printed page n is page n + offset.
    int32_t offset = 0;
    // Before the head, on the contents pages (entries are read), past them (only the body's
    // first heading is looked for). Kept apart from contentsPages: a body line that happens to
    // look like a contents line must not start reading entries again.
    enum class Phase { BeforeHead, Reading, Past };
    Phase phase = Phase::BeforeHead;
    // stopPage is where the first numbered entry's heading stands, found by a heading or by the
    // entries' votes; false when the entries are searched in the body in order.
    bool bodyKnown = true;
    // The head's page and the contents pages after it: the second pass does not look for
    // headings there.
    std::set<int32_t> contentsPages;
    // The lines read as entries on each contents page (item indices): a heading set in the
    // entries' own size must not be found in its own contents line.
    std::map<int32_t, std::set<size_t>> entryLines;
    // The entries' size as the first pass settled it (size changes in the second pass).
    float entrySize = 0.0f;

    // The page in hand: the left edges of its contents columns (taken per page: facing pages
    // may have other margins), for each item the index of the number item on its row or -1,
    // and the lines taken as entry lines with their column.
    std::vector<double> columns;
    std::vector<int32_t> numberOf;
    std::vector<bool> isNumber;
    // The page's item each line stands for when lines holding two columns were cut; empty when
    // none was.
    std::vector<size_t> origin;
    // Where the page's bands start (top to bottom), when full-width lines part its columns.
    std::vector<double> bands;
    struct Taken {
        size_t item;
        size_t column;
        size_t band = 0;
    };
    std::vector<Taken> taken;
    // The closest spacing of two contents lines met so far, 0 before two were met.
    double pitch = 0.0;
    // The contents line read last: a wrapped title goes on right below its entry's line.
    struct Above {
        bool entry = false; // it was an entry's line
        int32_t page = 0;
        size_t column = 0;
        ExtractRect rect;
    };
    Above above;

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

bool hasKeepable(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return isKeepable(c) || c == kNoText; });
}

// The line has a leader run, or the number item on its row starts with one.
bool hasLeaders(const LayoutItem& line, const LayoutItem* number) {
    return leaderStart(line.text) != std::u16string_view::npos ||
           (number != nullptr && isLeader(trimmed(number->text).front()));
}

// 目录 in the margin of a contents page, maybe with the page's own number on its row. An entry
// for the contents itself has leaders, or without them its page number, in the page's body.
bool isRunningHead(const LayoutItem& line, const LayoutItem* number, double pageHeight) {
    if (!namesContents(line.text) || hasLeaders(line, number))
        return false;
    const bool numbered = number != nullptr || endsWithPageNumber(line.text);
    return !numbered || inPageMarginBand(line.rect, pageHeight);
}

// The left edges of a page's contents columns from the horizontal spans of its rows: rows that
// overlap side by side make one column (indented sub-entries included), a run of rows that
// starts right of all of them another. A second column holds at least two rows; with none, the
// run holding most rows is the column.
std::vector<double> columnEdges(std::vector<std::pair<double, double>> spans) {
    std::sort(spans.begin(), spans.end());
    struct Run {
        double left;
        double right;
        size_t rows;
    };
    std::vector<Run> runs;
    for (const auto& [left, right] : spans) {
        if (runs.empty() || left > runs.back().right) {
            runs.push_back({left, right, 1});
        } else {
            runs.back().right = std::max(runs.back().right, right);
            ++runs.back().rows;
        }
    }
    std::vector<double> edges;
    for (const Run& run : runs)
        if (run.rows >= 2)
            edges.push_back(run.left);
    if (edges.empty() && !runs.empty())
        edges.push_back(std::max_element(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
                            return a.rows < b.rows;
                        })->left);
    return edges;
}

// Where a line that holds the entries of two contents columns side by side parts: the x of the
// word after a page number that follows leaders, when words with text come after it.
void innerEdges(const LayoutItem& line, std::vector<double>& edges) {
    const std::vector<LayoutWord>& words = line.words;
    std::u16string before;
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        if (!before.empty())
            before += u' ';
        before += words[k].text;
        if (!words[k + 1].hasRect || !endsWithPageNumber(before) ||
            leaderStart(before) == std::u16string_view::npos)
            continue;
        for (size_t j = k + 1; j < words.size(); ++j)
            if (hasKeepable(words[j].text)) {
                edges.push_back(words[k + 1].rect.xMin);
                break;
            }
    }
}

// The page with its lines cut at the left edges of a second contents column, when the lines of
// two columns were read as one: such an edge is where two or more lines part after a page
// number. `origin` gives each item of the result its index on the page. False when no line is
// cut.
bool splitColumns(const LayoutPage& page, LayoutPage& out, std::vector<size_t>& origin) {
    std::vector<double> found;
    for (const LayoutItem& item : page.items)
        if (item.isText())
            innerEdges(item, found);
    std::sort(found.begin(), found.end());
    std::vector<double> edges;
    for (size_t i = 0; i < found.size();) {
        size_t j = i;
        while (j < found.size() && found[j] - found[i] <= 0.5)
            ++j;
        if (j - i >= 2)
            edges.push_back(found[i]);
        i = j;
    }
    if (edges.empty())
        return false;
    out.pageNum = page.pageNum;
    out.oriWidth = page.oriWidth;
    out.oriHeight = page.oriHeight;
    out.items.clear();
    origin.clear();
    bool cut = false;
    for (size_t i = 0; i < page.items.size(); ++i) {
        const LayoutItem& item = page.items[i];
        const std::vector<LayoutWord>& words = item.words;
        std::vector<size_t> starts = {0}; // the first word of each piece
        const bool placed =
            item.isText() && item.hasRect &&
            std::all_of(words.begin(), words.end(), [](const LayoutWord& w) { return w.hasRect; });
        for (size_t k = 1; placed && k < words.size(); ++k)
            for (double edge : edges)
                if (words[k - 1].rect.xMin < edge - 0.5 && words[k].rect.xMin >= edge - 0.5) {
                    starts.push_back(k);
                    break;
                }
        if (starts.size() == 1) {
            out.items.push_back(item);
            origin.push_back(i);
            continue;
        }
        cut = true;
        starts.push_back(words.size());
        for (size_t s = 0; s + 1 < starts.size(); ++s) {
            LayoutItem piece = item;
            piece.words.assign(words.begin() + static_cast<ptrdiff_t>(starts[s]),
                               words.begin() + static_cast<ptrdiff_t>(starts[s + 1]));
            piece.text.clear();
            piece.rect.xMin = piece.words.front().rect.xMin;
            piece.rect.xMax = piece.words.front().rect.xMax;
            for (const LayoutWord& word : piece.words) {
                if (!piece.text.empty())
                    piece.text += u' ';
                piece.text += word.text;
                piece.rect.xMin = std::min(piece.rect.xMin, word.rect.xMin);
                piece.rect.xMax = std::max(piece.rect.xMax, word.rect.xMax);
            }
            out.items.push_back(std::move(piece));
            origin.push_back(i);
        }
    }
    return cut;
}

// What a page shows of a table of contents before its lines are read: rows that end in a page
// number (in the line, or as a number item further right on the same row, read before or after
// the line), with or without a leader run before it, and the columns they stand in. A page
// whose rows start with figure or table labels is a list of figures or tables, not contents.
struct PageLook {
    bool contents = false;
    std::vector<double> columns;
    std::vector<double> bands;   // the tops of full-width rows that part the columns
    bool goesOn = false;         // it may continue a contents begun on the pages before
    std::vector<int32_t> number; // per item: the number item on its row, -1
    std::vector<bool> isNumber;  // per item: it is the number of a line on its row
};

// A row across the whole width of a two-column contents (a list of examples between them)
// would merge the columns into one: when the rows without the full-width ones stand in two or
// more columns, those are the page's columns, and each full-width row starts a band of its own,
// read before the columns below it.
void partBands(const std::vector<std::pair<double, double>>& spans, const std::vector<double>& tops,
               PageLook& look) {
    if (look.columns.size() >= 2 || spans.size() < 3)
        return;
    double left = spans.front().first;
    double right = spans.front().second;
    for (const auto& [l, r] : spans) {
        left = std::min(left, l);
        right = std::max(right, r);
    }
    std::vector<std::pair<double, double>> narrow;
    std::vector<double> cuts;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].second - spans[i].first > 0.6 * (right - left))
            cuts.push_back(tops[i]);
        else
            narrow.push_back(spans[i]);
    }
    if (cuts.empty() || narrow.size() < 4)
        return;
    std::vector<double> columns = columnEdges(std::move(narrow));
    if (columns.size() < 2)
        return;
    look.columns = std::move(columns);
    std::sort(cuts.begin(), cuts.end());
    look.bands = std::move(cuts);
}

PageLook lookAtPage(const LayoutPage& page) {
    const std::vector<LayoutItem>& items = page.items;
    PageLook look;
    look.number.assign(items.size(), -1);
    std::vector<size_t> numbers;
    std::vector<size_t> lines;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].isText() || !items[i].hasRect)
            continue;
        (columnPageNumber(items[i].text) >= 0 ? numbers : lines).push_back(i);
    }
    // A number belongs to the nearest line on its left in its row: in a two-column contents the
    // left column's line stands in the same row too.
    auto pairNumber = [&](size_t n, const std::vector<size_t>& candidates) {
        const ExtractRect& at = items[n].rect;
        size_t best = items.size();
        for (size_t l : candidates)
            if (l != n && hasKeepable(items[l].text) && inRowOf(items[l].rect, at) &&
                (best == items.size() || items[l].rect.xMax > items[best].rect.xMax))
                best = l;
        if (best == items.size())
            return;
        int32_t& taken = look.number[best];
        if (taken < 0 || at.xMin < items[static_cast<size_t>(taken)].rect.xMin)
            taken = static_cast<int32_t>(n);
    };
    auto markNumbers = [&] {
        look.isNumber.assign(items.size(), false);
        for (int32_t n : look.number)
            if (n >= 0)
                look.isNumber[static_cast<size_t>(n)] = true;
    };
    for (size_t n : numbers)
        pairNumber(n, lines);
    markNumbers();
    // A title that reads as a number ("CV", "... · · · 3") is a line: the numbers left without
    // a line are paired once more, left to right, with the lines and each other.
    std::vector<size_t> alone;
    for (size_t n : numbers)
        if (!look.isNumber[n])
            alone.push_back(n);
    std::sort(alone.begin(), alone.end(),
              [&](size_t a, size_t b) { return items[a].rect.xMin < items[b].rect.xMin; });
    std::vector<size_t> candidates = lines;
    candidates.insert(candidates.end(), alone.begin(), alone.end());
    for (size_t n : alone)
        if (look.number[n] < 0)
            pairNumber(n, candidates);
    markNumbers();
    for (size_t n : alone)
        if (!look.isNumber[n])
            lines.push_back(n);
    // The head and a line above it (a title block's date and version) are no rows; a
    // 目录 in the header or footer band is the page's running head, no contents head.
    double headTop = -1.0;
    for (size_t l : lines)
        if (isContentsHeadLine(items[l].text) && !inPageMarginBand(items[l].rect, page.oriHeight) &&
            (headTop < 0.0 || items[l].rect.yMin < headTop))
            headTop = items[l].rect.yMin;
    size_t leaderRows = 0;
    size_t plainRows = 0;
    size_t entryRows = 0; // rows that start the way an entry does
    size_t labelRows = 0;
    std::vector<std::pair<double, double>> spans;
    std::vector<double> tops; // of each span's row
    for (size_t l : lines) {
        const LayoutItem& line = items[l];
        const LayoutItem* number =
            look.number[l] >= 0 ? &items[static_cast<size_t>(look.number[l])] : nullptr;
        if ((number == nullptr && !endsWithPageNumber(line.text)) ||
            isRunningHead(line, number, page.oriHeight) || line.rect.yMin <= headTop)
            continue;
        if (startsWithFigureLabel(line.text)) {
            ++labelRows;
            continue;
        }
        ++(hasLeaders(line, number) ? leaderRows : plainRows);
        entryRows += startsLikeEntry(line.text) ? 1 : 0;
        spans.emplace_back(line.rect.xMin, number != nullptr ? number->rect.xMax : line.rect.xMax);
        tops.push_back(line.rect.yMin);
    }
    look.columns = columnEdges(spans);
    partBands(spans, tops, look);
    if (labelRows > 0 && labelRows >= leaderRows + plainRows)
        return look;
    // Without leaders, rows ending in a number could be body text ("... in 2020"): they must
    // make up half the page.
    look.contents = leaderRows > 0 || (plainRows >= 2 && 2 * plainRows >= lines.size());
    // A contents printed without leaders may end on a page of a single row: it goes on there
    // when its rows make up half the lines of the page's body and one starts like an entry.
    size_t bodyLines = 0;
    for (size_t l : lines)
        bodyLines += inPageMarginBand(items[l].rect, page.oriHeight) ? 0 : 1;
    look.goesOn = look.contents || (entryRows >= 1 && 2 * plainRows >= bodyLines);
    return look;
}

// The page is headed as a list of figures or tables (its rows may carry no label): a line that
// is no row reads as such a head.
bool headsFigureList(const LayoutPage& page, const PageLook& look) {
    static constexpr std::u16string_view kHeads[] = {u"插图索引",
                                                     u"插图目录",
                                                     u"插图清单",
                                                     u"附图索引",
                                                     u"图目录",
                                                     u"表目录",
                                                     u"图索引",
                                                     u"表索引",
                                                     u"表格索引",
                                                     u"表格目录",
                                                     u"图表目录",
                                                     u"图表索引",
                                                     u"listoffigures",
                                                     u"listoftables",
                                                     u"listoffiguresandtables",
                                                     u"listofillustrations"};
    for (size_t i = 0; i < page.items.size(); ++i) {
        const LayoutItem& item = page.items[i];
        if (!item.isText() || look.isNumber[i] || look.number[i] >= 0 ||
            endsWithPageNumber(item.text) || item.text.size() > 30)
            continue;
        const std::u16string kept = keepable(item.text, false);
        for (std::u16string_view head : kHeads)
            if (kept == head)
                return true;
    }
    return false;
}

// A line of a contents page that may be an entry line: it starts at a column's left edge (the
// first such line sets it on a page without rows), is no page number (those of the rows are
// read with their lines, and one alone in the margin is the page's own) and no running head.
// Its size becomes the entries' size.
void takeLine(Contents& c, const LayoutPage& page, size_t index, float s) {
    const LayoutItem& item = page.items[index];
    if (c.size == 0.0f || (item.id == 0 && s != c.size))
        return;
    const int32_t number = c.numberOf[index];
    if (c.isNumber[index] || (lonePageNumber(item.text) >= 0 && number < 0) ||
        isRunningHead(item, number >= 0 ? &page.items[static_cast<size_t>(number)] : nullptr,
                      page.oriHeight))
        return;
    if (c.columns.empty())
        c.columns.push_back(item.rect.xMin);
    size_t column = 0;
    while (column < c.columns.size() && std::fabs(item.rect.xMin - c.columns[column]) > 0.5)
        ++column;
    if (column == c.columns.size())
        return;
    c.size = s;
    const size_t band = static_cast<size_t>(
        std::upper_bound(c.bands.begin(), c.bands.end(), item.rect.yMin + 0.5) - c.bands.begin());
    c.taken.push_back({index, column, band});
}

// The printed page number of an entry line: that of the number item on its row, else the one
// at the line's end, else the digits among its last five units; -1 for none or a Roman one.
int32_t linePage(std::u16string_view text, const LayoutItem* number) {
    if (number != nullptr) {
        const int32_t value = columnPageNumber(number->text);
        return value > 0 ? value : -1;
    }
    if (endsWithPageNumber(text)) {
        const int32_t value = lonePageNumber(text.substr(trailingNumberStart(text)));
        return value > 0 ? value : -1;
    }
    return printedPage(text);
}

// A line continues the last entry's title when the contents prints page numbers, that entry
// still waits for its own, the line stands right below the entry's last line in the same
// column no farther than the closest spacing of the contents' lines, and it does not start the
// way an entry does.
bool continuesEntry(const Contents& c, const Contents::Above& above, const LayoutItem& item,
                    size_t column, bool numbered) {
    if (c.entries.empty() || c.numbered.back() || !above.entry || above.page != item.rect.pageNum ||
        above.column != column)
        return false;
    if (!numbered && std::find(c.numbered.begin(), c.numbered.end(), true) == c.numbered.end())
        return false;
    const double step = item.rect.yMin - above.rect.yMin;
    const double height = above.rect.yMax - above.rect.yMin;
    if (step <= 0.0 || step > 3.0 * height || (c.pitch > 0.0 && step > 1.2 * c.pitch))
        return false;
    return !startsLikeEntry(item.text);
}

void readEntryLine(Contents& c, const LayoutPage& page, const Contents::Taken& t) {
    if (c.entries.size() >= kMaxEntries)
        return;
    const LayoutItem& item = page.items[t.item];
    const int32_t numberItem = c.numberOf[t.item];
    const LayoutItem* number =
        numberItem >= 0 ? &page.items[static_cast<size_t>(numberItem)] : nullptr;
    const Contents::Above above = c.above;
    c.above = {false, page.pageNum, t.column, item.rect};
    std::u16string title = entryTitle(item.text, number != nullptr);
    // A sub-entry, a line of a list of figures or tables set on a contents page, or the
    // contents listing itself: the catalog is the contents, an entry for it would only lead
    // back to its head.
    if (isSubEntry(title) || startsWithFigureLabel(item.text) || isContentsHead(title))
        return;
    const HeadingLabel label = readHeadingLabel(item.text);
    std::u16string afterLabel =
        entryTitle(std::u16string_view(item.text).substr(label.titleStart), number != nullptr);
    const size_t n = c.entries.size();
    if (n >= 2 && c.entries.back().size() > 128) {
        c.stop = c.first == -1;
        return;
    }
    const int32_t value = linePage(item.text, number);
    const bool numbered = number != nullptr || endsWithPageNumber(item.text) || value >= 0;
    if (continuesEntry(c, above, item, t.column, numbered)) {
        c.entries.back() += title;
        c.labels.back().title += title;
        c.pages.back() = value;
        c.numbered.back() = numbered;
    } else {
        c.entries.push_back(std::move(title));
        c.labels.push_back({label.kind, label.number, std::move(afterLabel)});
        c.pages.push_back(value);
        c.numbered.push_back(numbered);
    }
    c.above.entry = true;
}

// The closest spacing of two lines one below the other in a column of the page's taken lines;
// lines of one row do not count.
void notePitch(Contents& c, const LayoutPage& page) {
    for (size_t column = 0; column < c.columns.size(); ++column) {
        std::vector<ExtractRect> rects;
        for (const Contents::Taken& t : c.taken)
            if (t.column == column)
                rects.push_back(page.items[t.item].rect);
        std::sort(rects.begin(), rects.end(),
                  [](const ExtractRect& a, const ExtractRect& b) { return a.yMin < b.yMin; });
        for (size_t i = 1; i < rects.size(); ++i) {
            const double step = rects[i].yMin - rects[i - 1].yMin;
            if (step > 0.5 * (rects[i].yMax - rects[i].yMin) && (c.pitch == 0.0 || step < c.pitch))
                c.pitch = step;
        }
    }
}

// The page's entry lines, once all its number items are known: band after band (full-width rows
// part them), in each the columns one after the other, each top to bottom (the text-line layer
// may list a column's lines out of that order).
void readTakenLines(Contents& c, const LayoutPage& page) {
    std::stable_sort(c.taken.begin(), c.taken.end(),
                     [&page](const Contents::Taken& a, const Contents::Taken& b) {
                         if (a.band != b.band)
                             return a.band < b.band;
                         if (a.column != b.column)
                             return a.column < b.column;
                         return page.items[a.item].rect.yMin < page.items[b.item].rect.yMin;
                     });
    notePitch(c, page);
    for (const Contents::Taken& t : c.taken) {
        if (c.stop)
            break;
        readEntryLine(c, page, t);
        c.entryLines[page.pageNum].insert(c.origin.empty() ? t.item : c.origin[t.item]);
    }
    c.taken.clear();
}

// The first numbered entry's title stands again (first is not -1), or, with no numbered entry,
// a line larger than the entries follows them. A page number (one of the contents' number
// column, often set a little larger than the titles, or a page's own) and a line in the page's
// header or footer band (a running head may repeat the first entry) are never the body's start.
bool bodyStartsAt(const Contents& c, const LayoutPage& page, size_t index, float s,
                  bool anyLength) {
    const LayoutItem& item = page.items[index];
    if (columnPageNumber(item.text) >= 0 || inPageMarginBand(item.rect, page.oriHeight))
        return false;
    if (c.first == -1)
        return c.size > 0.0f && s > c.size + 1.0f;
    const size_t first = static_cast<size_t>(c.first);
    const std::u16string& entry = c.entries[first];
    if (keepable(item.text, false) == entry || (anyLength && readsAs(item.text, entry)))
        return true;
    // The row's title alone, without a label, marks the body only as a heading larger than the
    // entries: a line of the body may read 简介 as well.
    const bool larger = s >= c.size + 0.1f;
    if ((larger || readHeadingLabel(item.text).kind != HeadingLabel::Kind::None) &&
        labelFit(item.text, c.labels[first]).same)
        return true;
    return laterPartAs(item, entry, c.labels[first], c.size + 0.1f, page.oriHeight).at !=
           std::u16string::npos;
}

void readContentsLine(Contents& c, const LayoutPage& page, size_t index, float s) {
    const LayoutItem& item = page.items[index];
    // Past the contents pages the body's first heading is looked for in lines of any length:
    // a chapter word, its title and a note in brackets easily reach ten units.
    if (c.phase == Contents::Phase::Past) {
        c.stop = bodyStartsAt(c, page, index, s, true);
        return;
    }
    if (isContentsHeadLine(item.text) && s > c.size) {
        c.size = s;
        c.phase = Contents::Phase::Reading;
        c.contentsPages.insert(item.rect.pageNum);
        return;
    }
    if (item.text.size() < 10) {
        // A contents row (a page number on its row) is never the body's start, whatever its
        // size: chapter rows are often set larger than the sections'.
        const bool row =
            c.isNumber[index] || c.numberOf[index] >= 0 || endsWithPageNumber(item.text);
        if (!row && bodyStartsAt(c, page, index, s, false)) {
            c.stop = true;
            return;
        }
    }
    takeLine(c, page, index, s);
}

// Reads the page's text lines from at on until one stops the contents; at is left on the
// stopping line (or at the end). False for a line without rect or fontInfo.
bool readContentsLinesFrom(Contents& c, const LayoutPage& page, size_t& at) {
    for (; at < page.items.size(); ++at) {
        const LayoutItem& item = page.items[at];
        if (!item.isText())
            continue;
        if (!item.hasRectAndFirstFont())
            return false;
        readContentsLine(c, page, at, item.firstSize());
        if (c.stop)
            break;
    }
    return true;
}

// One page of the first pass (split is room for a page cut into columns); -1 for a line
// without rect or fontInfo.
int32_t readContentsPage(const LayoutPage& page, Contents& c, LayoutPage& split) {
    c.stopPage = page.pageNum;
    c.computeFirst();
    const LayoutPage* view = &page;
    c.origin.clear();
    if (c.phase != Contents::Phase::Past) {
        if (splitColumns(page, split, c.origin))
            view = &split;
        else
            c.origin.clear();
        PageLook look = lookAtPage(*view);
        if (c.phase == Contents::Phase::Reading && (!look.goesOn || headsFigureList(*view, look)))
            c.phase = Contents::Phase::Past;
        else if (c.phase == Contents::Phase::Reading)
            c.contentsPages.insert(page.pageNum);
        c.columns = std::move(look.columns);
        c.bands = std::move(look.bands);
        c.numberOf = std::move(look.number);
        c.isNumber = std::move(look.isNumber);
    }
    const bool numberedBefore = c.first != -1;
    size_t at = 0;
    if (!readContentsLinesFrom(c, *view, at))
        return -1;
    // The body may start on a contents page (its first heading below the entries): the entry
    // lines taken before the stop are still the contents'.
    const bool stopped = c.stop;
    c.stop = false;
    readTakenLines(c, *view);
    if (c.stop || !stopped)
        return 0;
    c.stop = true;
    // A larger line stopped a page whose entries were not formed yet. Now that they are, it is
    // the body's start only when it repeats the first numbered entry; else (another list's head
    // on the contents page) the first entry's heading is looked for past the contents.
    c.computeFirst();
    if (numberedBefore || c.first == -1 || c.phase == Contents::Phase::Past ||
        readsAsRow(view->items[at].text, c.entries[static_cast<size_t>(c.first)],
                   c.labels[static_cast<size_t>(c.first)]))
        return 0;
    c.stop = false;
    c.phase = Contents::Phase::Past;
    ++at;
    return readContentsLinesFrom(c, *view, at) ? 0 : -1;
}

// First pass; -1 for a line without rect or fontInfo.
int32_t readContents(const std::vector<LayoutPage>& pages, Contents& c) {
    LayoutPage split;
    for (const LayoutPage& page : pages) {
        if (c.stop)
            break;
        if (readContentsPage(page, c, split) != 0)
            return -1;
    }
    return 0;
}

// A body line that may be an entry's heading: set at least in the entries' size; in their very
// size (contents printed at the headings' own size) not in the page's header or footer band,
// where a running head repeats a chapter's title.
bool mayBeHeading(const LayoutItem& item, double pageHeight, float atLeast, float entrySize) {
    const float s = item.firstSize();
    if (s < atLeast)
        return false;
    return s >= entrySize + 0.1f || !inPageMarginBand(item.rect, pageHeight);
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
            if (!item.isText())
                continue;
            const bool heading = mayBeHeading(item, page.oriHeight, c.size, c.size);
            for (size_t i = 0; i < c.entries.size(); ++i)
                if (c.pages[i] >= 1 &&
                    ((heading && readsAsRow(item.text, c.entries[i], c.labels[i])) ||
                     laterPartAs(item, c.entries[i], c.labels[i], c.size + 0.1f, page.oriHeight)
                             .at != std::u16string::npos))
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

// Where the printed numbers lead: the page that stopped the first pass is the first numbered
// entry's printed page (front matter numbered in Arabic too lets the first chapter be printed
// 3), or else the offset most entries agree on. Never the last page for want of a stop: the
// last page the first pass visited is only the body's start when a heading stopped it there.
void placeBody(const std::vector<LayoutPage>& pages, Contents& c) {
    c.computeFirst(); // the stop's page may have formed the first entries
    if (c.stop) {
        c.offset = c.stopPage - (c.first >= 0 ? c.pages[static_cast<size_t>(c.first)] : 1);
        return;
    }
    int32_t offset = 0;
    if (agreedOffset(pages, c, offset)) {
        c.offset = offset;
        c.stopPage = offset + (c.first >= 0 ? c.pages[static_cast<size_t>(c.first)] : 1);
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

// The entry in hand stands after other words on the line (the school's name before it): the
// heading is stored from there.
bool takeLaterPart(Locator& l, const LayoutItem& item, double pageHeight) {
    const float atLeast = std::max(l.c.size, l.c.entrySize + 0.1f);
    const LinePart part =
        laterPartAs(item, l.c.entries[l.index], l.c.labels[l.index], atLeast, pageHeight);
    if (part.at == std::u16string::npos)
        return false;
    l.text.assign(trimmed(std::u16string_view(item.text).substr(part.at)));
    l.prepare(part.word->rect);
    l.store(part.size);
    return true;
}

void locateLine(Locator& l, const LayoutItem& item, double pageHeight) {
    const LayoutWord& word = item.words.front();
    const float s = word.size;
    if (!mayBeHeading(item, pageHeight, l.c.size, l.c.entrySize)) {
        if (l.state == 0)
            takeLaterPart(l, item, pageHeight);
        return;
    }
    l.text += item.text;
    const int32_t pageNum = item.rect.pageNum;
    if (l.state == 0) {
        const Fit fit = rowFit(l.text, l.c.entries[l.index], l.c.labels[l.index]);
        if (fit.same || (fit.extends && onOwnPage(l, l.index, pageNum))) {
            l.prepare(word.rect);
            l.store(s);
        } else if (fit.begins) {
            l.prepare(word.rect);
            l.state = 1;
        } else {
            l.text.clear();
            takeLaterPart(l, item, pageHeight);
        }
        return;
    }
    const Fit fit = rowFit(l.text, l.c.entries[l.index - 1], l.c.labels[l.index - 1]);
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
        // An entry is looked for on its page, and on the next one when its page did not hold
        // it: an index or bibliography opens a fresh page after a blank or a part page, and its
        // row gives the page before.
        const int32_t value = valueInHand(l);
        if (value >= 1 && value != page.pageNum && value + 1 != page.pageNum)
            continue;
        // An entry before the first numbered one belongs to the front matter: when its search
        // reaches the body it is left out, and the next is searched from the last heading found.
        if (page.pageNum == c.stopPage && c.first != -1 && c.bodyKnown && l.state == 0 &&
            !l.allTried() && l.index < static_cast<size_t>(c.first) && c.pages[l.index] < 0)
            return 0;
        const size_t from = p == l.resume.page ? l.resume.item : 0;
        // Entries without a page are looked for in the body; on the contents pages they would
        // only meet their own contents lines.
        if (valueInHand(l) < 1 && c.contentsPages.count(page.pageNum) != 0)
            continue;
        l.text.clear();
        // The contents lines themselves are no headings (the body may start on a contents page).
        const auto own = c.entryLines.find(page.pageNum);
        for (size_t i = from; i < page.items.size(); ++i) {
            if (l.done())
                break;
            const LayoutItem& item = page.items[i];
            if (!item.isText() || (own != c.entryLines.end() && own->second.count(i) != 0))
                continue;
            if (item.words.empty() || !item.words.front().hasRect ||
                !item.words.front().hasFontInfo)
                return -1;
            const size_t stored = l.catalogs.size();
            locateLine(l, item, page.oriHeight);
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

// After the first pass: both passes' end (-1 when no entry was read or no heading found).
int32_t placeEntries(const std::vector<LayoutPage>& pages, Contents& contents,
                     std::vector<CatalogItem>& catalogs) {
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
            value += contents.offset;
            if (value > lastPage || value < 1)
                value = 0;
        }
    contents.entrySize = contents.size;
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

// What the second pass and the entries' votes read of a line: its text, rect, first word and
// the first word set larger than that (a heading may follow a running head on its line).
void keepFirstWord(LayoutItem& item) {
    std::vector<LayoutWord>& words = item.words;
    if (words.size() > 1) {
        size_t at = 0;
        const LayoutWord* larger = largerWord(item, at);
        const size_t keep = larger != nullptr ? static_cast<size_t>(larger - words.data()) : 0;
        if (keep > 1)
            words[1] = std::move(words[keep]);
        words.erase(words.begin() + (keep != 0 ? 2 : 1), words.end());
    }
    words.shrink_to_fit();
    for (LayoutWord& word : words)
        word.lefts.clear();
}

// Past the first pass's contents the second pass and the votes read only the text lines of the
// entries' size or larger (or with a word set larger than the line's first in that size), and
// stop at a line whose first word lacks its rect or fontInfo; every other item is passed over.
bool matters(const LayoutItem& item, float smallest) {
    if (!item.isText())
        return false;
    if (item.words.empty() || !item.words.front().hasRect || !item.words.front().hasFontInfo)
        return true;
    size_t at = 0;
    const LayoutWord* larger = largerWord(item, at);
    return !(item.firstSize() < smallest) || (larger != nullptr && !(larger->size < smallest));
}

} // namespace

bool isContentsHeadLine(std::u16string_view text) {
    return text.size() < 30 && leaderStart(text) == std::u16string_view::npos &&
           namesContents(text);
}

struct DissertationCatalogReader::Walk {
    bool sized = false;
    float oriWidth = 0.0f; // the first page's
    float oriHeight = 0.0f;
    Contents contents;
    LayoutPage split;
    std::vector<LayoutPage> pages;
    bool failed = false;
};

DissertationCatalogReader::DissertationCatalogReader() : m_walk(new Walk) {}

DissertationCatalogReader::~DissertationCatalogReader() = default;

void DissertationCatalogReader::addPage(LayoutPage page) {
    Walk& w = *m_walk;
    if (!w.sized) {
        w.sized = true;
        w.oriWidth = page.oriWidth;
        w.oriHeight = page.oriHeight;
    }
    if (w.failed)
        return;
    Contents& c = w.contents;
    // Once the first pass is past the contents (or has stopped), the entries' size is settled.
    const bool settled = c.stop || c.phase == Contents::Phase::Past;
    if (!c.stop && readContentsPage(page, c, w.split) != 0) {
        w.failed = true;
        w.pages = std::vector<LayoutPage>();
        return;
    }
    // The second pass takes the items of a contents page by their index.
    if (settled && c.contentsPages.count(page.pageNum) == 0) {
        const float smallest = c.size;
        page.items.erase(
            std::remove_if(page.items.begin(), page.items.end(),
                           [smallest](const LayoutItem& item) { return !matters(item, smallest); }),
            page.items.end());
    }
    for (LayoutItem& item : page.items)
        keepFirstWord(item);
    page.items.shrink_to_fit();
    w.pages.push_back(std::move(page));
}

int32_t DissertationCatalogReader::finish(std::vector<CatalogItem>& catalogs) {
    Walk& w = *m_walk;
    if (w.failed)
        return -1;
    return placeEntries(w.pages, w.contents, catalogs);
}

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
    return placeEntries(pages, contents, catalogs);
}

void DissertationCatalogReader::pageSize(float& oriWidth, float& oriHeight) const {
    oriWidth = m_walk->oriWidth;
    oriHeight = m_walk->oriHeight;
}

int32_t Harrow::getDissertationCatalogs(DissertationCatalogReader& reader) {
    prepareDissertationField();
    catalogs.clear();
    reader.pageSize(oriWidth, oriHeight);
    EXTRACT_INFO(kWhere, "进入函数 getDissertationCatalogs() 提取目录结构");
    return reader.finish(catalogs);
}

} // namespace EXTRACT_NS
