// Dispatchers for periodical articles.
#include "extract/classify.h"
#include "extract/extractlog.h"
#include "extract/harrow.h"
#include "extract/layoutaccess.h"
#include "extract/layoutpages.h"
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

void Harrow::prepareLanguageAndPageSize(const PeriodicalPages& doc) {
    if (language == 0)
        language = languageOfPages(doc.pages);
    getPageSize(doc.pages, oriWidth, oriHeight);
}

void Harrow::preparePeriodicalField(const PeriodicalPages& doc) {
    if (language == 0)
        language = languageOfPages(doc.pages);
    if (abstractCount == 0)
        getAbstractPosition(doc.pages, language);
    getPageSize(doc.pages, oriWidth, oriHeight);
}

int32_t Harrow::getPeriodicalTitle(const PeriodicalPages& doc) {
    titleCh.clear();
    titleEn.clear();
    preparePeriodicalField(doc);
    const std::vector<LayoutPage>& pages = doc.pages;
    TextPosition after;
    if (language == 2) {
        extractPeriodicalTitle(pages, titleEn, abstractPosEn, after, 1);
        return titleEn.text.empty() ? -1 : 0;
    }
    if (language != 1)
        return 0;
    extractPeriodicalTitle(pages, titleCh, abstractPosCh, after, 1);
    if (abstractCount != 2)
        return titleCh.text.empty() ? -1 : 0;
    if (titleCh.rects.empty())
        return -1;
    after = titleCh.rects.back().position();
    extractPeriodicalTitle(pages, titleEn, abstractPosEn, after, 2);
    return titleCh.text.empty() && titleEn.text.empty() ? -1 : 0;
}

int32_t Harrow::getPeriodicalAuthors(const PeriodicalPages& doc) {
    authorsCh.clear();
    authorsEn.clear();
    preparePeriodicalField(doc);
    if (const std::optional<int32_t> code = notChineseArticle(language))
        return *code;
    const std::vector<LayoutPage>& pages = doc.pages;
    if (abstractCount == 1) {
        if (titleCh.text.empty())
            getPeriodicalTitle(doc);
        if (titleCh.text.empty() || titleCh.rects.empty())
            return -1;
        extractPeriodicalAuthors(pages, titleCh, authorsCh, titleCh.rects.back());
        return authorsCh.empty() ? -1 : 0;
    }
    if (abstractCount != 2)
        return 0;
    if (titleCh.text.empty() && titleEn.text.empty())
        getPeriodicalTitle(doc);
    if (titleCh.rects.empty() && titleEn.rects.empty())
        return -1;
    // With the English title right below the Chinese one, the Chinese authors stand below both
    // titles and the English authors below the Chinese ones.
    const bool follows = englishTitleFollows(titleCh, titleEn);
    if (!titleCh.text.empty() && !titleCh.rects.empty()) {
        const ExtractRect& anchor = follows ? titleEn.rects.back() : titleCh.rects.back();
        extractPeriodicalAuthors(pages, titleCh, authorsCh, anchor);
    }
    if (!titleEn.text.empty() && !titleEn.rects.empty()) {
        const bool belowAuthors = follows && !authorsCh.empty() && !authorsCh.back().rects.empty();
        const ExtractRect anchor =
            belowAuthors ? authorsCh.back().rects.back() : titleEn.rects.back();
        extractPeriodicalAuthors(pages, titleEn, authorsEn, anchor);
    }
    return authorsCh.empty() && authorsEn.empty() ? -1 : 0;
}

int32_t Harrow::getPeriodicalAbstract(const PeriodicalPages& doc) {
    abstractCh.clear();
    abstractEn.clear();
    preparePeriodicalField(doc);
    if (const std::optional<int32_t> code = notChineseArticle(language))
        return *code;
    if (abstractCount != 1 && abstractCount != 2)
        return 0;
    extractPeriodicalAbstract(doc.pages, abstractCh, abstractPosCh, 1);
    if (abstractCount == 1)
        return abstractCh.text.empty() ? -1 : 0;
    return abstractCh.text.empty() && abstractEn.text.empty() ? -1 : 0;
}

int32_t Harrow::getPeriodicalKeyWords(const PeriodicalPages& doc) {
    keyWordsCh.clear();
    keyWordsEn.clear();
    innerKeyWords.clear();
    preparePeriodicalField(doc);
    if (const std::optional<int32_t> code = notChineseArticle(language))
        return *code;
    if (abstractCount == 1) {
        if (abstractCh.text.empty())
            getPeriodicalAbstract(doc);
    } else if (abstractCount == 2) {
        if (abstractCh.text.empty() && abstractEn.text.empty())
            getPeriodicalAbstract(doc);
    } else {
        return 0;
    }
    if (!abstractCh.rects.empty()) {
        extractPeriodicalKeywords(doc.pages, abstractCh, keyWordsCh, 1);
        if (!keyWordsCh.empty())
            doc.occurrences(keyWordsCh, innerKeyWords);
    }
    // A missing keyword list is no failure: the abstract gives the keywords an anchor later.
    return 0;
}

int32_t Harrow::getPeriodicalReferences(const PeriodicalPages& doc) {
    references.clear();
    // The references read the loaded document alone, the pages not held meanwhile.
    if (language == 0)
        language = DocumentOfLanguage(*doc.layout);
    getPageSize(*doc.layout, oriWidth, oriHeight);
    extractPeriodicalReferences(*doc.layout, references);
    return references.empty() ? -1 : 0;
}

int32_t Harrow::getPeriodicalCatalogs(const PeriodicalPages& doc) {
    catalogs.clear();
    getPageSize(doc.pages, oriWidth, oriHeight);
    if (language == 0)
        language = languageOfPages(doc.pages);
    getAbstractPosition(doc.pages, language);
    if (language == 1)
        extractPeriodicalCatalogs_Ch(doc.pages, catalogs, abstractPosCh, 1);
    else if (language == 2)
        extractPeriodicalCatalogs_En(doc.pages, catalogs, abstractPosEn, 2);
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

int32_t Harrow::getPeriodicalCatalogs(CMarkup& layout) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        // As the walk ends without Pages: no size, no language, no entries.
        catalogs.clear();
        oriWidth = 0.0f;
        oriHeight = 0.0f;
        if (language == 0)
            language = -1;
        return -1;
    }
    return getPeriodicalCatalogs(PeriodicalPages{pages, nullptr, {}});
}

int32_t Harrow::getPeriodicalHrefs(const PeriodicalPages& doc) {
    hrefs.clear();
    prepareLanguageAndPageSize(doc);
    extractHrefs(doc.pages, hrefs);
    return hrefs.empty() ? -1 : 0;
}

} // namespace EXTRACT_NS
