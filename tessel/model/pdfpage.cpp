/*
 * Runs the layout steps of one page over shared lists of pointers. PrepareData comes first,
 * because it fills m_images; ProcessLayout then sets header images aside and goes through Sort to
 * PostProcess. Sort joins elements into column blocks and derives a reading order, and PostProcess
 * refills m_base with finer elements and combines it with that order into final elements and
 * sections. m_base is thus a working list that is refilled several times, and element ids change
 * along with it.
 */
#include "model/pdfpage.h"

#include "api/logger.h"
#include "layout/basenumbering.h"
#include "layout/baseorder.h"
#include "layout/columnblocks.h"
#include "layout/continuedsections.h"
#include "layout/finalelements.h"
#include "layout/imagemerge.h"
#include "layout/preparedata2.h"
#include "layout/sectionbuilder.h"
#include "layout/wordcleaning.h"

#include "model/pdfblock.h"
#include "model/pdfimage.h"
#include "model/pdfline.h"
#include "model/pdfpath.h"
#include "model/pdfsection.h"
#include "model/pdftable.h"
#include "model/pdftext.h"
#include "model/pdfword.h"

#include <algorithm>

namespace {

// Swapping with an empty temporary gives the storage back, which clear() need not do, and leaves
// no pointers behind, so a second call deletes nothing.
template <typename T> void DestroyAll(std::vector<T*>& list) {
    for (T* element : list)
        delete element;
    std::vector<T*>().swap(list);
}

template <typename T> void ReleaseList(std::vector<T>& list) { std::vector<T>().swap(list); }

// A page-size picture behind text, and specks, are not arranged.
bool IsArrangedImage(const CPDFImage& image, bool pageHasWords) {
    const double w = image.rect.GetWidth();
    const double h = image.rect.GetHeight();
    // A 600 by 900 image is left out when the page has words but kept on a page without any.
    if (w > 560.0 && h > 860.0 && pageHasWords)
        return false;
    // Both sides must be small: 40 by 15 is left out, 60 by 15 stays.
    return !(h < 20.0 && w < 50.0);
}

void AppendArrangedImages(const std::vector<CPDFImage*>& images, bool pageHasWords,
                          std::vector<CPDFBase*>& base) {
    std::vector<CPDFImage*> arranged;
    for (CPDFImage* image : images)
        if (IsArrangedImage(*image, pageHasWords))
            arranged.push_back(image);
    AppendNumbered(arranged, base);
}

bool LiesInAnyBase(const CPDFRect& l, const std::vector<CPDFBase*>& bases) {
    for (const CPDFBase* base : bases) {
        const CPDFRect& b = base->rect;
        if (b.y1 <= l.y1 && l.y2 <= b.y2 && b.x1 <= l.x1 && l.x2 <= b.x2)
            return true;
    }
    return false;
}

template <typename T>
void AppendFreeLines(const std::vector<T*>& lines, std::vector<CPDFBase*>& base, int logLine,
                     const char* logName) {
    for (T* line : lines) {
        const bool inside = LiesInAnyBase(line->rect, base);
        LogDebug("[D] [%s]#%d - %s:%d", "CPDFPage::GetBase", logLine, logName, inside ? 1 : 0);
        if (inside)
            continue;
        // The size before the push is the position the line takes: after five bases it gets id 5.
        // Lines added here count as bases for those that follow, so a second line with the same
        // rectangle is skipped.
        line->id = static_cast<int32_t>(base.size());
        base.push_back(line);
    }
}

} // namespace

void CPDFPage::PrepareData(int flags) {
    // The progress of a long layout pass, for whoever reads the log at debug level.
    LogDebug("[D] [%s]#%d - pageNumber:%d", "CPDFPage::PrepareData", __LINE__, m_pageNumber);
    RemoveEmptyWords(m_words);
    if (flags & 0x100)
        RemoveDupWords(m_words);
    MergeImages(m_rawImages, m_images);
}

void CPDFPage::ProcessLayout() {
    // Header images must leave m_images before Sort and PostProcess read it, or they would be
    // arranged with the body.
    SplitHeaderImages();
    PrepareData2(*this);
    Sort();
    PostProcess();
}

void CPDFPage::Sort() {
    LogDebug("[D] [%s]#%d - sort begin", "CPDFPage::Sort", 654);
    LogDebug("[D] [%s]#%d - Sort 1", "CPDFPage::Sort", 672);
    LogDebug("[D] [%s]#%d - m_blocksByWhiteSpace: %d", "CPDFPage::Sort", 674,
             static_cast<int>(m_blocksByWhiteSpace.size()));
    LogDebug("[D] [%s]#%d - m_whiteSpaceRects: %d", "CPDFPage::Sort", 675,
             static_cast<int>(m_whiteSpaceRects.size()));
    LogDebug("[D] [%s]#%d - useWhiteSpaceAlgo:%d", "CPDFPage::Sort", 686, 0);
    std::vector<CPDFBase*> elements(m_blocks.begin(), m_blocks.end());
    elements.insert(elements.end(), m_formulas.begin(), m_formulas.end());
    JoinSideBySide(elements, m_columnBlocks, m_tables, m_images);
    JoinOverlapping(m_columnBlocks, m_tables, m_images);
    GetBase();
    if (!m_base.empty()) {
        // Starts from the first base because a union with (0, 0, 0, 0) would stretch the bound to
        // the origin. Without bases m_bound keeps its earlier value.
        m_bound = m_base[0]->rect;
        for (const CPDFBase* base : m_base)
            m_bound.Union(base->rect);
        m_bound.x1 = std::max(m_bound.x1, 0.0);
        m_bound.y1 = std::max(m_bound.y1, 0.0);
    }
    MakeGapLines(m_pageNumber, m_bound, std::max(m_pageBox.y2, m_height), m_base, m_gapLines);
    DropBlanksInsideColumns(m_base, m_gapLines);
    // Collected again because the first pass ran before MakeGapLines: now the gap lines take part,
    // and ids match the new positions before OrderBases runs.
    GetBase();
    OrderBases(m_base, m_readingOrder);
    LogDebug("[D] [%s]#%d - sort end", "CPDFPage::Sort", 713);
}

void CPDFPage::GetBase() {
    m_base.clear();
    AppendNumbered(m_columnBlocks, m_base);
    AppendNumbered(m_tables, m_base);
    AppendArrangedImages(m_images, !m_words.empty(), m_base);
    AppendFreeLines(m_rulingLines, m_base, 255, "bIn");
    AppendFreeLines(m_gapLines, m_base, 275, "bIn2");
}

void CPDFPage::PostProcess() {
    // Refilling m_base drops pointers, not elements, so m_readingOrder still refers to live column
    // blocks when Blocks2Bases brings the two lists together.
    GetBase2();
    Blocks2Bases(m_readingOrder, m_base, m_basesInBlocks);
    MakeBasesWithTextLine(m_basesInBlocks, m_basesWithTextLine);
    MakeSections(m_basesWithTextLine, m_basesWithSection);
    UpdateSectionGeometry(m_basesWithSection);
    m_leftColumnRight = 0.0;
    m_rightColumnLeft = 0.0;
    MarkContinuedSectionsInPage(m_bound, m_basesWithSection, m_leftColumnRight, m_rightColumnLeft);
}

void CPDFPage::GetBase2() {
    m_base.clear();
    AppendNumbered(m_textLines, m_base);
    AppendNumbered(m_tables, m_base);
    AppendArrangedImages(m_images, !m_words.empty(), m_base);
    m_base.insert(m_base.end(), m_formulas.begin(), m_formulas.end());
    // Unlike in GetBase, ruling lines join without a containment test, so one lying inside a table
    // is collected too.
    for (CPDFLine* line : m_rulingLines) {
        LogDebug("[D] [%s]#%d - add line to m_base， %f", "CPDFPage::GetBase2", 326,
                 line->rect.GetArea());
        m_base.push_back(line);
    }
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
    // The sections' members were destroyed above with m_basesWithTextLine; this order works
    // because destroying a section does not follow its member pointers.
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
