// Page-range texts ("1,3,8-11") and the page-subset choices of the page-selection menus.
//
// Free functions without state (apart from the subset lookup map built once); nothing throws.
#pragma once

#include <QString>
#include <optional>
#include <vector>

// -1 the text is not a page-range text; 0 the syntax is right but a range runs backwards, a page
// lies outside firstPage..lastPage, or a page is named twice; 1 valid.
int getValidPageFormatTyp_withPageRange(const QString& range, int firstPage, int lastPage);
// Number of pages the text names (0 for the empty text). Meant for validated text; lenient
// otherwise.
int getPageCountOfPageRange(const QString& range);
// The page numbers in the order written, ranges expanded ascending, duplicates kept.
std::vector<int> getPageListFromPageRange(const QString& range);

// Page-subset ids, stored as item data by the page-selection menus.
enum PageSubset {
    PageSubsetOdd = 0,
    PageSubsetEven = 1,
    PageSubsetPortrait = 2,
    PageSubsetLandscape = 3,
    PageSubsetAll = 4,
    PageSubsetNone = 5,
    PageSubsetCustom = 6,
};

// The menu text of a subset id; "未知选项" for any other id.
QString getPageSubsetName(int id);
// The id whose menu text equals text exactly; no value otherwise.
std::optional<int> getPageSubsetId(const QString& text);
