// CFormulaDetector: display-formula recognition over the pages of one layout call.
//
// Every word, table and image of the pages becomes a FormulaItem; the words are joined into
// runs, the runs are classified, formula lines grow into candidate regions, and the candidates
// are merged, padded and collected per page. The detector owns every item it makes (the owning
// lists hold unique pointers, so an item removed from a list is freed exactly once); m_allItems
// only refers. The pages are only read. Nothing here reports a failure or throws except
// std::bad_alloc.
#pragma once

#include "model/pdffontinfo.h"
#include "model/pdfrect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPDFPage;

// Kind codes of the items; the passes compare them by range, so the values are fixed.
enum FormulaKind : int {
    kItemUnclassified = -1,
    kRunReference = 0,
    kRunCaption = 1, // also a run inside a table or an image
    kRunAbstract = 2,
    kRunAllCjkProse = 4,
    kRunCjkProse = 5,
    kRunPlain = 6,
    kRunAbstractFormula = 7,
    kRunOverlapAbove = 8,
    kRunFormula = 12,
};

struct FormulaItem {
    int32_t page = 0;
    int kind = kItemUnclassified;
    std::u16string text;
    CPDFRect rect;
    CPDFFontInfo font;

    // A copy of page, text, rect and font for a new run or candidate.
    FormulaItem CopyAs(int newKind) const {
        FormulaItem copy = *this;
        copy.kind = newKind;
        return copy;
    }
};

struct FormulaPageRects {
    int32_t page = 0;
    std::vector<CPDFRect> rects;
};

using FormulaItemList = std::vector<std::unique_ptr<FormulaItem>>;

class CFormulaDetector {
public:
    FormulaItemList m_wordItems;
    FormulaItemList m_runs;
    FormulaItemList m_candidates;
    FormulaItemList m_tableItems;
    FormulaItemList m_imageItems;
    std::vector<FormulaItem*> m_allItems; // per page: tables, images, words
    std::vector<FormulaPageRects> m_results;

    // An empty detector whose passes the caller runs one by one.
    CFormulaDetector() = default;
    // Runs every pass over the pages, in order, up to CollectResults.
    explicit CFormulaDetector(const std::vector<CPDFPage*>& pages);
    CFormulaDetector(const CFormulaDetector&) = delete;
    CFormulaDetector& operator=(const CFormulaDetector&) = delete;

    void BuildItems(const std::vector<CPDFPage*>& pages);
    void BuildRuns();
    // Classification (formulaclassify.cpp).
    void MarkAbstractRuns();
    void MarkReferenceRuns();
    void MarkCaptionRuns();
    void ClassifyRuns();
    void MarkRunsInTablesAndImages();
    // Region growing (formulagrowth.cpp).
    void GrowCandidates();
    void RemoveKeywordCandidates();
    // After growing.
    void MergeOverlappingCandidates();
    void AdjustCandidateRects(const std::vector<CPDFPage*>& pages);
    void CollectResults();

private:
    size_t GrowAbstract(size_t seed, FormulaItem& candidate);
    size_t GrowDown(size_t seed, FormulaItem& candidate);
    void GrowUp(size_t seed, FormulaItem& candidate);
    // The upward rules that end a candidate at run c (stripped text t) after the overlap test.
    static bool UpwardStops(const FormulaItem& c, const std::u16string& t, bool cjk2,
                            const FormulaItem& candidate, const CPDFRect& seed);
    void PadRight(FormulaItem& candidate) const;
    void PadTopAndBottom(FormulaItem& candidate) const;
};

// Joins b into a's text and rectangle and stores the result in out (which may be a or b); out's
// page, kind and font stay. Refused, leaving out as it was, when either item is classified and b
// starts below a's top more than 100.0 away from a's bottom.
void JoinItems(const FormulaItem& a, const FormulaItem& b, FormulaItem& out);
