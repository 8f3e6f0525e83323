// The formula detector's items and runs, and the steps after region growing: merging,
// padding and collecting the candidates.
#include "tables/formuladetector.h"

#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "model/pdfword.h"
#include "tables/formulatext.h"

#include <algorithm>
#include <cmath>

namespace {

// The kind stays kItemUnclassified, so JoinItems never refuses to join two fresh items.
std::unique_ptr<FormulaItem> NewItem(int32_t page, const CPDFRect& rect) {
    auto item = std::make_unique<FormulaItem>();
    item->page = page;
    item->rect = rect;
    return item;
}

} // namespace

void JoinItems(const FormulaItem& a, const FormulaItem& b, FormulaItem& out) {
    // y grows downwards. With a's bottom at 200 and b's top at 320 the gap is 120, so a classified
    // pair stays apart; a b that starts above a's top is not refused for distance.
    if ((a.kind >= 1 || b.kind >= 1) && std::fabs(a.rect.y2 - b.rect.y1) > 100.0 &&
        b.rect.y1 > a.rect.y1)
        return;
    // Both results are computed before out is written, because out may be a or b.
    CPDFRect r(std::min(a.rect.x1, b.rect.x1), std::min(a.rect.y1, b.rect.y1),
               std::max(a.rect.x2, b.rect.x2), std::max(a.rect.y2, b.rect.y2));
    std::u16string text = a.text + b.text;
    out.text = std::move(text);
    out.rect = r;
}

// The order matters. Each marking pass may overwrite the kinds of the one before, ClassifyRuns
// spares the kinds they fenced off, and the table and image pass has the last word before growing
// reads the kinds. Keyword candidates go before merging, so that they cannot drag a real neighbour
// out with them.
CFormulaDetector::CFormulaDetector(const std::vector<CPDFPage*>& pages) {
    BuildItems(pages);
    BuildRuns();
    MarkAbstractRuns();
    MarkReferenceRuns();
    MarkCaptionRuns();
    ClassifyRuns();
    MarkRunsInTablesAndImages();
    GrowCandidates();
    RemoveKeywordCandidates();
    MergeOverlappingCandidates();
    AdjustCandidateRects(pages);
    CollectResults();
}

void CFormulaDetector::BuildItems(const std::vector<CPDFPage*>& pages) {
    for (const CPDFPage* page : pages) {
        if (page == nullptr)
            continue;
        const int32_t number = page->m_pageNumber;
        for (const CPDFTable* table : page->m_tables) {
            if (table == nullptr)
                continue;
            m_tableItems.push_back(NewItem(number, table->rect));
            // The pointer stays valid when the owning list grows, since only the unique pointers
            // move, not the items.
            m_allItems.push_back(m_tableItems.back().get());
        }
        for (const CPDFImage* image : page->m_images) {
            if (image == nullptr)
                continue;
            m_imageItems.push_back(NewItem(number, image->rect));
            m_allItems.push_back(m_imageItems.back().get());
        }
        for (const CPDFWord* word : page->m_words) {
            if (word == nullptr)
                continue;
            m_wordItems.push_back(NewItem(number, word->rect));
            m_wordItems.back()->text = word->m_text;
            m_wordItems.back()->font = word->font;
            m_allItems.push_back(m_wordItems.back().get());
        }
    }
}

void CFormulaDetector::BuildRuns() {
    if (m_wordItems.size() < 2)
        return;
    // The first word item is the first run; it never enters m_runs.
    FormulaItem* p = m_wordItems.front().get();
    for (size_t i = 1; i < m_wordItems.size(); ++i) {
        FormulaItem& w = *m_wordItems[i];
        const double hp = p->rect.y2 - p->rect.y1;
        const double hw = w.rect.y2 - w.rect.y1;
        // Far means more than a third of the run's height: at height 12 a top edge 5 away is far,
        // one 4 away is not.
        const bool topFar = std::fabs(p->rect.y1 - w.rect.y1) * 3.0 > hp;
        const bool bottomFar = std::fabs(p->rect.y2 - w.rect.y2) * 3.0 > hp;
        // These flags, like the heights and distances above, use the word's rectangle before the
        // 3.0 shift below; the attachment tests and the join use it after the shift.
        const bool pBelow = p->rect.y1 > w.rect.y2;
        const bool wBelow = w.rect.y1 > p->rect.y2;
        // Braces and sums reach high above the line they belong to.
        if ((ContainsText(w.text, u"{") || ContainsText(w.text, u"}") ||
             ContainsText(w.text, u"∑")) &&
            hw >= 7.0)
            w.rect.y1 += 3.0;
        // Three ways to belong to the run despite a different height: a word without CJK that
        // begins within 2.8 of the run's right edge, such as 152 after 150; a lower word that
        // reaches further right and does not start above the run; or a word at least as tall that
        // spans the run's top edge.
        bool attached = false;
        if (!HasCjkChar(w.text) && !pBelow && !wBelow && std::fabs(p->rect.x2 - w.rect.x1) < 2.8)
            attached = true;
        else if (hp > hw)
            attached = w.rect.x1 > p->rect.x1 && w.rect.x2 > p->rect.x2 &&
                       w.rect.y1 >= p->rect.y1 && !wBelow;
        else
            attached = p->rect.y1 > w.rect.y1 && w.rect.y2 > p->rect.y1;
        const bool newRun = w.page != p->page || ((topFar || bottomFar) && !attached);
        // A word that starts within the run's width and overlaps it vertically is joined even when
        // its top and bottom are far off.
        const bool inside = w.rect.x1 > p->rect.x1 && p->rect.x2 > w.rect.x1 && !wBelow && !pBelow;
        if (!inside && newRun)
            m_runs.push_back(std::make_unique<FormulaItem>(w.CopyAs(kRunPlain)));
        else
            JoinItems(*p, w, *p);
        // Until the first run is pushed, p is still the first word item, so words joined to it
        // change the text and rectangle of that item in m_wordItems.
        if (!m_runs.empty())
            p = m_runs.back().get();
    }
}

void CFormulaDetector::MergeOverlappingCandidates() {
    size_t k = 0;
    while (k + 1 < m_candidates.size()) {
        FormulaItem& a = *m_candidates[k];
        const FormulaItem& b = *m_candidates[k + 1];
        const bool verticalOverlap = (b.rect.y1 >= a.rect.y1 && a.rect.y2 > b.rect.y1) ||
                                     (a.rect.y1 >= b.rect.y1 && b.rect.y2 > a.rect.y1);
        // Only neighbours in the list are compared. Edges that merely touch do not overlap, and a
        // b wholly to the right of a stays separate.
        if (a.page != b.page || !verticalOverlap || a.rect.x2 < b.rect.x1) {
            ++k;
            continue;
        }
        // k stays put, so the grown a meets its next neighbour. From 100..120, 115..140 and
        // 135..150 the first two become 100..140, and only then does the third overlap.
        JoinItems(a, b, a);
        // b goes even when the join was refused; erasing its owner frees it once.
        m_candidates.erase(m_candidates.begin() + static_cast<std::ptrdiff_t>(k + 1));
    }
}

void CFormulaDetector::CollectResults() {
    for (const auto& candidate : m_candidates) {
        // Grouping relies on candidates in ascending page order, which they inherit from the runs
        // and so from the order of the pages passed in; a new entry is opened only for a higher
        // page number.
        if (m_results.empty() || m_results.back().page < candidate->page)
            m_results.push_back(FormulaPageRects{candidate->page, {candidate->rect}});
        else
            m_results.back().rects.push_back(candidate->rect);
    }
}
