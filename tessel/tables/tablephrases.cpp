// Rule groups and phrases: the words of a text line (or of a piece of one, split at wide gaps)
// joined into one CPDFWord, and the phrases that lie between two lines or in a band.
#include "tables/tabledetector.h"

#include "layout/boundedsort.h"
#include "model/pdfword.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Turns loose words into phrases, each a new CPDFWord with the joined text and the common box.
// PhrasesBetweenLines and PhrasesInBand choose words by position and pass them to BuildPhrases,
// which fills a pool. NextPhraseWords then takes one run after another out of that pool, and
// MergeWordsToPhrase joins each run. Every call on a filled pool removes at least its front
// element, so the loop ends. NextRuleGroup drains a pool of rules in the same way. The pools only
// borrow their words, while a PhraseList owns its phrases.
bool OverlapsVertically(const CPDFRect& box, const CPDFRect& w) {
    // The lower edge of the box is exclusive: for a box from 100 to 112, a word from 112 to 124
    // does not overlap.
    return (box.y1 <= w.y1 && w.y1 < box.y2) || (box.y1 <= w.y2 && w.y2 < box.y2) ||
           (w.y1 <= box.y1 && w.y2 >= box.y2) || (box.y1 <= w.y1 && w.y2 <= box.y2);
}

// How far w stands off the box horizontally (0 when they overlap).
double HorizontalGap(const CPDFRect& box, const CPDFRect& w) {
    const double right = box.x2 - w.x1;
    // A negative value means that w starts right of the box: with box.x2 at 90 and w.x1 at 96 the
    // gap is 6.
    if (right < 0)
        return -right;
    const double left = box.x1 - w.x2;
    return left > 0 ? left : 0.0;
}

} // namespace

bool CTableDetector::NextRuleGroup(std::vector<CPDFRect>& pool, std::vector<CPDFRect>& out) {
    out.clear();
    if (pool.empty())
        return false;
    const CPDFRect first = pool.front();
    std::vector<CPDFRect> group{first};
    std::vector<CPDFRect> rest;
    for (size_t i = 1; i < pool.size(); ++i) {
        const CPDFRect& r = pool[i];
        // Each rule is compared with the first one, not with the last that joined, so small shifts
        // cannot add up. Left edges at 50, 51.5 and 53 put the first two in a group, and 53 waits
        // for a later call.
        const bool joins = std::fabs(first.x1 - r.x1) < 2.1 && std::fabs(first.x2 - r.x2) < 13.0;
        (joins ? group : rest).push_back(r);
    }
    pool.swap(rest);
    double minX1 = kTableMaxF;
    double maxX2 = 0.0;
    for (const CPDFRect& r : group) {
        minX1 = std::min(minX1, r.x1);
        maxX2 = std::max(maxX2, r.x2);
    }
    // Each r is a copy that gets the group's widest left and right edges; its height and position
    // on the page stay.
    for (CPDFRect r : group) {
        r.x1 = minX1;
        r.x2 = maxX2;
        out.push_back(r);
    }
    return true;
}

bool CTableDetector::NextPhraseWords(std::vector<CPDFWord*>& pool, std::vector<CPDFWord*>& out,
                                     bool splitAtGaps) {
    out.clear();
    if (pool.empty())
        return false;
    const CPDFWord* seed = pool.front();
    out.push_back(pool.front());
    // The phrase's box and character count grow with every word that joins (null words, which
    // have no box, are passed over as GetBoundingRect passes them over).
    CPDFRect box;
    GetBoundingRect(out, box);
    size_t chars = seed != nullptr ? seed->m_text.size() : 0;
    size_t kept = 0; // the words that do not join move to the front of the pool
    for (size_t i = 1; i < pool.size(); ++i) {
        CPDFWord* w = pool[i];
        // The height test uses the box grown so far, but the font size is compared with the seed
        // alone, so sizes cannot drift from word to word.
        bool joins =
            OverlapsVertically(box, w->rect) && std::fabs(seed->font.size - w->font.size) < 1.8;
        if (joins && splitAtGaps) {
            // The limit follows the average character width: a box 60 wide with 12 characters
            // gives 5, so a gap below 7.4 joins. With no characters the limit is 0, and not even
            // an overlapping word joins.
            const double average =
                chars == 0 ? 0.0 : std::fabs(box.x2 - box.x1) / static_cast<double>(chars);
            joins = 1.48 * average > HorizontalGap(box, w->rect);
        }
        if (joins) {
            out.push_back(w);
            box.Union(w->rect);
            chars += w->m_text.size();
        } else {
            // Writing in place is sound because kept stays below i, so no unread element is
            // overwritten.
            pool[kept++] = w;
        }
    }
    pool.resize(kept);
    // The pool need not run from left to right, and the text is later joined in the order of this
    // list.
    BoundedSort(out, [](const CPDFWord* a, const CPDFWord* b) { return a->rect.x1 < b->rect.x1; });
    return true;
}

std::unique_ptr<CPDFWord> CTableDetector::MergeWordsToPhrase(const std::vector<CPDFWord*>& run) {
    if (run.empty())
        return nullptr;
    CPDFRect box = run.front()->rect;
    size_t length = 0;
    for (const CPDFWord* word : run)
        length += word->m_text.size();
    std::u16string text;
    text.reserve(length);
    double size = 0.0;
    for (const CPDFWord* word : run) {
        box.Union(word->rect);
        text += word->m_text;
        // The last word sets the size, which after the sort in NextPhraseWords is the rightmost
        // one. The texts are joined without a space between them.
        size = word->font.size;
    }
    return std::make_unique<CPDFWord>(0, box.x1, box.y1, box.x2, box.y2, std::u16string(), size,
                                      0.0, std::move(text));
}

bool CTableDetector::BuildPhrases(const std::vector<CPDFWord*>& words, PhraseList& out,
                                  bool splitAtGaps) {
    out.clear();
    std::vector<CPDFWord*> pool;
    pool.reserve(words.size());
    // Nulls must go before the pool is used, since the words in it are read without a further
    // test.
    for (CPDFWord* word : words)
        if (word != nullptr)
            pool.push_back(word);
    std::vector<CPDFWord*> run;
    while (NextPhraseWords(pool, run, splitAtGaps))
        out.push_back(MergeWordsToPhrase(run));
    return !out.empty();
}

bool CTableDetector::PhrasesBetweenLines(const CPDFRect& upper, const CPDFRect& lower,
                                         const WordLists& wordLists, PhraseList& out,
                                         bool splitAtGaps) {
    // A word must lie within the area from upper's top left to lower's bottom right, widened by 15
    // on the left, 6 on the right and 2.7 below. With upper.x1 at 70, a word starting at 56 is
    // taken and one at 55 is not.
    std::vector<CPDFWord*> words;
    for (const auto& list : wordLists)
        for (CPDFWord* w : list)
            if (w != nullptr && w->rect.x1 > upper.x1 - 15.0 && w->rect.y1 > upper.y1 &&
                w->rect.x2 < lower.x2 + 6.0 && w->rect.y2 < lower.y2 + 2.7)
                words.push_back(w);
    BuildPhrases(words, out, splitAtGaps);
    // Phrases come out in the order of their seeds in the word lists, which need not run down the
    // page.
    SortByTop(out);
    return !out.empty();
}

bool CTableDetector::PhrasesInBand(double yTop, double yBottom, const WordLists& wordLists,
                                   PhraseList& out, bool splitAtGaps) {
    std::vector<CPDFWord*> words;
    for (const auto& list : wordLists) {
        for (CPDFWord* w : list) {
            if (w == nullptr)
                continue;
            const CPDFRect& r = w->rect;
            // The three cases are a word across the top edge, one inside the band and one across
            // the bottom edge. For a band from 100 to 120, a word from 95 to 105 counts, but one
            // from 90 to 100 only touches the edge and does not.
            if ((yTop >= r.y1 && r.y2 > yTop) || (r.y1 >= yTop && yBottom >= r.y2) ||
                (yBottom > r.y1 && r.y2 >= yBottom))
                words.push_back(w);
        }
    }
    BuildPhrases(words, out, splitAtGaps);
    SortByTop(out);
    return !out.empty();
}

void CTableDetector::SortByTop(PhraseList& phrases) {
    // A plain order without tolerance, so the standard sort is sound; unique pointers only move.
    std::stable_sort(phrases.begin(), phrases.end(),
                     [](const std::unique_ptr<CPDFWord>& a, const std::unique_ptr<CPDFWord>& b) {
                         return a->rect.y1 < b->rect.y1;
                     });
}

// The pointers are borrowed and hold only as long as the list keeps its phrases.
std::vector<CPDFWord*> CTableDetector::Pointers(const PhraseList& phrases) {
    std::vector<CPDFWord*> out;
    out.reserve(phrases.size());
    for (const auto& phrase : phrases)
        out.push_back(phrase.get());
    return out;
}
