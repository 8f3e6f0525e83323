#include "model/pdfpage.h"

#include "layout/imagemerge.h"
#include "layout/preparedata2.h"
#include "layout/wordcleaning.h"

#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfline.h"
#include "model/pdfpath.h"
#include "model/pdfsection.h"
#include "model/pdftable.h"
#include "model/pdftext.h"
#include "model/pdfword.h"

#include <cstdio>

namespace {

template <typename T> void DestroyAll(std::vector<T*>& list) {
    for (T* element : list)
        delete element;
    std::vector<T*>().swap(list);
}

template <typename T> void ReleaseList(std::vector<T>& list) { std::vector<T>().swap(list); }

} // namespace

void CPDFPage::PrepareData(int flags) {
    // Callers watch standard output to follow the progress.
    std::printf("pageNumber:%d\n", m_pageNumber);
    std::fflush(stdout);
    RemoveEmptyWords(m_words);
    if (flags & 0x100)
        RemoveDupWords(m_words);
    MergeImages(m_rawImages, m_images);
}

void CPDFPage::ProcessLayout() {
    SplitHeaderImages();
    PrepareData2(*this);
}

void CPDFPage::SplitHeaderImages() {
    std::vector<CPDFImage*> kept;
    for (CPDFImage* image : m_images) {
        if (image != nullptr && m_headerLimit > image->rect.y2)
            m_headerImages.push_back(image);
        else
            kept.push_back(image);
    }
    m_images.swap(kept);
}

void CPDFPage::ClearAll() {
    DestroyAll(m_words);
    DestroyAll(m_paths);
    DestroyAll(m_gapLines);
    DestroyAll(m_basesWithTextLine);
    DestroyAll(m_textLines);
    DestroyAll(m_tables);
    DestroyAll(m_rawImages);
    DestroyAll(m_images);
    DestroyAll(m_headerImages);
    DestroyAll(m_rulingLines);
    ReleaseList(m_base);
    ReleaseList(m_readingOrder);
    DestroyAll(m_basesWithSection);
    DestroyAll(m_blocks);
    DestroyAll(m_columnBlocks);
    DestroyAll(m_blocksByWhiteSpace);
    DestroyAll(m_formulas);
    ReleaseList(m_linePaths);
    ReleaseList(m_lineWords);
    ReleaseList(m_basesInBlocks);
    ReleaseList(m_whiteSpaceRects);
}
