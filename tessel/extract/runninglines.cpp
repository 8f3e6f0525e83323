#include "extract/runninglines.h"

#include "extract/textops.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace EXTRACT_NS {

namespace {

// Running heads and footers stand in the top or bottom fifth of the page ...
constexpr double kRunningZone = 0.2;
// ... at the same height on every page, give or take this share of the page's height.
constexpr double kRunningHeightSlack = 0.01;
// A repeated line of fewer letters ("pp. 1–9.") may be an entry's last line.
constexpr size_t kRunningKeyLetters = 8;
// Digits and marks longer than this are no page number but a line of figures.
constexpr size_t kMaxNumberShape = 16;

// What stays of a line on every page that carries it: its letters, lower-cased, without the
// page number, blanks and punctuation. Empty when too few letters remain to tell a running line.
std::u16string letterKey(std::u16string_view text) {
    std::u16string key;
    bool ideographs = false;
    for (char16_t c : text) {
        if (isAsciiLetter(c))
            key += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        else if (isIdeograph(c) || (c >= 0xFF21 && c <= 0xFF5A))
            key += c;
        ideographs = ideographs || isIdeograph(c);
    }
    // Ideographs say more than Latin letters: 参考文献 is four.
    if (key.size() < (ideographs ? 4u : kRunningKeyLetters))
        key.clear();
    return key;
}

// The shape of a line of digits and marks: blanks dropped, every run of digits one '#'
// ("111:10" and "111:9" are "#:#"). With `letters`, Latin letters stay in it, so that a footer
// of a short name and the page number ("ICDAR '19 341") has one too ("ICDAR'#"). Empty for a
// line with an ideograph, or a letter without `letters`, without a digit, or too long for a
// page number.
std::u16string numberShape(std::u16string_view text, bool letters) {
    std::u16string shape;
    bool digit = false;
    size_t length = 0;
    for (char16_t c : text) {
        if (isBlankUnit(c))
            continue;
        if ((isLatinLetter(c) && !letters) || isIdeograph(c) || ++length > kMaxNumberShape)
            return {};
        if (isDigitChar(c)) {
            if (shape.empty() || shape.back() != u'#')
                shape += u'#';
            digit = true;
        } else {
            shape += c;
        }
    }
    return digit ? shape : std::u16string();
}

// A Roman page number of the front matter, i to xxxix in either case ("ii", "XIV").
bool isRomanPageNumber(std::u16string_view word) {
    std::string lower;
    for (char16_t c : word) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != u'i' && c != u'v' && c != u'x')
            return false;
        lower += static_cast<char>(c);
    }
    static const char* const kUnits[] = {"",  "i",  "ii",  "iii",  "iv",
                                         "v", "vi", "vii", "viii", "ix"};
    for (int tens = 0; tens <= 3; ++tens)
        for (const char* unit : kUnits) {
            const std::string numeral = std::string(static_cast<size_t>(tens), 'x') + unit;
            if (!numeral.empty() && numeral == lower)
                return true;
        }
    return false;
}

// The line with a Roman page number at its start or end written as a digit, so that the
// running head of the front matter ("TR-2020-17 ii", "iii TR-2020-17") keeps its letters from
// page to page and its number reads as one.
std::u16string romanAsDigit(std::u16string_view text) {
    std::u16string out(text);
    const auto blank = [](char16_t c) { return isBlankUnit(c); };
    size_t end = out.size();
    while (end > 0 && blank(out[end - 1]))
        --end;
    size_t start = end;
    while (start > 0 && !blank(out[start - 1]))
        --start;
    if (start > 0 && isRomanPageNumber(std::u16string_view(out).substr(start, end - start))) {
        out.replace(start, end - start, u"0");
        return out;
    }
    size_t begin = 0;
    while (begin < out.size() && blank(out[begin]))
        ++begin;
    size_t stop = begin;
    while (stop < out.size() && !blank(out[stop]))
        ++stop;
    if (stop < out.size() &&
        isRomanPageNumber(std::u16string_view(out).substr(begin, stop - begin)))
        out.replace(begin, stop - begin, u"0");
    return out;
}

struct Candidate {
    TextPosition at;
    double yMin = 0.0;
    double pageHeight = 0.0;
    std::u16string text;
};

bool sameHeight(const Candidate& a, const Candidate& b) {
    return std::abs(a.yMin - b.yMin) <= kRunningHeightSlack * a.pageHeight;
}

// Lines of one letter key: each that stands at its height on another page too.
void addLetterRunning(const std::vector<Candidate>& group, std::vector<TextPosition>& running) {
    for (const Candidate& line : group)
        for (const Candidate& other : group)
            if (other.at.pageNum != line.at.pageNum && sameHeight(line, other)) {
                running.push_back(line.at);
                break;
            }
}

// Lines of one number shape: each that stands at its height, the digits changing, on at least
// half of the document's pages (its own counted): a page number, or a footer that names the
// proceedings beside it.
void addNumberRunning(const std::vector<Candidate>& group, size_t pageCount,
                      std::vector<TextPosition>& running) {
    for (const Candidate& line : group) {
        std::vector<int32_t> pages{line.at.pageNum};
        bool changes = false;
        for (const Candidate& other : group) {
            if (other.at.pageNum == line.at.pageNum || !sameHeight(line, other))
                continue;
            changes = changes || other.text != line.text;
            if (std::find(pages.begin(), pages.end(), other.at.pageNum) == pages.end())
                pages.push_back(other.at.pageNum);
        }
        if (changes && 2 * pages.size() >= pageCount)
            running.push_back(line.at);
    }
}

bool inRunningZone(const ExtractRect& rect, double pageHeight) {
    return rect.yMax <= kRunningZone * pageHeight || rect.yMin >= (1.0 - kRunningZone) * pageHeight;
}

} // namespace

bool inHeaderBand(const ExtractRect& rect, double pageHeight) {
    constexpr double kHeaderBand = 0.08;
    return rect.yMin <= kHeaderBand * pageHeight;
}

std::u16string comparableText(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c >= u'A' && c <= u'Z')
            out += static_cast<char16_t>(c - u'A' + u'a');
        else if ((c >= u'a' && c <= u'z') || isAsciiDigit(c) || isIdeograph(c))
            out += c;
    }
    return out;
}

bool carriesIssueMark(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (i + 3 <= text.size() && comparableText(text.substr(i, 3)) == u"vol" &&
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

RunningLines::RunningLines(const std::vector<LayoutPage>& pages) {
    std::unordered_map<std::u16string, std::vector<Candidate>> byLetters;
    std::unordered_map<std::u16string, std::vector<Candidate>> byShape;
    for (const LayoutPage& page : pages) {
        const double height = page.oriHeight;
        if (!(height > 0.0))
            continue;
        for (const LayoutItem& item : page.items) {
            if (!item.isText() || !item.hasRect)
                continue;
            const TextPosition at{page.pageNum, item.id};
            if (inHeaderBand(item.rect, height)) {
                std::u16string text = comparableText(item.text);
                if (text.size() >= 4)
                    m_headers.push_back(
                        {page.pageNum, std::move(text), carriesIssueMark(item.text)});
            }
            if (!inRunningZone(item.rect, height))
                continue;
            const std::u16string text = romanAsDigit(item.text);
            const Candidate line{at, item.rect.yMin, height, item.text};
            std::u16string key = letterKey(text);
            if (!key.empty()) {
                byLetters[key].push_back(line);
                continue;
            }
            // A footer of a few letters and the page number stands in the margin band, where
            // no entry's last line ("pp. 1-9, 2020.") reaches.
            std::u16string shape = numberShape(text, inPageMarginBand(item.rect, height));
            if (!shape.empty())
                byShape[shape].push_back(line);
        }
    }
    for (const auto& group : byLetters)
        addLetterRunning(group.second, m_running);
    for (const auto& group : byShape)
        addNumberRunning(group.second, pages.size(), m_running);
    std::sort(m_running.begin(), m_running.end(), [](TextPosition a, TextPosition b) {
        return a.pageNum < b.pageNum || (a.pageNum == b.pageNum && a.id < b.id);
    });
}

bool RunningLines::contains(TextPosition at) const {
    return std::binary_search(
        m_running.begin(), m_running.end(), at, [](TextPosition a, TextPosition b) {
            return a.pageNum < b.pageNum || (a.pageNum == b.pageNum && a.id < b.id);
        });
}

RunningLines readRunningLines(CMarkup& layout) {
    std::vector<LayoutPage> pages;
    readLayoutPages(layout, pages, Glyphs::NoWords);
    return RunningLines(pages);
}

} // namespace EXTRACT_NS
