/*
 * Runs table detection over all pages and copies its results into objects owned by the pages.
 * Detect has to come before the hand-over, because its last pass fills pageTables. Results are
 * matched to pages by page number, not by position in the vector.
 */
#include "tables/maketable.h"

#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "tables/tabledetector.h"

namespace {

CPDFTable* NewTable(int32_t id, const TableInfo& info) {
    auto* table = new CPDFTable(id, info.tableRect);
    // tableRect keeps the ruled frame alone, while rect grows below to take in the titles that
    // have text.
    table->tableRect = info.tableRect;
    table->titleCh = info.titleCh;
    table->titleChRect = info.titleChRect;
    table->titleEn = info.titleEn;
    table->titleEnRect = info.titleEnRect;
    if (!info.titleCh.empty())
        table->rect.Union(info.titleChRect);
    if (!info.titleEn.empty())
        table->rect.Union(info.titleEnRect);
    table->hLines = info.hLines;
    table->vLines = info.vLines;
    return table;
}

} // namespace

void MakeTable(std::vector<CPDFPage*>& pages) {
    CTableDetector detector(pages);
    detector.Detect();
    HandTablesToPages(detector, pages);
}

void HandTablesToPages(const CTableDetector& detector, const std::vector<CPDFPage*>& pages) {
    for (const HeaderLimit& limit : detector.headerLimits) {
        for (CPDFPage* page : pages) {
            if (page != nullptr && page->m_pageNumber == limit.pageNumber) {
                page->m_headerLimit = limit.y;
                break;
            }
        }
    }
    for (const PageTables& entry : detector.pageTables) {
        for (CPDFPage* page : pages) {
            if (page == nullptr || page->m_pageNumber != entry.pageNumber)
                continue;
            int32_t id = 0;
            for (const TableInfo& info : entry.tables) {
                // With the room reserved first, push_back cannot throw, so the finished table
                // always reaches the list that owns it.
                page->m_tables.reserve(page->m_tables.size() + 1);
                page->m_tables.push_back(NewTable(id++, info));
            }
        }
    }
}
