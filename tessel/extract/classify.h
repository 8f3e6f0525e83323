// Document classification: the language of a layout (text-line) XML document and the kind of
// academic paper it is. The extractor works only on recognised papers; the two tests joined
// also answer whether a document suits extraction at all.
//
// The tests read the loaded document only (Pages > Page with pageNum > text with id, text and a
// rect child, and line items), start from the top and leave the document at its top level.
// Malformed numbers read as 0. Nothing here throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

// 1 Chinese (at least 10 text items of the pages numbered up to 10 begin with an ideograph),
// 2 English, -1 when the document has no Pages element.
int32_t DocumentOfLanguage(CMarkup& layout);

// 0 not a recognised paper, 1 periodical article, 2 dissertation (degree thesis, a long
// document, or one with a table of contents), -1 without Pages. English documents are told apart
// by length only.
int32_t DocumentOfType(CMarkup& layout, int32_t language);

struct LayoutPage;

// The language test stops at the first page numbered above this; the type test reads the text
// of the pages numbered up to kTypeReadWithin, of later ones only the number.
constexpr int32_t kLanguageReadWithin = 10;
constexpr int32_t kTypeReadWithin = 20;

// The two tests over pages read as readLayoutPages reads them (at least with Glyphs::NoWords),
// fed in document order; each decides at a page's end as its document form does.
// DocumentOfLanguage: 1 or 2 once decided, else 0 (2 when the pages end undecided).
class LanguageScan {
public:
    int32_t addPage(const LayoutPage& page);

private:
    int32_t m_count = 0;
};
// DocumentOfLanguage over a document's pages read already (a document with Pages): 1 or 2.
int32_t languageOfPages(const std::vector<LayoutPage>& pages);
// DocumentOfType for a Chinese document: 1 or 2 once decided, else 0 (also at the end).
class ChineseTypeScan {
public:
    int32_t addPage(const LayoutPage& page);

private:
    int32_t m_volumePages = 0;
};

// Both tests as the extractor joins them, over the pages read so far (a document with Pages):
// advance() reads the pages it has not seen yet of those given, in order, and says whether
// code and kind are known, with ended when no more pages come. code: 0 a paper the extractor
// works on (kind 1 periodical, 2 dissertation), -2 not one.
class PaperKindScan {
public:
    bool advance(const std::vector<LayoutPage>& pages, bool ended);
    // Undecided, with only the number of pages left to read: the pages' content is not read
    // again (an English document, whose kind is its page count).
    bool countsPagesOnly() const { return !m_decided && m_language == 2; }
    // DocumentOfLanguage's answer once code and kind are known.
    int32_t language() const { return m_language; }
    int32_t code = 0;
    int32_t kind = 0;

private:
    LanguageScan m_languageScan;
    ChineseTypeScan m_typeScan;
    int32_t m_language = 0;
    size_t m_languageAt = 0;
    size_t m_typeAt = 0;
    bool m_decided = false;
};

// A journal volume or issue line: 第12卷, 2019年第3期, ... Vol. 5, 40(3).
bool isVolumeIssueText(std::u16string text);

// 0 when the layout XML file at path (UTF-8) is a Chinese paper of a recognised kind; -1
// otherwise, also when the file does not load.
int32_t isCanBeExtract(std::string path);
// The same test on a loaded document.
int32_t isCanBeExtractDoc(CMarkup& layout);

} // namespace EXTRACT_NS
