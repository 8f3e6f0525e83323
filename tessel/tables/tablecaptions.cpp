// Text tests of table recognition: caption cues (Chinese, English, continued tables), running
// heads, repeated running text, first-page front matter and uniform type.
#include "tables/tabledetector.h"

#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The text without its spaces, cut after seven characters: all that the caption cues look at
// (the counts they compare stay below that, but for "exactly four"), short enough to stay out
// of the heap. Every phrase of a page is tested.
std::u16string CaptionHead(const std::u16string& text) {
    return RemoveSpaces(text, 7);
}

bool StartsWithNoCase(const std::u16string& text, const std::u16string& cue) {
    return text.size() >= cue.size() && WStringEqualNoCase(text.substr(0, cue.size()), cue, true);
}

bool Contains(const std::u16string& text, const std::u16string& cue) {
    return text.find(cue) != std::u16string::npos;
}

// A digit followed by year, volume or issue, or a volume or number mark followed by a digit.
bool HasIssueMark(const std::u16string& text) {
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        for (const char16_t mark : {u'年', u'卷', u'期'})
            if (Contains(text, std::u16string{d, mark}))
                return true;
        if (Contains(text, u"VOL." + std::u16string(1, d)) ||
            Contains(text, u"NO." + std::u16string(1, d)))
            return true;
    }
    return false;
}

} // namespace

bool CTableDetector::IsCaptionNumeral(char16_t c) {
    static const std::u16string kNumerals = u"一二三四五六七八九十ⅠⅡⅢⅣⅤⅥⅦⅧⅨ１２３４５６７８９";
    return (c >= u'0' && c <= u'9') || kNumerals.find(c) != std::u16string::npos;
}

bool CTableDetector::IsChineseTableCaption(const std::u16string& text) {
    const std::u16string t = CaptionHead(text);
    const size_t n = t.size();
    if (n >= 2) {
        if (t[0] == u'表' && IsCaptionNumeral(t[1]))
            return true;
        if ((t[0] == u'续' || t[0] == u'附') && t[1] == u'表')
            return true;
    }
    if (n == 4 && WStringEqualNoCase(t, u"(续表)", true))
        return true;
    // "(续表3" is a whole cue of four characters, so the numbered form starts at four.
    return n >= 4 && StartsWithNoCase(t, u"(续表") && IsCaptionNumeral(t[3]);
}

bool CTableDetector::IsEnglishTableCaption(const std::u16string& text) {
    const std::u16string t = CaptionHead(text);
    const size_t n = t.size();
    if (n >= 4 && (StartsWithNoCase(t, u"Fig") || StartsWithNoCase(t, u"Tab")) &&
        IsCaptionNumeral(t[3]))
        return true;
    if (n >= 5 && StartsWithNoCase(t, u"Tab.") && IsCaptionNumeral(t[4]))
        return true;
    if (n >= 6 && StartsWithNoCase(t, u"Table") && IsCaptionNumeral(t[5]))
        return true;
    return n >= 7 && StartsWithNoCase(t, u"Table.") && IsCaptionNumeral(t[6]);
}

bool CTableDetector::IsRunningHeader(const PhraseList& phrases) {
    if (phrases.empty() || phrases.size() >= 10)
        return false;
    for (const auto& phrase : phrases) {
        if (phrase == nullptr)
            continue;
        const std::u16string t = ToUpperAscii(RemoveSpaces(FullWidthToHalfWidth(phrase->m_text)));
        if (HasIssueMark(t))
            return true;
        for (const char16_t* cue : {u"专稿", u"专访", u"论坛", u"学报", u"ISSN"})
            if (Contains(t, cue))
                return true;
    }
    return false;
}

bool CTableDetector::IsSimilarText(const std::u16string& a, const std::u16string& b) {
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    const bool aShorter = a.size() <= b.size();
    const std::u16string& shorter = aShorter ? a : b;
    const std::u16string& longer = aShorter ? b : a;
    const int s = static_cast<int>(shorter.size());
    const int l = static_cast<int>(longer.size());
    if (l / s > 2)
        return false;
    if (s >= 4)
        return 2 * EditDistance(a, b) <= l;
    int count = 0;
    for (const char16_t c : shorter)
        if (longer.find(c) != std::u16string::npos)
            ++count;
    return 2 * count >= s;
}

int CTableDetector::EditDistance(const std::u16string& a, const std::u16string& b) {
    // Two rows of the Levenshtein table are enough for the distance.
    std::vector<int> previous(b.size() + 1);
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int substitute = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, substitute});
        }
        previous.swap(row);
    }
    return previous[b.size()];
}

bool CTableDetector::IsFirstPageFrontMatter(int32_t pageNumber,
                                            const std::vector<CPDFWord*>& words) {
    if (pageNumber != 1)
        return false;
    PhraseList lines;
    BuildPhrases(words, lines, false);
    bool abstract = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::u16string t = RemoveSpaces(lines[k]->m_text);
        const size_t n = t.size();
        if (n >= 2 && !abstract)
            abstract = Contains(t.substr(0, std::min<size_t>(n, 4)), u"摘要");
        if (n >= 8 && !abstract)
            abstract = StartsWithNoCase(t, u"Abstract");
        if (k == 0 && n >= 4) {
            const std::u16string head = t.substr(0, std::min<size_t>(n, 6));
            if (Contains(head, u"参考文献") || Contains(head, u"收稿日期"))
                return true;
        }
    }
    return abstract;
}

bool CTableDetector::HasUniformFontSize(const PhraseList& phrases) {
    double largest = 0.0;
    double smallest = kTableMaxF;
    size_t largeChars = 0;
    for (const auto& phrase : phrases) {
        const double size = phrase->font.size;
        largest = std::max(largest, size);
        smallest = std::min(smallest, size);
        if (size > 11.958)
            largeChars += phrase->m_text.size();
    }
    return !(largest - smallest > 2.8 && largeChars >= 7);
}
