// Dispatchers for periodical articles.
#include "extract/classify.h"
#include "extract/extractlog.h"
#include "extract/harrow.h"
#include "extract/layoutaccess.h"
#include "extract/workers.h"

#include <optional>

namespace EXTRACT_NS {

namespace {

// The English title stands on the line right after the Chinese one.
bool englishTitleFollows(const TextItem& titleCh, const TextItem& titleEn) {
    if (titleCh.rects.empty() || titleEn.rects.empty())
        return false;
    return titleEn.rects.front().pageNum == titleCh.rects.front().pageNum &&
           titleEn.rects.front().id == titleCh.rects.back().id + 1;
}

// Authors, abstract and keywords are read from Chinese articles only: an English article fails
// the field (-1), a document of no known language leaves it empty without failing (0). Empty
// for a Chinese article, which goes on to the extraction.
std::optional<int32_t> notChineseArticle(int language) {
    if (language == 2)
        return -1;
    if (language != 1)
        return 0;
    return std::nullopt;
}

} // namespace

void Harrow::prepareLanguageAndPageSize(CMarkup& layout) {
    if (language == 0)
        language = DocumentOfLanguage(layout);
    getPageSize(layout, oriWidth, oriHeight);
}

void Harrow::preparePeriodicalField(CMarkup& layout) {
    if (language == 0)
        language = DocumentOfLanguage(layout);
    if (abstractCount == 0)
        getAbstractPosition(layout, language);
    getPageSize(layout, oriWidth, oriHeight);
}

int32_t Harrow::getPeriodicalTitle(CMarkup& layout) {
    titleCh.clear();
    titleEn.clear();
    preparePeriodicalField(layout);
    TextPosition after;
    if (language == 2) {
        extractPeriodicalTitle(layout, titleEn, abstractPosEn, after, 1);
        return titleEn.text.empty() ? -1 : 0;
    }
    if (language != 1)
        return 0;
    extractPeriodicalTitle(layout, titleCh, abstractPosCh, after, 1);
    if (abstractCount != 2)
        return titleCh.text.empty() ? -1 : 0;
    if (titleCh.rects.empty())
        return -1;
    after = titleCh.rects.back().position();
    extractPeriodicalTitle(layout, titleEn, abstractPosEn, after, 2);
    return titleCh.text.empty() && titleEn.text.empty() ? -1 : 0;
}

int32_t Harrow::getPeriodicalAuthors(CMarkup& layout) {
    authorsCh.clear();
    authorsEn.clear();
    preparePeriodicalField(layout);
    if (const std::optional<int32_t> code = notChineseArticle(language))
        return *code;
    if (abstractCount == 1) {
        if (titleCh.text.empty())
            getPeriodicalTitle(layout);
        if (titleCh.text.empty() || titleCh.rects.empty())
            return -1;
        extractPeriodicalAuthors(layout, titleCh, authorsCh, titleCh.rects.back());
        return authorsCh.empty() ? -1 : 0;
    }
    if (abstractCount != 2)
        return 0;
    if (titleCh.text.empty() && titleEn.text.empty())
        getPeriodicalTitle(layout);
    if (titleCh.rects.empty() && titleEn.rects.empty())
        return -1;
    // With the English title right below the Chinese one, the Chinese authors stand below both
    // titles and the English authors below the Chinese ones.
    const bool follows = englishTitleFollows(titleCh, titleEn);
    if (!titleCh.text.empty() && !titleCh.rects.empty()) {
        const ExtractRect& anchor = follows ? titleEn.rects.back() : titleCh.rects.back();
        extractPeriodicalAuthors(layout, titleCh, authorsCh, anchor);
    }
    if (!titleEn.text.empty() && !titleEn.rects.empty()) {
        const bool belowAuthors = follows && !authorsCh.empty() && !authorsCh.back().rects.empty();
        const ExtractRect anchor =
            belowAuthors ? authorsCh.back().rects.back() : titleEn.rects.back();
        extractPeriodicalAuthors(layout, titleEn, authorsEn, anchor);
    }
    return authorsCh.empty() && authorsEn.empty() ? -1 : 0;
}

int32_t Harrow::getPeriodicalAbstract(CMarkup& layout) {
    abstractCh.clear();
    abstractEn.clear();
    preparePeriodicalField(layout);
    if (const std::optional<int32_t> code = notChineseArticle(language))
        return *code;
    if (abstractCount != 1 && abstractCount != 2)
        return 0;
    extractPeriodicalAbstract(layout, abstractCh, abstractPosCh, 1);
    if (abstractCount == 1)
        return abstractCh.text.empty() ? -1 : 0;
    return abstractCh.text.empty() && abstractEn.text.empty() ? -1 : 0;
}

int32_t Harrow::getPeriodicalKeyWords(CMarkup& layout) {
    keyWordsCh.clear();
    keyWordsEn.clear();
    innerKeyWords.clear();
    preparePeriodicalField(layout);
    if (const std::optional<int32_t> code = notChineseArticle(language))
        return *code;
    if (abstractCount == 1) {
        if (abstractCh.text.empty())
            getPeriodicalAbstract(layout);
    } else if (abstractCount == 2) {
        if (abstractCh.text.empty() && abstractEn.text.empty())
            getPeriodicalAbstract(layout);
    } else {
        return 0;
    }
    if (!abstractCh.rects.empty()) {
#if EXTRACT_FOR_HARROW
        extractPeriodicalKeywords(layout, abstractCh, keyWordsCh);
#else
        extractPeriodicalKeywords(layout, abstractCh, keyWordsCh, 1);
#endif
        if (!keyWordsCh.empty())
            findInnerKeywords(layout, keyWordsCh, innerKeyWords);
    }
    // A missing keyword list is no failure: the abstract gives the keywords an anchor later.
    return 0;
}

int32_t Harrow::getPeriodicalReferences(CMarkup& layout) {
    references.clear();
    prepareLanguageAndPageSize(layout);
    extractPeriodicalReferences(layout, references);
    return references.empty() ? -1 : 0;
}

int32_t Harrow::getPeriodicalCatalogs(CMarkup& layout) {
    catalogs.clear();
    getPageSize(layout, oriWidth, oriHeight);
    if (language == 0)
        language = DocumentOfLanguage(layout);
    getAbstractPosition(layout, language);
    if (language == 1)
        extractPeriodicalCatalogs_Ch(layout, catalogs, abstractPosCh, 1);
    else if (language == 2)
        extractPeriodicalCatalogs_En(layout, catalogs, abstractPosEn, 2);
    if (catalogs.empty()) {
        EXTRACT_INFO("Harrow::getPeriodicalCatalogs", "not find catalog");
        return -1;
    }
    if (catalogs.size() == 1) {
        // A table of contents has at least two entries; the one found stays in the list.
        EXTRACT_INFO("Harrow::getPeriodicalCatalogs", "extract catalog error");
        return -1;
    }
    return 0;
}

int32_t Harrow::getPeriodicalHrefs(CMarkup& layout) {
    hrefs.clear();
    prepareLanguageAndPageSize(layout);
    extractHrefs(layout, hrefs);
    return hrefs.empty() ? -1 : 0;
}

} // namespace EXTRACT_NS
