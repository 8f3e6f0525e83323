// Dispatchers for dissertations (every recognised paper that is not a periodical article).
#include "extract/harrow.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
#include "extract/workers.h"

namespace EXTRACT_NS {

// Zero stands for "not set" in both fields, so a value set earlier survives and repeated calls
// change nothing. That lets the title, author, abstract and keyword getters each call it without
// regard to order.
void Harrow::prepareDissertationField() {
    // A dissertation carries both abstracts and is taken as Chinese unless classified otherwise.
    if (abstractCount == 0)
        abstractCount = 2;
    // 1 selects the Chinese heads, the same code that headLength takes for keywords.
    if (language == 0)
        language = 1;
}

// The fields are cleared first because the title reader appends rectangles, and a second call
// would otherwise add to the first result.
int32_t Harrow::getDissertationTitle(CMarkup& layout) {
    titleCh.clear();
    titleEn.clear();
    prepareDissertationField();
    getPageSize(layout, oriWidth, oriHeight);
    extractDissertationTitle(layout, titleEn, titleCh);
    // The reader's own return code is dropped and the text decides. If the Chinese title was found
    // and the English stage then failed on a line without a rectangle, the result is still 0.
    return titleCh.text.empty() && titleEn.text.empty() ? -1 : 0;
}

int32_t Harrow::getDissertationAuthors(CMarkup& layout) {
    authorsCh.clear();
    authorsEn.clear();
    prepareDissertationField();
    TextPosition endOfTitle;
    // A title that is already held is reused: the position of its last rectangle marks where the
    // search for an unlabelled name may begin.
    if (!titleCh.rects.empty() && !titleCh.rects.back().position().isZero())
        endOfTitle = titleCh.rects.back().position();
    else
        getDissertationTitle(layout);
    getPageSize(layout, oriWidth, oriHeight);
#if EXTRACT_FOR_HARROW
    extractDissertationAuthors(layout, authorsCh, endOfTitle);
#else
    extractDissertationAuthors(layout, authorsCh, authorsEn, endOfTitle);
#endif
    // Only the Chinese list is tested, since neither build's extractor writes to authorsEn.
    return authorsCh.empty() ? -1 : 0;
}

int32_t Harrow::getDissertationAbstract(CMarkup& layout) {
    abstractCh.clear();
    abstractEn.clear();
    prepareDissertationField();
    getPageSize(layout, oriWidth, oriHeight);
#if EXTRACT_FOR_HARROW
    extractDissertationAbstract(layout, abstractCh);
#else
    // 1 asks for the Chinese heads; only 2 would select the English ones.
    extractDissertationAbstract(layout, abstractCh, 1);
#endif
    // Rectangles decide here, not text: an abstract whose first body line is too long for the
    // buffer keeps its rectangle and still counts as found.
    return abstractCh.rects.empty() && abstractEn.rects.empty() ? -1 : 0;
}

int32_t Harrow::getDissertationKeyWords(CMarkup& layout) {
    keyWordsCh.clear();
    keyWordsEn.clear();
    innerKeyWords.clear();
    prepareDissertationField();
    // The keyword search starts where the abstract ends, so the abstract has to be read first. The
    // call clears both abstracts before it reads.
    if (abstractCh.rects.empty() || abstractEn.rects.empty())
        getDissertationAbstract(layout);
    getPageSize(layout, oriWidth, oriHeight);
    if (!abstractCh.rects.empty()) {
        const TextPosition after = abstractCh.rects.back().position();
#if EXTRACT_FOR_HARROW
        extractDissertationKeyWords(layout, keyWordsCh, after);
#else
        extractDissertationKeyWords(layout, keyWordsCh, after, 1);
#endif
        // Inner keywords are looked up from the Chinese keywords just found, so without any the
        // list stays empty.
        if (!keyWordsCh.empty())
            findInnerKeywords(layout, keyWordsCh, innerKeyWords);
    }
    return keyWordsCh.empty() && keyWordsEn.empty() ? -1 : 0;
}

int32_t Harrow::getDissertationReferences(CMarkup& layout) {
    references.clear();
    getPageSize(layout, oriWidth, oriHeight);
    extractDissertationReferences(layout, references);
    // Success depends on the list alone, so -1 also covers a paper in which no reference was
    // found.
    return references.empty() ? -1 : 0;
}

int32_t Harrow::getDissertationHrefs(CMarkup& layout) {
    hrefs.clear();
    getPageSize(layout, oriWidth, oriHeight);
    extractHrefs(layout, hrefs);
    return hrefs.empty() ? -1 : 0;
}

// The title reads to page 10, the authors to 5, the abstract to 20 and the keywords two pages
// past the abstract's last.
static_assert(Harrow::kDissertationFrontPages >= 20 + 2);

// The overloads on front take pages that are already parsed, so several fields can share one
// parse, whereas the markup title, author, abstract and keyword extractors parse the layout on
// each call.
int32_t Harrow::getDissertationTitle(const std::vector<LayoutPage>& front) {
    titleCh.clear();
    titleEn.clear();
    prepareDissertationField();
    getPageSize(front, oriWidth, oriHeight);
    dissertationTitleOfPages(front, titleEn, titleCh);
    return titleCh.text.empty() && titleEn.text.empty() ? -1 : 0;
}

int32_t Harrow::getDissertationAuthors(const std::vector<LayoutPage>& front) {
    authorsCh.clear();
    authorsEn.clear();
    prepareDissertationField();
    TextPosition endOfTitle;
    if (!titleCh.rects.empty() && !titleCh.rects.back().position().isZero())
        endOfTitle = titleCh.rects.back().position();
    else
        getDissertationTitle(front);
    getPageSize(front, oriWidth, oriHeight);
    dissertationAuthorsOfPages(front, authorsCh, endOfTitle);
    return authorsCh.empty() ? -1 : 0;
}

int32_t Harrow::getDissertationAbstract(const std::vector<LayoutPage>& front) {
    abstractCh.clear();
    abstractEn.clear();
    prepareDissertationField();
    getPageSize(front, oriWidth, oriHeight);
    // false selects the Chinese heads, as language 1 does in the markup overload.
    dissertationAbstractOfPages(front, abstractCh, false);
    return abstractCh.rects.empty() && abstractEn.rects.empty() ? -1 : 0;
}

int32_t Harrow::getDissertationKeyWords(const std::vector<LayoutPage>& front) {
    keyWordsCh.clear();
    keyWordsEn.clear();
    innerKeyWords.clear();
    prepareDissertationField();
    if (abstractCh.rects.empty() || abstractEn.rects.empty())
        getDissertationAbstract(front);
    getPageSize(front, oriWidth, oriHeight);
    // Without a Chinese abstract there is no start position, so no search is made and the result
    // is -1. innerKeyWords is cleared above and not filled on this path.
    if (!abstractCh.rects.empty())
        dissertationKeyWordsOfPages(front, keyWordsCh, abstractCh.rects.back().position(), 1);
    return keyWordsCh.empty() && keyWordsEn.empty() ? -1 : 0;
}

} // namespace EXTRACT_NS
