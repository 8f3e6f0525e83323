// Text tests of formula recognition: relation signs, equation numbers, captions, headings and
// citation marks.
#include "tables/formulatext.h"

#include "model/textutil.h"

#include <algorithm>

namespace {

// Gives -1 for a missing character, so that callers can compare positions as plain signed numbers.
int LastOf(const std::u16string& text, char16_t c) {
    const size_t at = text.rfind(c);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int FirstOf(const std::u16string& text, char16_t c) {
    const size_t at = text.find(c);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

// The last bracket pair of the first kind, or of the second when the first has none in order.
bool LastPair(const std::u16string& text, char16_t open1, char16_t close1, char16_t open2,
              char16_t close2, int& o, int& c) {
    o = LastOf(text, open1);
    c = LastOf(text, close1);
    // A missing closing bracket needs no test of its own: c is then -1 and lies below any valid o.
    // A text such as ")(" fails in the same way and goes on to the second kind.
    if (o == -1 || o > c) {
        o = LastOf(text, open2);
        c = LastOf(text, close2);
    }
    return !(o == -1 || o > c);
}

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsWideDigitToSeven(char16_t c) {
    return c >= u'１' && c <= u'７';
}

} // namespace

bool IsCjkChar(char16_t c) {
    return c >= 0x4E00 && c <= 0x9FA5;
}

bool HasCjkChar(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), IsCjkChar);
}

bool HasMoreCjkThan(const std::u16string& text, int n) {
    const std::u16string t = RemoveSpaces(text);
    return std::count_if(t.begin(), t.end(), IsCjkChar) > n;
}

bool IsAllCjk(const std::u16string& text) {
    const std::u16string t = RemoveSpaces(text);
    return std::all_of(t.begin(), t.end(), IsCjkChar);
}

bool EndsWithChar(const std::u16string& text, char16_t c) {
    const std::u16string t = RemoveSpaces(text);
    return !t.empty() && t.back() == c;
}

bool ContainsText(const std::u16string& text, const std::u16string& part) {
    // find would report an empty part at position 0, hence the separate test.
    return !part.empty() && text.find(part) != std::u16string::npos;
}

int GetRelationScore(const std::u16string& text) {
    // The stronger signs are looked for first, so a text with both kinds, such as "a<b=c", scores
    // 12.
    if (text.find_first_of(u"=＝≈∫") != std::u16string::npos)
        return 12;
    if (text.find_first_of(u"≤+<>≥＋＜＞∝≠→△∈") != std::u16string::npos)
        return 10;
    return -1;
}

bool EndsWithEquationNumber(const std::u16string& text) {
    const std::u16string t = RemoveSpaces(text);
    int o = 0;
    int c = 0;
    if (!LastPair(t, u'(', u')', u'（', u'）', o, c))
        return false;
    // The closing bracket must be the last character, with one to three characters inside. In
    // "x=1(12)" o is 3 and c is 6, which passes; "(1234)" has c = 5 above o + 4 = 4 and fails, and
    // "()" fails the last test.
    if (c != static_cast<int>(t.size()) - 1 || c > o + 4 || o + 1 >= c)
        return false;
    for (int i = o + 1; i < c; ++i) {
        const char16_t ch = t[static_cast<size_t>(i)];
        if (!IsAsciiDigit(ch) && !IsWideDigitToSeven(ch) && ch != u'a' && ch != u'b' && ch != u'c')
            return false;
    }
    return true;
}

bool IsCaptionStart(const std::u16string& text) {
    const std::u16string t = RemoveSpaces(text);
    // The length of t is checked before t[0] and t[1] are read, since stripping can leave less
    // than text held.
    if (text.size() <= 1 || t.size() <= 1 || (t[0] != u'图' && t[0] != u'表'))
        return false;
    return IsAsciiDigit(t[1]) || (t[1] >= u'１' && t[1] <= u'９');
}

bool IsReferencesHeading(const std::u16string& text) {
    const std::u16string t = RemoveSpaces(text);
    // The four characters looked for leave room for two more, such as a number in front. They need
    // not be adjacent, only in order of their first occurrences.
    if (t.empty() || t.size() > 6)
        return false;
    const int a = FirstOf(t, u'参');
    const int b = FirstOf(t, u'考');
    const int c = FirstOf(t, u'文');
    const int d = FirstOf(t, u'献');
    return a != -1 && b != -1 && c != -1 && d != -1 && a < b && b < c && c < d;
}

bool IsAppendixHeading(const std::u16string& text) {
    const std::u16string t = RemoveSpaces(text);
    if (t.size() < 2 || t.size() > 3)
        return false;
    const int a = FirstOf(t, u'附');
    // When the second character is missing, FirstOf gives -1, and no valid a is below that, so the
    // comparison also covers this case.
    return a != -1 && a < FirstOf(t, u'录');
}

bool HasCitationMark(const std::u16string& text) {
    int o = 0;
    int c = 0;
    // The full-width pair is tried first here, the reverse of EndsWithEquationNumber. At most four
    // characters may stand inside: "[1234]" has o = 0 and c = 5 and passes, while "[1,2]" fails in
    // the loop on its comma.
    if (!LastPair(text, u'［', u'］', u'[', u']', o, c) || c > o + 5)
        return false;
    for (int i = o + 1; i < c; ++i) {
        const char16_t ch = text[static_cast<size_t>(i)];
        if (!IsAsciiDigit(ch) && !IsWideDigitToSeven(ch))
            return false;
    }
    return true;
}
