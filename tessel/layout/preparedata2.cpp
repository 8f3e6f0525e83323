#include "layout/preparedata2.h"

#include "layout/rulinglines.h"
#include "layout/textblocks.h"
#include "layout/textlines.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/pdftable.h"
#include "model/pdfword.h"

namespace {

template <typename T> void NumberInto(const std::vector<T*>& list, int32_t& next,
                                      std::vector<CPDFBase*>& base) {
    for (T* element : list) {
        element->id = next++;
        base.push_back(element);
    }
}

} // namespace

void PrepareData2(CPDFPage& page) {
    SplitImageWords(page.m_words, page.m_images, page.m_lineWords);
    FilterLinePaths(page);
    MakeRulingLines(page.m_linePaths, page.m_rulingLines);
    AssignRegionWords(page);
    page.m_base.clear();
    int32_t next = 0;
    NumberInto(page.m_lineWords, next, page.m_base);
    NumberInto(page.m_images, next, page.m_base);
    NumberInto(page.m_tables, next, page.m_base);
    MakeTextLines(page.m_lineWords, page.m_textLines);
    MakeBlocks(page.m_textLines, page.m_blocks, page.m_tables, page.m_images);
}
