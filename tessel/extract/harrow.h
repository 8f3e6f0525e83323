// Harrow: everything one extraction run finds.
//
// The driver (extractdriver.h) creates one object per run on the heap and deletes it after the
// section writers ran. The dispatchers below fill the fields: each empties the fields it is about
// to fill, picks the dissertation or the periodical worker and prepares its inputs. Dispatchers
// read what earlier ones of the same run set (language, abstract heads, titles, abstracts),
// which is why the driver runs them in the fixed order title, authors, abstract, keywords,
// references, catalogs, links. A dispatcher result of 0 or more is a success, a negative one a
// failure. None of them throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"

#include <cstdint>
#include <functional>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

class DissertationCatalogReader;
struct LayoutPage;

// A periodical article as its dispatchers read it: every page read once (readLayoutPages, the
// words' glyph edges left out or pending), the keyword occurrences' search, the one reader of
// those edges (findInnerKeywords over the same pages), and the loaded document when there is
// one, which the references read alone (null when the references are not asked for).
struct PeriodicalPages {
    const std::vector<LayoutPage>& pages;
    CMarkup* layout;
    std::function<void(const std::vector<TextItem>& keywords, std::vector<TextItem>& occurrences)>
        occurrences;
};

class Harrow {
public:
    // Abstract heads located by getAbstractPosition: 0 none yet, 1 one head, 2 a Chinese and an
    // English one.
    int32_t abstractCount = 0;
    int32_t language = 0; // 0 unset, 1 Chinese, 2 English
    TextPosition abstractPosCh;
    TextPosition abstractPosEn;
    float oriWidth = 0.0f; // size of the first page of the layout XML
    float oriHeight = 0.0f;
    std::vector<CatalogItem> catalogs;
    TextItem titleCh;
    TextItem titleEn;
    std::vector<TextItem> authorsCh;
    std::vector<TextItem> authorsEn;
    LongTextItem abstractCh;
    LongTextItem abstractEn;
    std::vector<TextItem> keyWordsCh;
    std::vector<TextItem> keyWordsEn;
    std::vector<TextItem> innerKeyWords; // occurrences of the keywords in the body text
    std::vector<ReferenceItem> references;
    std::vector<TextItem> hrefs;

    // Finds the first Chinese and the first English abstract head and sets abstractCount and the
    // two positions. 0, or -1 when the layout has no Pages element.
    int32_t getAbstractPosition(CMarkup& layout, int32_t language);
    // The same over pages read already.
    void getAbstractPosition(const std::vector<LayoutPage>& pages, int32_t language);

    // Periodical articles (paper kind 1).
    int32_t getPeriodicalTitle(const PeriodicalPages& doc);
    int32_t getPeriodicalAuthors(const PeriodicalPages& doc);
    int32_t getPeriodicalAbstract(const PeriodicalPages& doc);
    int32_t getPeriodicalKeyWords(const PeriodicalPages& doc);
    int32_t getPeriodicalReferences(const PeriodicalPages& doc);
    int32_t getPeriodicalCatalogs(const PeriodicalPages& doc);
    int32_t getPeriodicalHrefs(const PeriodicalPages& doc);
    // The table of contents of a loaded article alone.
    int32_t getPeriodicalCatalogs(CMarkup& layout);

    // Dissertations (any other kind).
    int32_t getDissertationTitle(CMarkup& layout);
    int32_t getDissertationAuthors(CMarkup& layout);
    int32_t getDissertationAbstract(CMarkup& layout);
    int32_t getDissertationKeyWords(CMarkup& layout);
    int32_t getDissertationReferences(CMarkup& layout);
    int32_t getDissertationCatalogs(CMarkup& layout);
    int32_t getDissertationHrefs(CMarkup& layout);

    // The same dissertation dispatchers over the document's first pages, read already (at least
    // those up to the first page numbered past kDissertationFrontPages), and, for the table of
    // contents, over the reader fed every page. The keywords come without their occurrences in
    // the body, which InnerKeywordSearch finds.
    static constexpr int32_t kDissertationFrontPages = 22;
    int32_t getDissertationTitle(const std::vector<LayoutPage>& front);
    int32_t getDissertationAuthors(const std::vector<LayoutPage>& front);
    int32_t getDissertationAbstract(const std::vector<LayoutPage>& front);
    int32_t getDissertationKeyWords(const std::vector<LayoutPage>& front);
    int32_t getDissertationCatalogs(DissertationCatalogReader& reader);

private:
    // Shared first steps of the periodical title, authors, abstract and keywords dispatchers.
    void preparePeriodicalField(const PeriodicalPages& doc);
    // The document's language when not yet known, and the page size: the first steps of the
    // periodical references and links dispatchers.
    void prepareLanguageAndPageSize(const PeriodicalPages& doc);
    // Shared first step of the dissertation dispatchers except references and links.
    void prepareDissertationField();
};

} // namespace EXTRACT_NS
