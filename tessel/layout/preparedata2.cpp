/*
 * Runs a page's second layout step as a fixed sequence, where later calls read the page lists that
 * earlier ones filled.
 */
#include "layout/preparedata2.h"

#include "layout/basenumbering.h"
#include "layout/rulinglines.h"
#include "layout/textblocks.h"
#include "layout/textlines.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "model/pdfword.h"

void PrepareData2(CPDFPage& page) {
    SplitImageWords(page.m_words, page.m_images, page.m_lineWords);
    FilterLinePaths(page);
    // Must follow FilterLinePaths, which refills m_linePaths without the paths near tables or
    // formulas; those would otherwise yield ruling lines too.
    MakeRulingLines(page.m_linePaths, page.m_rulingLines);
    AssignRegionWords(page);
    page.m_base.clear();
    AppendNumbered(page.m_lineWords, page.m_base);
    AppendNumbered(page.m_images, page.m_base);
    AppendNumbered(page.m_tables, page.m_base);
    MakeTextLines(page.m_lineWords, page.m_textLines);
    MakeBlocks(page.m_textLines, page.m_blocks, page.m_tables, page.m_images);
}
