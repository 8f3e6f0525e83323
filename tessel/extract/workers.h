// The field workers that the dispatchers of Harrow call. Each reads the layout XML from its
// start and appends what it finds to the lists it is given (the dispatchers empty them first);
// the int results are 0 for a finished walk and -1 for a layout without Pages or a failed
// search, as each says. None throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

struct LayoutItem;
struct LayoutPage;

// --- reference lists (references.cpp) ---
// 0 when a reference list was found and cut into entries, else -1.
int32_t extractDissertationReferences(CMarkup& layout, std::vector<ReferenceItem>& references);
int32_t extractPeriodicalReferences(CMarkup& layout, std::vector<ReferenceItem>& references);

// --- dissertation front matter (dissertationfront.cpp) ---
// 0 after both stages ran; -1 without Pages or when no Chinese title was found.
int32_t extractDissertationTitle(CMarkup& layout, TextItem& titleEn, TextItem& titleCh);
// Authors on the cover pages, searched after endOfTitle ((0, 0): from the start).
#if EXTRACT_FOR_HARROW
int32_t extractDissertationAuthors(CMarkup& layout, std::vector<TextItem>& authors,
                                   const TextPosition& endOfTitle);
int32_t extractDissertationAbstract(CMarkup& layout, LongTextItem& abstract);
#else
int32_t extractDissertationAuthors(CMarkup& layout, std::vector<TextItem>& authors,
                                   std::vector<TextItem>& unused, const TextPosition& endOfTitle);
// language 1 uses the Chinese heads, 2 the English ones.
int32_t extractDissertationAbstract(CMarkup& layout, LongTextItem& abstract, int32_t language);
#endif

// The same workers over pages already read (every page of the document, or at least those up
// to the first one numbered past the worker's last: the title reads to 10, the authors to 5,
// the abstract to 20, the keywords to two past the abstract's last page). english picks the
// abstract's heads. The keyword block alone: its occurrences are InnerKeywordSearch's.
int32_t dissertationTitleOfPages(const std::vector<LayoutPage>& pages, TextItem& titleEn,
                                 TextItem& titleCh);
int32_t dissertationAuthorsOfPages(const std::vector<LayoutPage>& pages,
                                   std::vector<TextItem>& authors, const TextPosition& endOfTitle);
int32_t dissertationAbstractOfPages(const std::vector<LayoutPage>& pages, LongTextItem& abstract,
                                    bool english);
int32_t dissertationKeyWordsOfPages(const std::vector<LayoutPage>& pages,
                                    std::vector<TextItem>& keywords, TextPosition after,
                                    int32_t language);

// The line may be a table of contents' head: 目录, Contents or Table of Contents (blanks and marks
// aside, Latin letters in any case), also with the page's own number beside it (目录 I,
// Contents ii); short, and without the leaders of a row that lists the contents itself.
bool isContentsHeadLine(std::u16string_view text);

// The table of contents of a dissertation (Harrow::getDissertationCatalogs) fed a page at a
// time in document order: the first pass reads each page as it comes, and of the pages only
// what the second pass reads is kept (past the contents, the lines of the entries' size or
// larger, each with its first word).
class DissertationCatalogReader {
public:
    DissertationCatalogReader();
    ~DissertationCatalogReader();
    DissertationCatalogReader(const DissertationCatalogReader&) = delete;
    DissertationCatalogReader& operator=(const DissertationCatalogReader&) = delete;
    void addPage(LayoutPage page);
    // The size of the first page added (0 without pages).
    void pageSize(float& oriWidth, float& oriHeight) const;
    // After the last page: the entries found, and the dispatcher's result.
    int32_t finish(std::vector<CatalogItem>& catalogs);

private:
    struct Walk;
    std::unique_ptr<Walk> m_walk;
};

// --- dissertation keywords (dissertationkeywords.cpp) ---
// The keyword block after the abstract's last line; 0 when a block was found and split.
#if EXTRACT_FOR_HARROW
int32_t extractDissertationKeyWords(CMarkup& layout, std::vector<TextItem>& keywords,
                                    TextPosition after);
#else
int32_t extractDissertationKeyWords(CMarkup& layout, std::vector<TextItem>& keywords,
                                    TextPosition after, int32_t language);
#endif

// --- periodical catalogs (periodicalcatalogs.cpp) ---
// Table-of-contents entries of an article; 0 at the end of the walk, -1 without Pages or when a
// line lacks its rect or the fontInfo the worker reads (the entries found so far stay).
int32_t extractPeriodicalCatalogs_Ch(CMarkup& layout, std::vector<CatalogItem>& catalogs,
                                     TextPosition abstractPos, int32_t language);
int32_t extractPeriodicalCatalogs_En(CMarkup& layout, std::vector<CatalogItem>& catalogs,
                                     TextPosition abstractPos, int32_t language);
// The same over the document's pages read already (readLayoutPages).
int32_t extractPeriodicalCatalogs_Ch(const std::vector<LayoutPage>& pages,
                                     std::vector<CatalogItem>& catalogs, TextPosition abstractPos,
                                     int32_t language);
int32_t extractPeriodicalCatalogs_En(const std::vector<LayoutPage>& pages,
                                     std::vector<CatalogItem>& catalogs, TextPosition abstractPos,
                                     int32_t language);

// --- periodical title and authors (periodicalfront.cpp) ---
// mode 1: the first title, before limit (the abstract head of that language, or (0, 0));
// mode 2: the second (English) title, searched after `after`. 0, also when nothing was found.
int32_t extractPeriodicalTitle(CMarkup& layout, TextItem& title, TextPosition limit,
                               TextPosition& after, int32_t mode);
// Authors below the rectangle `after` (the last line of the title). 0, or -1 without Pages.
int32_t extractPeriodicalAuthors(CMarkup& layout, TextItem& title, std::vector<TextItem>& authors,
                                 const ExtractRect& after);
// The same over the document's pages read already (readLayoutPages).
int32_t extractPeriodicalTitle(const std::vector<LayoutPage>& pages, TextItem& title,
                               TextPosition limit, TextPosition& after, int32_t mode);
int32_t extractPeriodicalAuthors(const std::vector<LayoutPage>& pages, TextItem& title,
                                 std::vector<TextItem>& authors, const ExtractRect& after);

// --- periodical abstract, keywords, occurrences and links (periodicalbody.cpp) ---
// The abstract from the head at headPos; 0, or -1 without Pages.
int32_t extractPeriodicalAbstract(CMarkup& layout, LongTextItem& abstract, TextPosition headPos,
                                  int32_t language);
// The keyword block after the abstract; 0 when one was read, else -1.
#if EXTRACT_FOR_HARROW
int32_t extractPeriodicalKeywords(CMarkup& layout, LongTextItem& abstract,
                                  std::vector<TextItem>& keywords);
#else
int32_t extractPeriodicalKeywords(CMarkup& layout, LongTextItem& abstract,
                                  std::vector<TextItem>& keywords, int32_t language);
#endif
// The abstract and the keyword block over the document's pages read already (readLayoutPages).
int32_t extractPeriodicalAbstract(const std::vector<LayoutPage>& pages, LongTextItem& abstract,
                                  TextPosition headPos, int32_t language);
int32_t extractPeriodicalKeywords(const std::vector<LayoutPage>& pages, LongTextItem& abstract,
                                  std::vector<TextItem>& keywords, int32_t language);
// Every occurrence of the keywords in the body text after the keyword block.
int32_t findInnerKeywords(CMarkup& layout, const std::vector<TextItem>& keywords,
                          std::vector<TextItem>& occurrences);
// The same over the document's pages read already with their glyph edges.
int32_t findInnerKeywords(std::vector<LayoutPage>& pages, const std::vector<TextItem>& keywords,
                          std::vector<TextItem>& occurrences);
// The same search fed a page at a time (read with their glyph edges), in document order; it
// holds only the line before. The keywords must outlive it.
class InnerKeywordSearch {
public:
    InnerKeywordSearch(const std::vector<TextItem>& keywords, std::vector<TextItem>& occurrences);
    ~InnerKeywordSearch();
    InnerKeywordSearch(const InnerKeywordSearch&) = delete;
    InnerKeywordSearch& operator=(const InnerKeywordSearch&) = delete;
    // False once the search has stopped: a line without glyph edges ends it (-1 from
    // findInnerKeywords); what was found stays. A page read with its glyph edges pending
    // (Glyphs::Pending) comes with readEdges, which reads those of the index-th item, for the
    // few lines that need them.
    bool addPage(LayoutPage& page,
                 const std::function<void(size_t index, LayoutItem& item)>& readEdges = {});

private:
    struct Walk;
    std::unique_ptr<Walk> m_walk;
};
// The web links of the document; 0, or -1 without Pages.
int32_t extractHrefs(CMarkup& layout, std::vector<TextItem>& hrefs);
// The same over the document's pages read already (readLayoutPages).
int32_t extractHrefs(const std::vector<LayoutPage>& pages, std::vector<TextItem>& hrefs);

} // namespace EXTRACT_NS
