// The field workers that the dispatchers of Harrow call. Each reads the layout XML from its
// start and appends what it finds to the lists it is given (the dispatchers empty them first);
// the int results are 0 for a finished walk and -1 for a layout without Pages or a failed
// search, as each says. None throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"

#include <cstdint>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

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

// --- periodical title and authors (periodicalfront.cpp) ---
// mode 1: the first title, before limit (the abstract head of that language, or (0, 0));
// mode 2: the second (English) title, searched after `after`. 0, also when nothing was found.
int32_t extractPeriodicalTitle(CMarkup& layout, TextItem& title, TextPosition limit,
                               TextPosition& after, int32_t mode);
// Authors below the rectangle `after` (the last line of the title). 0, or -1 without Pages.
int32_t extractPeriodicalAuthors(CMarkup& layout, TextItem& title, std::vector<TextItem>& authors,
                                 const ExtractRect& after);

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
// Every occurrence of the keywords in the body text after the keyword block.
int32_t findInnerKeywords(CMarkup& layout, const std::vector<TextItem>& keywords,
                          std::vector<TextItem>& occurrences);
// The web links of the document; 0, or -1 without Pages.
int32_t extractHrefs(CMarkup& layout, std::vector<TextItem>& hrefs);

} // namespace EXTRACT_NS
