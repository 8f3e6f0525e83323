/*
 * Runs one detector over all pages together and turns the rectangles in its m_results into formula
 * blocks on the pages with matching numbers. Each page's table list is read to leave out regions
 * inside tables, so tables must already be on the pages for that filter to act.
 */
#include "tables/makeformula.h"

#include "layout/geometry.h"
#include "model/pdfblock.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "tables/formuladetector.h"

#include <algorithm>

void MakeFormula(std::vector<CPDFPage*>& pages) {
    const CFormulaDetector detector(pages);
    for (CPDFPage* page : pages) {
        if (page == nullptr)
            continue;
        const std::vector<CPDFTable*> tables = page->m_tables;
        // Numbered per page, so ids stay unique even if a page's rectangles came in two records.
        int32_t id = 0;
        for (const FormulaPageRects& record : detector.m_results) {
            if (record.page != page->m_pageNumber)
                continue;
            for (const CPDFRect& r : record.rects) {
                const bool inTable = std::any_of(tables.begin(), tables.end(), [&](CPDFTable* t) {
                    return t != nullptr && JudgeRect2InRect1(t->rect, r);
                });
                if (inTable)
                    continue;
                // Room is made before the block exists, so push_back cannot throw and leave the
                // new block without an owner.
                page->m_formulas.reserve(page->m_formulas.size() + 1);
                auto* block = new CPDFBlock(id++);
                block->type = kPDFTypeFormula;
                block->rect = r;
                page->m_formulas.push_back(block);
            }
        }
    }
}
