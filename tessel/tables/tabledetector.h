// CTableDetector: ruled-table recognition over the pages of one layout call.
//
// The detector copies what it needs from the pages (ruling lines from the paths, the word lists,
// the image rectangles) into plain records, runs its passes over working copies and leaves its
// results in pageTables and headerLimits, which MakeTable hands back to the pages. The word
// pointers in the records belong to the pages and are never freed here.
//
// Phrases are new CPDFWord objects that stand for a run of words (a whole text line, or a piece
// of one split at wide gaps). They are handed out in a PhraseList, which owns them, so each is
// destroyed exactly once whatever path a pass takes.
//
// The static members read nothing of the detector's lists; they are the text and geometry tests
// the passes share. Nothing here reports a failure or throws except std::bad_alloc.
#pragma once

#include "model/pdfrect.h"
#include "model/tableline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPDFPage;
class CPDFPath;
class CPDFWord;

using PhraseList = std::vector<std::unique_ptr<CPDFWord>>;
using WordLists = std::vector<std::vector<CPDFWord*>>;

struct TableCaption {
    std::u16string titleCh;
    CPDFRect titleChRect;
    std::u16string titleEn;
    CPDFRect titleEnRect;
    CPDFRect tableRect; // the table, or for an image region the image
};

struct TableInfo : TableCaption {
    std::vector<TableLine> hLines;
    std::vector<TableLine> vLines;
};

// One page as table recognition sees it. Ruling lines are plain rectangles: a horizontal one
// runs from (x1, y1) left to (x2, y2) right, a vertical one from (x1, y1) top to (x2, y2) bottom.
struct TablePage {
    int32_t pageNumber = 0;
    double width = 0.0;
    double height = 0.0;
    std::vector<CPDFRect> hLines;
    std::vector<CPDFRect> vLines;
    WordLists wordLists;                    // not owned: the page's words
    std::vector<TableCaption> imageRegions; // only tableRect is used
};

// The topmost phrase of a page, for the test of repeated running heads, and whether the page's
// header limit is only a fallback.
struct TopPhrase {
    std::unique_ptr<CPDFWord> phrase;
    size_t pageIndex = 0;
    bool fallback = false;
};

struct PageContentBox {
    int32_t pageNumber = 0;
    CPDFRect box;
};

struct PageTables {
    int32_t pageNumber = 0;
    std::vector<TableInfo> tables;
};

struct HeaderLimit {
    double y = 0.0;
    int32_t pageNumber = 0;
};

// One entry per unit coordinate of a range: how many elements cover it.
struct ProfileEntry {
    int32_t coord = 0;
    int32_t count = 0;
};
using OccupancyProfile = std::vector<ProfileEntry>;

class CTableDetector {
public:
    std::vector<TablePage> pages;
    std::vector<TablePage> workPages; // merged ruling lines; every pass after the merge uses these
    std::vector<PageContentBox> contentBoxes;
    std::vector<PageTables> pageTables;    // only pages with at least one table
    std::vector<HeaderLimit> headerLimits; // one per working page, in page order

    explicit CTableDetector(const std::vector<CPDFPage*>& pageVector) { Build(pageVector); }

    // Clear, then one TablePage per non-null page, in vector order.
    void Build(const std::vector<CPDFPage*>& pageVector);
    void Clear();
    // All passes in order: merge, sort, content boxes, short lines, header limits, lines above
    // the header, table assembly.
    void Detect();
    // Detect() without the header limits: the passes before them and those after them, for a
    // caller that works out the limits one page at a time (headerLimits filled in between).
    void PreparePages();
    void FinishTables();

    void MergeRulingLines();
    void ComputeContentBoxes();
    void DropShortLines(double ratio);
    void DropLinesAboveHeader();

    // --- header limits (tableheaderlimits.cpp) ---
    void FindHeaderLimits();
    void FirstPageHeaderLimit();
    void PageHeaderLimit(int pageIndex, bool& fallback);
    // The topmost whole-line phrase within the top 15 % of the page at a 1-based position.
    std::unique_ptr<CPDFWord> GetTopPhrase(int pagePosition) const;
    double FallbackLimit(int32_t pageNumber) const;
    // Whether the limit of the page of tops[k] moves below its top phrase when the top phrases
    // of n pages are known: a fallback limit whose phrase repeats on nearby pages (for two or
    // three phrases, by their own rules). With n >= 4 the answer needs tops up to k + 2 only.
    static bool MovesBelowTopPhrase(std::vector<TopPhrase>& tops, size_t k, size_t n);
    static void GetRulesAbove(const std::vector<CPDFRect>& rules, double limit,
                              std::vector<CPDFRect>& out);
    static void GetPhrasesAbove(const std::vector<CPDFWord*>& words, double limit, PhraseList& out);

    // --- table assembly (tableassembly.cpp) ---
    void AssembleTables();
    static bool IsCaptionLines(const PhraseList& phrases);

    // --- table lines (tablelines.cpp) ---
    static void BuildTableLines(const TablePage& page, const std::vector<CPDFRect>& group, int s,
                                int e, TableInfo& table);
    static bool DropDoubledLines(const TablePage& page, const std::vector<CPDFRect>& lines,
                                 int first, int last, std::vector<CPDFRect>& out);
    static bool ResolveCloseVerticalLines(const TablePage& page, TableInfo& table);

    // --- filters and titles (tablefilters.cpp) ---
    static void DropNestedTables(const std::vector<TableInfo>& tables, std::vector<TableInfo>& out);
    static void DropImageTables(const std::vector<TableInfo>& tables,
                                const std::vector<TableCaption>& imageRegions,
                                std::vector<TableInfo>& out);
    void FindTableTitles(PageTables& entry) const;
    static void DropSmallUntitledTables(PageTables& entry, double width, double height);

    // --- caption and text tests (tablecaptions.cpp) ---
    static bool IsCaptionNumeral(char16_t c);
    static bool IsChineseTableCaption(const std::u16string& text);
    static bool IsEnglishTableCaption(const std::u16string& text);
    static bool IsRunningHeader(const PhraseList& phrases);
    static bool IsSimilarText(const std::u16string& a, const std::u16string& b);
    static int EditDistance(const std::u16string& a, const std::u16string& b);
    static bool IsFirstPageFrontMatter(int32_t pageNumber, const std::vector<CPDFWord*>& words);
    static bool HasUniformFontSize(const PhraseList& phrases);

    // --- phrases (tablephrases.cpp) ---
    static bool NextRuleGroup(std::vector<CPDFRect>& pool, std::vector<CPDFRect>& out);
    static bool NextPhraseWords(std::vector<CPDFWord*>& pool, std::vector<CPDFWord*>& out,
                                bool splitAtGaps);
    static bool PhrasesBetweenLines(const CPDFRect& upper, const CPDFRect& lower,
                                    const WordLists& wordLists, PhraseList& out, bool splitAtGaps);
    static bool PhrasesInBand(double yTop, double yBottom, const WordLists& wordLists,
                              PhraseList& out, bool splitAtGaps);
    static bool BuildPhrases(const std::vector<CPDFWord*>& words, PhraseList& out,
                             bool splitAtGaps);
    static std::unique_ptr<CPDFWord> MergeWordsToPhrase(const std::vector<CPDFWord*>& run);
    static void SortByTop(PhraseList& phrases);
    static std::vector<CPDFWord*> Pointers(const PhraseList& phrases);

    // --- geometry (tablegeometry.cpp) ---
    static bool GetFrameColumns(const CPDFRect& frame, const TablePage& page,
                                std::vector<CPDFRect>& out);
    // Appends the separators found in the empty gaps between a and b; the profile is confined
    // to the page so that a far-off coordinate cannot size it.
    static bool InferGapLines(const CPDFRect& a, const CPDFRect& b, bool vertical,
                              const std::vector<CPDFWord*>& elements, const TablePage& page,
                              std::vector<TableLine>& out);
    // A profile over [first, last] clamped to [0, limit]; empty when nothing remains.
    static OccupancyProfile MakeProfile(double first, double last, double limit);
    static bool CountOccupancy(const std::vector<CPDFWord*>& elements, bool alongX,
                               OccupancyProfile& profile);
    static bool AddGapLines(double from, double to, bool vertical, const OccupancyProfile& profile,
                            std::vector<TableLine>& out);
    static bool GetElementsInRect(const WordLists& lists, const CPDFRect& rect,
                                  std::vector<CPDFWord*>& out);
    static CPDFRect& GetBoundingRect(const std::vector<CPDFWord*>& elements, CPDFRect& out);
    static bool HasTextColumns(const CPDFRect& upper, const CPDFRect& lower, const TablePage& page);
    // Whether the words between two lines stand in cells: an empty strip runs down through all
    // of them, with words on both sides, at least 0.8 of their largest font size wide. The
    // blanks between the words of running text or of code are narrower.
    static bool HasCellGap(const CPDFRect& upper, const CPDFRect& lower, const TablePage& page);
    static int CountTextColumns(const OccupancyProfile& profile);
    static bool IsTextCrossingFrame(const CPDFRect& upper, const CPDFRect& lower,
                                    const TablePage& page);

    // Ruling lines of one path, appended in walk order (see tabledetector.cpp).
    static void CollectPathRules(const CPDFPath& path, double width, double height,
                                 std::vector<CPDFRect>& hLines, std::vector<CPDFRect>& vLines);
};

// The largest single-precision value: the start of every running minimum.
constexpr double kTableMaxF = 3.4028234663852886e38;
// A double truncated toward zero into a 32-bit int, saturating (NaN gives 0).
int32_t TruncToInt(double value);
