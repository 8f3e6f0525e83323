// Page header limits: where each page's running head ends, so that its rule is never taken for
// the top of a table. The first page is judged from its title, later pages from the rules near
// the first page's limit, and repeated top phrases move fallback limits below the running text.
#include "tables/tabledetector.h"

#include "layout/boundedsort.h"
#include "model/pdfword.h"
#include "model/textutil.h"

#include <algorithm>
#include <cmath>

namespace {

// Works out one y limit per working page, stored in page order. The first page comes first because
// its limit is the reference that later pages use to choose which rules to consider. A page that
// gives no evidence of its own takes the top of its content box, so those boxes must be computed
// beforehand. Once all pages have a limit, the topmost phrases are compared across pages, and a
// fallback limit whose phrase repeats moves to that phrase's bottom.
std::vector<CPDFWord*> AllWords(const TablePage& page) {
    std::vector<CPDFWord*> words;
    for (const auto& list : page.wordLists)
        for (CPDFWord* w : list)
            if (w != nullptr)
                words.push_back(w);
    return words;
}

double LargestBottom(const std::vector<CPDFWord*>& words, double floor) {
    // The floor applies per word, so an empty list gives 0 whatever the floor is;
    // FirstPageHeaderLimit reads 0 as no words.
    double maxY = 0.0;
    for (const CPDFWord* w : words)
        maxY = std::max(maxY, std::max(floor, w->rect.y2));
    return maxY;
}

// The margin below the first page's limit within which a later page's rules count.
double RuleMargin(double ref, double height) {
    // The nearer the reference is to the top, the wider the margin. At height 800 a reference of
    // 32 gives 56, one of 60 gives 16, and from 112 down there is none.
    const double ratio = ref / height;
    if (ratio < 0.05)
        return 0.07 * height;
    if (ratio < 0.1)
        return 0.02 * height;
    if (ratio < 0.13)
        return 0.015 * height;
    if (ratio < 0.14)
        return 0.005 * height;
    return 0.0;
}

// The largest type of the upper part of the page, below the running head, and the top of the
// highest word set in it. A single character counts only in very large type (a drop capital
// or a journal's logo letter is no title).
double FindTitle(const std::vector<CPDFWord*>& words, double headerBottom, double bottom,
                 double& titleTop) {
    double maxSize = 0.0;
    for (const CPDFWord* w : words) {
        const size_t length = w->m_text.size();
        const double s = w->font.size;
        if (!(w->rect.y2 > headerBottom && w->rect.y2 < bottom &&
              (length > 1 || (length == 1 && s > 36.0))))
            continue;
        // Has to come before maxSize is raised below, or a larger word would never be noticed.
        // Sizes 10 at y 40, 18 at 120 and 18 at 100 end with size 18 and top 100. When no word
        // qualifies titleTop keeps the caller's value.
        if (s > maxSize)
            titleTop = w->rect.y1;
        else if (maxSize - s < 0.001)
            titleTop = std::min(titleTop, w->rect.y1);
        maxSize = std::max(maxSize, s);
    }
    return maxSize;
}

} // namespace

double CTableDetector::FallbackLimit(int32_t pageNumber) const {
    for (const PageContentBox& box : contentBoxes)
        if (box.pageNumber == pageNumber)
            return box.box.y1;
    // A page without a content box gets a limit below any real coordinate.
    return kTableMaxF;
}

void CTableDetector::GetRulesAbove(const std::vector<CPDFRect>& rules, double limit,
                                   std::vector<CPDFRect>& out) {
    out.clear();
    // The input order is kept. FirstPageHeaderLimit takes the front as the highest rule and the
    // back as the lowest, so it needs the page's rules sorted from top to bottom.
    for (const CPDFRect& r : rules)
        if (r.y1 < limit)
            out.push_back(r);
}

void CTableDetector::GetPhrasesAbove(const std::vector<CPDFWord*>& words, double limit,
                                     PhraseList& out) {
    std::vector<CPDFWord*> above;
    for (CPDFWord* w : words)
        if (w != nullptr && w->rect.y2 < limit)
            above.push_back(w);
    BuildPhrases(above, out, true);
}

std::unique_ptr<CPDFWord> CTableDetector::GetTopPhrase(int pagePosition) const {
    const TablePage& page = workPages[static_cast<size_t>(pagePosition - 1)];
    PhraseList phrases;
    PhrasesInBand(0.0, 0.15 * page.height, page.wordLists, phrases, false);
    std::unique_ptr<CPDFWord> top;
    // The chosen phrase is moved out of the list and the others are destroyed with it; the result
    // is null when the band holds no phrase.
    for (auto& phrase : phrases)
        if (top == nullptr || phrase->rect.y1 < top->rect.y1)
            top = std::move(phrase);
    return top;
}

void CTableDetector::FindHeaderLimits() {
    headerLimits.clear();
    if (workPages.empty())
        return;
    std::vector<TopPhrase> tops;
    // Must precede the loop: PageHeaderLimit reads the front entry of headerLimits.
    FirstPageHeaderLimit();
    // Marked as no fallback, so the first page's limit is never moved by the comparison below.
    if (auto phrase = GetTopPhrase(1))
        tops.push_back(TopPhrase{std::move(phrase), 0, false});
    for (size_t i = 1; i < workPages.size(); ++i) {
        bool fallback = false;
        PageHeaderLimit(static_cast<int>(i), fallback);
        if (auto phrase = GetTopPhrase(static_cast<int>(i) + 1))
            tops.push_back(TopPhrase{std::move(phrase), i, fallback});
    }
    const size_t n = tops.size();
    // A separate loop, since the decision for one phrase looks at the phrases after it. Pages
    // without a top phrase have no entry in tops, hence pageIndex rather than k to find the limit.
    for (size_t k = 0; k < n; ++k)
        if (MovesBelowTopPhrase(tops, k, n))
            headerLimits[tops[k].pageIndex].y = tops[k].phrase->rect.y2;
}

bool CTableDetector::MovesBelowTopPhrase(std::vector<TopPhrase>& tops, size_t k, size_t n) {
    if (k >= n || k >= tops.size() || !tops[k].fallback)
        return false;
    const auto text = [&](size_t i) { return tops[i].phrase->m_text; };
    if (n == 2) {
        if (k != 1)
            return false;
        PhraseList single;
        // The tests take an owning list, so the phrase is lent to it and moved back before text(1)
        // reads it again.
        single.push_back(std::move(tops[1].phrase));
        const bool runningHead = IsRunningHeader(single) && !IsCaptionLines(single);
        tops[1].phrase = std::move(single.front());
        return runningHead || IsSimilarText(text(0), text(1));
    }
    // The first phrase plays no part here: phrases 1 and 2 are compared with each other and the
    // answer is the same for both.
    if (n == 3)
        return k >= 1 && IsSimilarText(text(1), text(2));
    if (n < 4 || k + 1 >= n)
        return false;
    const std::u16string own = RemoveSpaces(text(k));
    // Compares with the phrase two further on, so heads that alternate between two texts still
    // match. Near the end it looks back instead: with n = 6, k = 3 uses 5 and k = 4 uses 2. The
    // last phrase has already been refused, so k - 2 cannot go below zero.
    const std::u16string partner = RemoveSpaces(text(k + 2 < n ? k + 2 : k - 2));
    return IsSimilarText(own, partner) || IsSimilarText(RemoveSpaces(text(k + 1)), own);
}

void CTableDetector::FirstPageHeaderLimit() {
    const TablePage& page = workPages.front();
    const double H = page.height;
    double headerBottom = 0.0;
    std::vector<CPDFRect> rules;
    GetRulesAbove(page.hLines, 0.15 * H, rules);
    if (!rules.empty() && !page.wordLists.empty()) {
        PhraseList phrases;
        // When the words down to just below the first rule read as a running head, that rule
        // becomes the upper bound for the title search, so large type in the head is not taken for
        // the title.
        GetPhrasesAbove(page.wordLists.front(), rules.front().y1 + 4.0, phrases);
        if (IsRunningHeader(phrases))
            headerBottom = rules.front().y1;
    }
    double limit = FallbackLimit(page.pageNumber);
    const std::vector<CPDFWord*> words = AllWords(page);
    double titleTop = kTableMaxF;
    const double maxSize = FindTitle(words, headerBottom, 0.35 * H, titleTop);
    // No title in large type: nothing tells where the head ends.
    if (!page.wordLists.empty() && maxSize > 11.83) {
        std::vector<CPDFRect> above;
        GetRulesAbove(page.hLines, titleTop, above);
        std::vector<CPDFWord*> head;
        if (!above.empty()) {
            const double L = above.back().y1;
            // With a single rule, or two less than 2.5 apart, words the lowest rule cuts through
            // belong to the head too; otherwise only words wholly above it do.
            const bool crossingCounts =
                above.size() == 1 || (above.size() == 2 && above[1].y1 - above[0].y1 < 2.5);
            for (CPDFWord* w : words)
                if (w->rect.y2 < L || (crossingCounts && w->rect.y1 < L && L <= w->rect.y2))
                    head.push_back(w);
            const double maxY = LargestBottom(head, 0.0);
            double ruleTop = kTableMaxF;
            // Climbs from the lowest rule for as long as no text stands between neighbours,
            // leaving ruleTop at the highest rule of that stack. Rules at 50 and 52 with nothing
            // between give 50; with text between the lowest two, or with one rule only, ruleTop
            // keeps its start value.
            for (size_t i = above.size() - 1; i >= 1; --i) {
                PhraseList between;
                if (PhrasesInBand(above[i - 1].y1, above[i].y1, page.wordLists, between, true))
                    break;
                ruleTop = above[i - 1].y1;
            }
            // With neither head words nor a stack of rules the fallback stands. Otherwise the
            // higher of the two bounds wins: a stack topped at 50 and words ending at 47 give 47.
            if (!(head.empty() && Mirelo_DoubleCompare(ruleTop, kTableMaxF, 0.001)))
                limit = Mirelo_DoubleCompare(maxY, 0.0, 0.001) ? ruleTop : std::min(ruleTop, maxY);
        } else {
            for (CPDFWord* w : words)
                if (w->rect.y2 < titleTop)
                    head.push_back(w);
            const double maxY = LargestBottom(head, 0.0);
            PhraseList phrases;
            // Without a rule the words above the title count as a head if they read like one, or
            // if the title starts more than 19 below them: words ending at 60 and a title at 85
            // set the limit to 60.
            if ((BuildPhrases(head, phrases, true) && IsRunningHeader(phrases)) ||
                (!head.empty() && titleTop > maxY + 19.0))
                limit = maxY;
        }
    }
    // Reached on every path, so the first page always has its entry.
    headerLimits.push_back(HeaderLimit{limit, page.pageNumber});
}

void CTableDetector::PageHeaderLimit(int pageIndex, bool& fallback) {
    const TablePage& page = workPages[static_cast<size_t>(pageIndex)];
    const double ref = headerLimits.front().y;
    const double margin = RuleMargin(ref, page.height);
    fallback = false;
    std::vector<CPDFRect> rules;
    for (const CPDFRect& r : page.hLines)
        if (r.y1 <= ref + margin)
            rules.push_back(r);
    BoundedSort(rules, [](const CPDFRect& a, const CPDFRect& b) { return a.y1 < b.y1; });
    double limit = FallbackLimit(page.pageNumber);
    PhraseList phrases;
    if (!rules.empty()) {
        const double top = rules.front().y1;
        std::vector<CPDFWord*> head;
        for (CPDFWord* w : AllWords(page))
            if (w->rect.y2 <= top || (w->rect.y1 < top && top <= w->rect.y2))
                head.push_back(w);
        // Here the floor is the top rule, so the head never ends above it: with the rule at 60,
        // words ending at 55 give 60 and words ending at 62 give 62.
        const double maxY = LargestBottom(head, top);
        // A rule under a table caption is the table's, not the head's.
        BuildPhrases(head, phrases, true);
        SortByTop(phrases);
        if (!phrases.empty() && !IsCaptionLines(phrases)) {
            double ruleBottom = 0.0;
            // Takes in further rules below the first while no text lies between them and the next
            // is less than 6.3 below maxY. With maxY 60 and rules at 60, 62 and 70 the walk
            // accepts 62 and stops at 70, so the limit is 62.
            for (size_t i = 0; i + 1 < rules.size(); ++i) {
                PhraseList between;
                if (PhrasesInBand(rules[i].y1, rules[i + 1].y1, page.wordLists, between, true) ||
                    !(rules[i + 1].y1 < maxY + 6.3))
                    break;
                ruleBottom = std::max(ruleBottom, rules[i + 1].y1);
            }
            headerLimits.push_back(HeaderLimit{std::max(maxY, ruleBottom), page.pageNumber});
            return;
        }
    }
    // Reached when no rule is near, no phrase stands above it, or those phrases are a caption. The
    // flag is what lets MovesBelowTopPhrase reconsider this limit.
    fallback = true;
    headerLimits.push_back(HeaderLimit{limit, page.pageNumber});
}
