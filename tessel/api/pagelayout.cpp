/*
 * Runs the layout passes over a page list and, separately, frees its pages.
 */
#include "api/pagelayout.h"

#include "model/pdfpage.h"
#include "tables/makeformula.h"
#include "tables/maketable.h"

bool g_formulaFlag = false;

void RunPageLayout(std::vector<CPDFPage*>& pages, int flags) {
    for (CPDFPage* page : pages)
        if (page != nullptr)
            page->PrepareData(flags);
    MakeTable(pages);
    if (g_formulaFlag)
        MakeFormula(pages);
    for (CPDFPage* page : pages)
        if (page != nullptr)
            page->ProcessLayout();
}

void DestroyPages(std::vector<CPDFPage*>& pages) {
    for (CPDFPage*& page : pages) {
        if (page == nullptr)
            continue;
        page->ClearAll();
        delete page;
        page = nullptr;
    }
    // Empties the list but keeps its capacity, so ForEachRawPage can push its next page into the
    // one slot it reserved.
    pages.clear();
}
