#include "extract/mastheads.h"

#include "extract/textops.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace EXTRACT_NS {

namespace {

// A running head, or a masthead tested by its text, stands this near the top of its page ...
constexpr double kNearTop = 0.1;
// ... one over a journal's rule this near ...
constexpr double kOverRuleZone = 0.2;
// ... and the first page's largest line in this band, its top band, wherever it stands in it.
constexpr double kTopBand = 0.25;
// A journal's rule reaches across this share of the page's width.
constexpr double kRuleWidth = 0.5;

// The largest type of a line.
float largestSize(const LayoutItem& item) {
    float size = 0.0f;
    for (const LayoutWord& word : item.words)
        size = std::max(size, word.size);
    return size;
}

// The lines stacked with page.items[index]: the text lines next to it in the page's order in
// its size, each right above or below the one before (closer than half a line), top to bottom.
std::vector<size_t> stackedItems(const LayoutPage& page, size_t index) {
    const LayoutItem& item = page.items[index];
    const float size = item.firstSize();
    auto stacked = [&](const LayoutItem& other, const ExtractRect& near) {
        if (!other.isText() || !other.hasRect || std::fabs(other.firstSize() - size) > 0.1f)
            return false;
        const double gap = std::max(other.rect.yMin - near.yMax, near.yMin - other.rect.yMax);
        return gap <= 0.5 * (near.yMax - near.yMin);
    };
    std::vector<size_t> stack{index};
    for (size_t k = index; k > 0 && stacked(page.items[k - 1], page.items[k].rect); --k)
        stack.push_back(k - 1);
    for (size_t k = index + 1;
         k < page.items.size() && stacked(page.items[k], page.items[k - 1].rect); ++k)
        stack.push_back(k);
    std::stable_sort(stack.begin(), stack.end(), [&](size_t a, size_t b) {
        return page.items[a].rect.yMin < page.items[b].rect.yMin;
    });
    return stack;
}

// The words of a line as lines compare (comparableText), one-letter words left out; a
// letter-spaced line ("E X A M P L E S") is one word.
std::vector<std::u16string> comparableWords(std::u16string_view text) {
    if (isLetterSpaced(text))
        return {comparableText(text)};
    std::vector<std::u16string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && !isBlankUnit(text[end]))
            ++end;
        std::u16string word = comparableText(text.substr(start, end - start));
        if (word.size() >= 2)
            words.push_back(std::move(word));
        start = end + 1;
    }
    return words;
}

// The nearest rule across half the page or more under the line, at most `reach` below it.
const LayoutItem* ruleUnder(const LayoutPage& page, const ExtractRect& line, double reach) {
    const LayoutItem* nearest = nullptr;
    for (const LayoutItem& rule : page.items) {
        if (rule.kind != LayoutItem::Kind::Rule)
            continue;
        const double gap = rule.rect.yMin - line.yMax;
        const bool under = rule.rect.xMin <= line.xMax && rule.rect.xMax >= line.xMin;
        if (under && gap >= -1.0 && gap <= reach &&
            rule.rect.xMax - rule.rect.xMin >= kRuleWidth * page.oriWidth &&
            (nearest == nullptr || rule.rect.yMin < nearest->rect.yMin))
            nearest = &rule;
    }
    return nearest;
}

// The words of a text: its runs of letters (lower case) and of digits.
std::vector<std::u16string> lowerWords(std::u16string_view text) {
    std::vector<std::u16string> words;
    for (size_t i = 0; i < text.size();) {
        const bool digits = isAsciiDigit(text[i]);
        if (!digits && !isAsciiLetter(text[i])) {
            ++i;
            continue;
        }
        std::u16string word;
        for (; i < text.size() && (digits ? isAsciiDigit(text[i]) : isAsciiLetter(text[i])); ++i)
            word += text[i] >= u'A' && text[i] <= u'Z' ? char16_t(text[i] - u'A' + u'a') : text[i];
        words.push_back(std::move(word));
    }
    return words;
}

// "Volume 12, Number 3", "Vol. 12 No. 3": a journal's volume and number.
bool namesVolumeAndNumber(std::u16string_view text) {
    const std::vector<std::u16string> words = lowerWords(text);
    bool volume = false;
    bool number = false;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        if (!isAsciiDigit(words[i + 1][0]))
            continue;
        volume = volume || words[i] == u"vol" || words[i] == u"volume";
        number = number || words[i] == u"no" || words[i] == u"number" || words[i] == u"issue";
    }
    return volume && number;
}

// The text starts with the words of `name` (two letters or more in all) and carries the
// journal's volume or year: a citation line of the journal's name ("Examples Quarterly 12
// (2020) 101-118").
bool citesName(std::u16string_view text, std::u16string_view name) {
    const std::vector<std::u16string> nameWords = comparableWords(name);
    const std::vector<std::u16string> words = comparableWords(text);
    if (nameWords.empty() || words.size() <= nameWords.size() || !carriesIssueMark(text))
        return false;
    return std::equal(nameWords.begin(), nameWords.end(), words.begin());
}

// The line right under page.items[index] (closer than the line's height), set smaller, names
// the journal's volume and number, or cites the line's words with the volume or year: a
// masthead of the journal's name over its issue.
bool headsIssueLine(const LayoutPage& page, size_t index) {
    const LayoutItem& name = page.items[index];
    const double height = name.rect.yMax - name.rect.yMin;
    for (const LayoutItem& other : page.items) {
        if (&other == &name || !other.isText() || !other.hasRect)
            continue;
        const double gap = other.rect.yMin - name.rect.yMax;
        const bool under = other.rect.xMin < name.rect.xMax && name.rect.xMin < other.rect.xMax;
        if (under && gap >= -1.0 && gap <= height && largestSize(other) < largestSize(name) &&
            (namesVolumeAndNumber(other.text) || citesName(other.text, name.text)))
            return true;
    }
    return false;
}

// A title stands out from the page's body by this share of the body's size at least (an author
// line in 12 pt over a body in 10 pt does not).
constexpr float kTitleOverBody = 1.3f;

// The size most of the page's text is set in.
float bodySize(const LayoutPage& page) {
    std::vector<std::pair<float, size_t>> counts;
    for (const LayoutItem& item : page.items) {
        if (!item.isText())
            continue;
        for (const LayoutWord& word : item.words) {
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) {
                return std::fabs(c.first - word.size) < 0.1f;
            });
            if (it == counts.end())
                counts.emplace_back(word.size, word.text.size());
            else
                it->second += word.text.size();
        }
    }
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0.0f : most->first;
}

// A line under the rule is set as a title is, larger than the page's body by far or, larger
// than the body, as large as the line over the rule (`size`; a section's band over a title in
// its own size): what a journal's masthead or a magazine's band stands over. A title over its
// rule has only its authors and body under it.
bool titleUnder(const LayoutPage& page, const LayoutItem& rule, float size) {
    const float body = bodySize(page);
    return std::any_of(page.items.begin(), page.items.end(), [&](const LayoutItem& item) {
        if (!item.isText() || !item.hasRect || item.rect.yMin < rule.rect.yMax - 1.0)
            return false;
        const float largest = largestSize(item);
        return largest >= kTitleOverBody * body || (largest > body && largest >= size - 0.1f);
    });
}

} // namespace

Mastheads::Mastheads(const std::vector<LayoutPage>& pages) : m_pages(pages), m_running(pages) {
    if (pages.empty() || !(pages.front().oriHeight > 0.0f))
        return;
    const LayoutPage& first = pages.front();
    size_t largest = first.items.size();
    float size = 0.0f;
    for (size_t i = 0; i < first.items.size(); ++i) {
        const LayoutItem& item = first.items[i];
        if (item.isText() && item.hasRect && item.rect.yMin < kTopBand * first.oriHeight &&
            largestSize(item) > size) {
            largest = i;
            size = largestSize(item);
        }
    }
    if (largest == first.items.size())
        return;
    const double reach = kTopBand * first.oriHeight - first.items[largest].rect.yMax;
    if (repeatsInHeaders(first, largest, true) || headsRuledBlock(first, largest, reach) ||
        headsIssueLine(first, largest))
        m_firstPageMasthead = stackedItems(first, largest);
}

// The words of the line and of the lines stacked with it all stand in the header band of one
// other page (with needIssue, in a line there that carries the journal's volume or year).
bool Mastheads::repeatsInHeaders(const LayoutPage& page, size_t index, bool needIssue) const {
    std::vector<std::u16string> words;
    size_t letters = 0;
    for (size_t k : stackedItems(page, index)) {
        for (std::u16string& word : comparableWords(page.items[k].text)) {
            letters += word.size();
            words.push_back(std::move(word));
        }
    }
    if (letters < 4)
        return false;
    for (const HeaderLine& header : m_running.headers()) {
        if (header.pageNum == page.pageNum || (needIssue && !header.issue))
            continue;
        const bool all = std::all_of(words.begin(), words.end(), [&](const std::u16string& w) {
            return header.text.find(w) != std::u16string::npos;
        });
        if (all)
            return true;
    }
    return false;
}

// The line, with the lines stacked with it, heads a block that a journal's rule at most
// `reach` below closes: the lines between are set smaller, and the line carries the journal's
// volume or year, or (a title standing under the rule) the lines between do or the line's words
// stand in another page's header band (the journal's name). A title over a rule is none.
bool Mastheads::headsRuledBlock(const LayoutPage& page, size_t index, double reach) const {
    const std::vector<size_t> stack = stackedItems(page, index);
    const ExtractRect& bottom = page.items[stack.back()].rect;
    const LayoutItem* rule = ruleUnder(page, bottom, reach);
    if (rule == nullptr)
        return false;
    const float size = largestSize(page.items[index]);
    bool issue = false;
    bool issueUnder = false;
    for (size_t k = 0; k < page.items.size(); ++k) {
        const LayoutItem& other = page.items[k];
        if (!other.isText() || !other.hasRect)
            continue;
        if (std::find(stack.begin(), stack.end(), k) != stack.end()) {
            issue = issue || carriesIssueMark(other.text);
        } else if (other.rect.yMin >= bottom.yMax - 1.0 &&
                   other.rect.yMax <= rule->rect.yMin + 1.0) {
            if (largestSize(other) >= size)
                return false;
            issueUnder = issueUnder || carriesIssueMark(other.text);
        }
    }
    // A journal's name or a magazine's section stands over a title: a running head repeats the
    // title too, and a conference's band sets its name and year under the title.
    return issue ||
           ((issueUnder || repeatsInHeaders(page, index, false)) && titleUnder(page, *rule, size));
}

bool Mastheads::contains(const LayoutPage& page, size_t index) const {
    const LayoutItem& item = page.items[index];
    if (!item.hasRect || !(page.oriHeight > 0.0f))
        return false;
    // (A masthead found means the pages are there.)
    if (!m_firstPageMasthead.empty() && &page == &m_pages.front() &&
        std::find(m_firstPageMasthead.begin(), m_firstPageMasthead.end(), index) !=
            m_firstPageMasthead.end())
        return true;
    if (item.rect.yMin <= kNearTop * page.oriHeight) {
        // A running head, unless a line in its size stacked with it is none.
        const std::vector<size_t> stack = stackedItems(page, index);
        if (std::all_of(stack.begin(), stack.end(), [&](size_t k) {
                return m_running.contains({page.pageNum, page.items[k].id});
            }))
            return true;
        // In the header band or (the running heads carrying the journal's issue) a little below
        // it, as a first page sets its masthead lower than the running heads.
        if (repeatsInHeaders(page, index, !inHeaderBand(item.rect, page.oriHeight)))
            return true;
    }
    // Over a journal's rule near the top.
    return item.rect.yMax <= kOverRuleZone * page.oriHeight &&
           headsRuledBlock(page, index, std::max(6.0, item.rect.yMax - item.rect.yMin));
}

} // namespace EXTRACT_NS
