// Table filters and titles: nested, crowded and image tables go, the others look above
// themselves for a Chinese and an English title, and small untitled tables go.
#include "tables/tabledetector.h"

#include "layout/geometry.h"
#include "model/pdfword.h"

#include <algorithm>
#include <cmath>

namespace {

// Narrows a page's list of detected tables and gives the survivors their titles. The two filters
// on nested and image tables write fresh copies with empty titles, so titles have to be looked for
// after them. The title search reads the phrases above each table from the working page with the
// same page number. The size filter runs last, because a small table is kept only when one of its
// titles has been filled in.
bool AtLeast(double a, double b) {
    return a >= b || std::fabs(a - b) < 1.2;
}

// u contains t with a tolerance of 1.2 on every side.
bool ContainsLoosely(const CPDFRect& u, const CPDFRect& t) {
    return AtLeast(t.x1, u.x1) && AtLeast(t.y1, u.y1) && AtLeast(u.x2, t.x2) && AtLeast(u.y2, t.y2);
}

bool HasCornerIn(const CPDFRect& r, const CPDFRect& into) {
    // Only corners are tested, so a rectangle that encloses the other shows none of its own inside
    // it; callers therefore ask in both directions.
    return IsPointInRect(into, r.x1, r.y1) || IsPointInRect(into, r.x2, r.y1) ||
           IsPointInRect(into, r.x1, r.y2) || IsPointInRect(into, r.x2, r.y2);
}

// The surviving table without titles: titles are only found after the filters.
TableInfo Untitled(const TableInfo& t) {
    TableInfo copy;
    copy.tableRect = t.tableRect;
    copy.hLines = t.hLines;
    copy.vLines = t.vLines;
    return copy;
}

bool IsOverImage(const CPDFRect& t, const CPDFRect& image) {
    // Two extents overlap when their centres are closer than half the sum of their lengths. For
    // 0..100 and 80..200 the distance is 90 against a bound of 110, so they overlap; extents that
    // merely touch do not.
    const bool centresClose = std::fabs((t.x1 + t.x2) / 2 - (image.x1 + image.x2) / 2) <
                                  (std::fabs(t.x1 - t.x2) + std::fabs(image.x1 - image.x2)) / 2 &&
                              std::fabs((t.y1 + t.y2) / 2 - (image.y1 + image.y2) / 2) <
                                  (std::fabs(t.y1 - t.y2) + std::fabs(image.y1 - image.y2)) / 2;
    if (!centresClose)
        return false;
    // Needs the early return above: for disjoint rectangles fabs would turn the gap between them
    // into a positive extent.
    const double overlap = std::fabs(std::max(t.y1, image.y1) - std::min(t.y2, image.y2)) *
                           std::fabs(std::max(t.x1, image.x1) - std::min(t.x2, image.x2));
    const double area = std::fabs(image.y1 - image.y2) * std::fabs(image.x1 - image.x2);
    // The share is taken of the image, not of the table, so a large table that covers a small
    // image whole scores 1. An overlap of 60 by 90 on a 100 by 100 image gives 0.54 and counts.
    return overlap / area > 0.5;
}

// Sets text and rectangle from phrase k, then appends up to `more` following phrases until
// one that starts a title of the other language.
void TakeTitle(const PhraseList& phrases, size_t k, size_t more,
               bool (*endsAt)(const std::u16string&), std::u16string& text, CPDFRect& rect) {
    text = phrases[k]->m_text;
    rect = phrases[k]->rect;
    // With k = 5, more = 2 and 7 phrases only phrase 6 is appended; the second test keeps the
    // index inside the list.
    for (size_t j = k + 1; j <= k + more && j < phrases.size(); ++j) {
        if (endsAt(phrases[j]->m_text))
            break;
        text += phrases[j]->m_text;
        rect.Union(phrases[j]->rect);
    }
}

} // namespace

void CTableDetector::DropNestedTables(const std::vector<TableInfo>& tables,
                                      std::vector<TableInfo>& out) {
    out.clear();
    std::vector<TableInfo> kept;
    for (size_t i = 0; i < tables.size(); ++i) {
        bool inside = false;
        for (size_t j = 0; j < tables.size() && !inside; ++j)
            inside = j != i && ContainsLoosely(tables[j].tableRect, tables[i].tableRect);
        if (!inside)
            kept.push_back(Untitled(tables[i]));
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        int meetings = 0;
        // Counted over all of kept, so dropping one table does not lower another's count. In a row
        // A, B, C where B meets both neighbours, B has two meetings and goes, while A and C have
        // one each and stay.
        for (size_t j = 0; j < kept.size(); ++j)
            if (j != i && (HasCornerIn(kept[j].tableRect, kept[i].tableRect) ||
                           HasCornerIn(kept[i].tableRect, kept[j].tableRect)))
                ++meetings;
        if (meetings < 2)
            out.push_back(kept[i]);
    }
}

void CTableDetector::DropImageTables(const std::vector<TableInfo>& tables,
                                     const std::vector<TableCaption>& imageRegions,
                                     std::vector<TableInfo>& out) {
    out.clear();
    for (const TableInfo& table : tables) {
        const bool overImage =
            std::any_of(imageRegions.begin(), imageRegions.end(), [&](const TableCaption& region) {
                return IsOverImage(table.tableRect, region.tableRect);
            });
        if (!overImage)
            out.push_back(Untitled(table));
    }
}

void CTableDetector::FindTableTitles(PageTables& entry) const {
    const auto page = std::find_if(workPages.begin(), workPages.end(), [&](const TablePage& p) {
        return p.pageNumber == entry.pageNumber;
    });
    if (page == workPages.end())
        return;
    const double W = page->width;
    const double H = page->height;
    for (TableInfo& t : entry.tables) {
        const CPDFRect& r = t.tableRect;
        std::vector<CPDFWord*> found;
        // Words beside the table, level with it, mean that the strip on that side belongs to other
        // text, and the title search must not spread into it.
        const bool left = GetElementsInRect(page->wordLists, CPDFRect(0, r.y1, r.x1, r.y2), found);
        const bool right = GetElementsInRect(page->wordLists, CPDFRect(r.x2, r.y1, W, r.y2), found);
        double a = r.x1 - 1.2;
        double b = r.x2 + 1.2;
        // On a page 600 wide a table from 100 to 500 takes 0.67 of the width; with nothing beside
        // it the search spans the whole page.
        if ((r.x2 - r.x1) / W > 0.63 && !left && !right) {
            a = 0.0;
            b = W;
        } else {
            // A table near one margin is opened to that margin only. At width 600 a table from 60
            // to 290 with no words on its left searches from 0 to 291.2.
            if (r.x1 / W < 0.2 && r.x2 / W < 0.8 && !left)
                a = 0.0;
            if (r.x1 / W > 0.2 && r.x2 / W > 0.8 && !right)
                b = W;
        }
        PhraseList phrases;
        PhrasesBetweenLines(CPDFRect(a, 0, b, 0), CPDFRect(a, r.y1, b, r.y1), page->wordLists,
                            phrases, false);
        const size_t n = phrases.size();
        // Only the last eight phrases are looked at; 11 phrases start at index 3. TakeTitle
        // overwrites what it set before, so the last caption of each language wins.
        for (size_t k = n > 8 ? n - 8 : 0; k < n; ++k) {
            if (IsChineseTableCaption(phrases[k]->m_text))
                TakeTitle(phrases, k, 2, &IsEnglishTableCaption, t.titleCh, t.titleChRect);
            else if (IsEnglishTableCaption(phrases[k]->m_text))
                TakeTitle(phrases, k, 3, &IsChineseTableCaption, t.titleEn, t.titleEnRect);
        }
        // Without a recognised Chinese caption, a last phrase that ends in this character serves
        // as the title. The length test keeps back() off an empty string and refuses the character
        // standing alone.
        if (n > 0 && t.titleCh.empty()) {
            const std::u16string& lowest = phrases[n - 1]->m_text;
            if (lowest.size() >= 2 && lowest.back() == u'表') {
                t.titleCh = lowest;
                t.titleChRect = phrases[n - 1]->rect;
            }
        }
        // A Chinese title with no English one beside it must be near the table. At height 800 the
        // limit is 72, so a title ending at 300 over a table starting at 380 is discarded.
        if (t.titleEn.empty() && !t.titleCh.empty() && (r.y1 - t.titleChRect.y2) / H > 0.09) {
            t.titleCh.clear();
            t.titleChRect = CPDFRect();
        }
    }
}

void CTableDetector::DropSmallUntitledTables(PageTables& entry, double width, double height) {
    auto& tables = entry.tables;
    // Either measure is enough to drop an untitled table: on a 600 by 800 page, less than 174 wide
    // or less than 49.6 high.
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [&](const TableInfo& t) {
                                    const CPDFRect& r = t.tableRect;
                                    return t.titleCh.empty() && t.titleEn.empty() &&
                                           ((r.x2 - r.x1) / width < 0.29 ||
                                            (r.y2 - r.y1) / height < 0.062);
                                }),
                 tables.end());
}
