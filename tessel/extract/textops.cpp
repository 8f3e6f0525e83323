#include "extract/textops.h"

#include <algorithm>

#include "model/codepage.h"

#include <array>

namespace EXTRACT_NS {

namespace {

constexpr std::array<char16_t, 10> kChineseNumerals = {u'一', u'二', u'三', u'四', u'五',
                                                       u'六', u'七', u'八', u'九', u'十'};
constexpr std::array<char16_t, 4> kAuthorSeparators = {u',', 0xFF0C, u';', 0xFF1B};
constexpr size_t npos = std::u16string::npos;

// The index of the first separator of the first kind that occurs at all.
size_t findSeparator(const std::u16string& s) {
    for (char16_t sep : kAuthorSeparators) {
        const size_t at = s.find(sep);
        if (at != npos)
            return at;
    }
    return npos;
}

size_t findBlank(const std::u16string& s) {
    const size_t at = s.find(u' ');
    return at != npos ? at : s.find(char16_t(0x3000));
}

void appendAuthor(std::vector<TextItem>& authors, const TextItem& line, std::u16string_view name) {
    TextItem author;
    author.text.assign(name); // a piece of the line is always shorter than the line
    author.rects = line.rects;
    authors.push_back(std::move(author));
}

void cutAtSeparators(std::vector<TextItem>& authors, TextItem& line, std::u16string s, size_t sep) {
    for (;;) {
        appendAuthor(authors, line, std::u16string_view(s).substr(0, sep));
        s.erase(0, sep + 1);
        sep = findSeparator(s);
        if (sep == npos || sep == 0) {
            line.text.assign(s);
            return;
        }
    }
}

// A one-character piece (a family name printed apart from the given name) is joined to the
// next piece.
void cutAtBlanks(std::vector<TextItem>& authors, TextItem& line, std::u16string s) {
    std::u16string token;
    for (;;) {
        size_t i = 0;
        while (i < s.size() && !isBlankUnit(s[i]))
            token += s[i++];
        if (i == 0 || i == s.size()) {
            s.clear();
        } else {
            size_t rest = i;
            while (rest < s.size() && isBlankUnit(s[rest]))
                ++rest;
            s.erase(0, rest);
        }
        if (token.size() >= 2 && !s.empty()) {
            appendAuthor(authors, line, token);
            token.clear();
            continue;
        }
        line.text.assign(token);
        if (s.empty())
            return;
    }
}

} // namespace

bool isLatinLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xFF21 && c <= 0xFF3A) ||
           (c >= 0xFF41 && c <= 0xFF5A);
}

bool isCodeChar(char16_t c) {
    return isLatinLetter(c) || isDigitChar(c) || c == u':' || c == 0xFF1A ||
           (c >= u'-' && c <= u'/') || (c >= 0xFF0D && c <= 0xFF0F);
}

int chineseNumeralValue(char16_t c) {
    for (size_t i = 0; i < kChineseNumerals.size(); ++i)
        if (kChineseNumerals[i] == c)
            return static_cast<int>(i) + 1;
    return 0;
}

int chineseNumber(std::u16string_view text) {
    const size_t ten = text.find(u'十');
    if (ten == std::u16string_view::npos)
        return text.size() == 1 && chineseNumeralValue(text[0]) < 10 ? chineseNumeralValue(text[0])
                                                                     : 0;
    if (ten > 1 || text.size() > ten + 2)
        return 0;
    auto digit = [](char16_t c) {
        const int value = chineseNumeralValue(c);
        return value < 10 ? value : 0;
    };
    const int tens = ten == 0 ? 1 : digit(text[0]);
    const int units = text.size() == ten + 2 ? digit(text[ten + 1]) : 0;
    if (tens == 0 || (text.size() == ten + 2 && units == 0))
        return 0;
    return 10 * tens + units;
}

void splitAuthorLine(std::vector<TextItem>& authors, TextItem& line, int32_t& state) {
    std::u16string s = line.text.str();
    const bool chinese = !s.empty() && isIdeograph(s[0]);
    size_t sep = findSeparator(s);
    size_t blank = findBlank(s);
    if (!chinese) {
        // "Zhang san": a blank before a lower-case letter splits one name, not two.
        if (blank != npos && blank >= 1 && blank + 1 < s.size() &&
            isLowercaseLetter(s[blank + 1])) {
            s.erase(blank, 1);
            sep = findSeparator(s);
            blank = findBlank(s);
        }
        if (blank == npos) {
            // The name may go on in the next line; the caller appends it to this one.
            s += u' ';
            line.text.assign(s);
            state = 1;
            return;
        }
    }
    state = 1;
    if (sep != npos && sep > 0) {
        cutAtSeparators(authors, line, s, sep);
    } else if (sep == 0 || (sep == npos && chinese && blank != npos && blank > 0)) {
        cutAtBlanks(authors, line, s);
    } else {
        authors.push_back(line);
        line.clear();
        state = 2;
    }
}

bool isChapterNumberHead(std::u16string_view text) {
    if (text.empty() || !(isDigitChar(text[0]) || chineseNumeralValue(text[0])))
        return false;
    int count = 1;
    size_t i = 1;
    bool result = true;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (isBlankUnit(c) || c == u'、' || (isIdeograph(c) && isAsciiDigit(text[i - 1])))
            break;
        if (c == u'.' || count + 1 > 2) {
            result = false;
            break;
        }
        ++count;
        if (!(isDigitChar(c) || chineseNumeralValue(c)))
            return false;
        ++i;
    }
    return result && i + 1 < text.size();
}

bool isNextHeadingNumber(std::u16string_view next, std::u16string_view previous, int32_t count) {
    if (count <= 2)
        return true;
    if (next.empty() || previous.empty())
        return false;
    if (const int value = chineseNumeralValue(previous[0]))
        return chineseNumeralValue(next[0]) == value + 1;
    if (next[0] == previous[0] + 1)
        return true;
    return next.size() >= 2 && previous.size() >= 2 && next[0] == previous[0] &&
           next[1] == previous[1] + 1;
}

namespace {

// Chinese and Japanese script, their punctuation and the full-width forms: text set without
// blanks between words.
bool isWideScript(char16_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

} // namespace

bool blankAtLineJoin(std::u16string_view before, std::u16string_view after) {
    if (before.empty() || after.empty())
        return false;
    const char16_t last = before.back();
    const char16_t first = after.front();
    if (isBlankUnit(last) || isBlankUnit(first) || isWideScript(last) || isWideScript(first))
        return false;
    if (last == u'-' || last == 0x2010 || last == u'/')
        return false;
    return first != 0x2014 && first != 0x2015 && first != 0x2212;
}

namespace {

std::u16string_view lastToken(std::u16string_view text) {
    size_t start = text.size();
    while (start > 0 && !isBlankUnit(text[start - 1]))
        --start;
    return text.substr(start);
}

std::u16string_view firstToken(std::u16string_view text) {
    size_t end = 0;
    while (end < text.size() && !isBlankUnit(text[end]))
        ++end;
    return text.substr(0, end);
}

bool startsWith(std::u16string_view text, std::u16string_view head) {
    if (text.size() < head.size())
        return false;
    for (size_t i = 0; i < head.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != head[i])
            return false;
    }
    return true;
}

// A DOI's registrant prefix: "10." and four or more digits, then '/'.
bool holdsDoiPrefix(std::u16string_view token) {
    for (size_t at = token.find(u"10."); at != std::u16string_view::npos;
         at = token.find(u"10.", at + 1)) {
        size_t i = at + 3;
        while (i < token.size() && isAsciiDigit(token[i]))
            ++i;
        if (i - (at + 3) >= 4 && i < token.size() && token[i] == u'/')
            return true;
    }
    return false;
}

// "http:" or "https:" (with one slash at most after it) ends the token: a link broken right
// after its scheme.
bool endsWithScheme(std::u16string_view token) {
    while (!token.empty() && token.back() == u'/')
        token.remove_suffix(1);
    for (std::u16string_view scheme : {u"http:", u"https:"})
        if (token.size() >= scheme.size() &&
            startsWith(token.substr(token.size() - scheme.size()), scheme))
            return true;
    return false;
}

// A link or DOI still going on at the end of the token: it does not end with a comma or a
// semicolon, which close it.
bool isOpenLink(std::u16string_view token) {
    if (token.empty() || token.back() == u',' || token.back() == u';')
        return false;
    return token.find(u"://") != std::u16string_view::npos || startsWith(token, u"www.") ||
           startsWith(token, u"doi:") || holdsDoiPrefix(token) || endsWithScheme(token);
}

bool isLinkChar(char16_t c) {
    return isCodeChar(c) ||
           std::u16string_view(u"_~%?=&#+@!$*()").find(c) != std::u16string_view::npos;
}

// A link in a Chinese line stands between the line's own text without a blank
// ("．https:", "//www.example.cn/a.html，2020．"): the part of a token after its last unit
// beyond ASCII, and the part before its first one.
std::u16string_view afterLastWide(std::u16string_view token) {
    size_t start = token.size();
    while (start > 0 && token[start - 1] < 0x80)
        --start;
    return token.substr(start);
}

std::u16string_view beforeFirstWide(std::u16string_view token) {
    size_t end = 0;
    while (end < token.size() && token[end] < 0x80)
        ++end;
    return token.substr(0, end);
}

// The rest of a link broken at a line end: link characters only, and no capitalised word
// ("Accessed", "Retrieved") that starts the entry's next part, unless the link broke after an
// underscore, where it cannot end ("wiki/Gutenberg_" + "Bible").
bool continuesLink(std::u16string_view link, std::u16string_view token) {
    if (token.empty() || !std::all_of(token.begin(), token.end(), isLinkChar))
        return false;
    if (link.back() == u'_')
        return true;
    const bool capitalised =
        token.size() >= 2 && token[0] >= u'A' && token[0] <= u'Z' &&
        std::all_of(token.begin() + 1, token.end(), [](char16_t c) {
            return (c >= u'a' && c <= u'z') || c == u',' || c == u'.' || c == u':';
        });
    return !capitalised;
}

// Opening quotes and brackets that may stand before a word.
bool isOpeningMark(char16_t c) {
    return std::u16string_view(u"\"'([{\u2018\u201C\u201E\u00AB\u2039").find(c) !=
           std::u16string_view::npos;
}

// The word before a hyphen at the line end, without the quote or bracket that opens it.
std::u16string_view brokenWordHead(std::u16string_view before) {
    std::u16string_view word = lastToken(before.substr(0, before.size() - 1));
    while (!word.empty() && isOpeningMark(word.front()))
        word.remove_prefix(1);
    return word;
}

// "Interna-" + "tional", "“Prepara-" + "tion": a hyphen after a lower-case letter ends a word
// of no other hyphen.
bool endsWithBrokenWord(std::u16string_view before, std::u16string_view after) {
    if (before.size() < 3 || after.empty() || !(after[0] >= u'a' && after[0] <= u'z'))
        return false;
    if (before.back() != u'-' && before.back() != 0x2010)
        return false;
    const std::u16string_view word = brokenWordHead(before);
    if (word.empty() || !(word.back() >= u'a' && word.back() <= u'z') || isOpenLink(word))
        return false;
    return std::all_of(word.begin(), word.end(), isLatinLetter);
}

std::u16string lowerLetters(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text)
        out += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return out;
}

// The letters that start `text`.
std::u16string_view leadingLetters(std::u16string_view text) {
    size_t n = 0;
    while (n < text.size() && isLatinLetter(text[n]))
        ++n;
    return text.substr(0, n);
}

} // namespace

void HyphenEvidence::addLine(std::u16string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && !isBlankUnit(text[end]))
            ++end;
        std::u16string_view token = text.substr(start, end - start);
        start = end + 1;
        while (!token.empty() && !isLatinLetter(token.front()))
            token.remove_prefix(1);
        const std::u16string_view head = leadingLetters(token);
        if (head.empty())
            continue;
        const bool hyphen = head.size() < token.size() &&
                            (token[head.size()] == u'-' || token[head.size()] == 0x2010);
        if (!hyphen)
            m_words.insert(lowerLetters(head));
        else if (head.size() + 1 < token.size() && isLatinLetter(token[head.size() + 1]))
            m_compoundHeads.insert(lowerLetters(head)); // "object-oriented" within a line
    }
}

bool HyphenEvidence::keepsHyphen(std::u16string_view head, std::u16string_view rest) const {
    const std::u16string joined = lowerLetters(head) + lowerLetters(leadingLetters(rest));
    return m_words.count(joined) == 0 && m_compoundHeads.count(lowerLetters(head)) != 0;
}

bool joinsInsideLink(std::u16string_view before, std::u16string_view after) {
    const std::u16string_view link = afterLastWide(lastToken(before));
    return isOpenLink(link) && continuesLink(link, beforeFirstWide(firstToken(after)));
}

std::u16string joinLines(std::u16string_view before, std::u16string_view after,
                         const HyphenEvidence* evidence) {
    std::u16string joined(before);
    if (endsWithBrokenWord(before, after)) {
        if (evidence == nullptr || !evidence->keepsHyphen(brokenWordHead(before), after))
            joined.pop_back();
    } else if (blankAtLineJoin(before, after) && !joinsInsideLink(before, after)) {
        joined += u' ';
    }
    joined += after;
    return joined;
}

bool isLetterSpaced(std::u16string_view text) {
    size_t tokens = 0;
    size_t run = 0;
    for (const char16_t c : text) {
        if (!isBlankUnit(c)) {
            if (++run > 1)
                return false;
            continue;
        }
        tokens += run;
        run = 0;
    }
    return tokens + run >= 2;
}

bool inPageMarginBand(const ExtractRect& rect, double pageHeight) {
    constexpr double kBand = 0.08;
    if (!(pageHeight > 0.0))
        return false;
    return rect.yMax <= kBand * pageHeight || rect.yMin >= (1.0 - kBand) * pageHeight;
}

std::u16string multiByteToWide(std::string narrow) {
    return Utf8ToUtf16(narrow);
}

} // namespace EXTRACT_NS
