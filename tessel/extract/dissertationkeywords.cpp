// Keywords of a dissertation: the block that opens with a keyword head within three pages
// after the abstract, read while its lines keep the block's size and column.
#include "extract/cuewords.h"
#include "extract/frontwords.h"
#include "extract/keywordblock.h"
#include "extract/layoutpages.h"
#include "extract/workers.h"

#include <algorithm>

namespace EXTRACT_NS {

namespace {

// 0 means no head. A language other than 1 or 2 gives 0 for every line, so no block opens and the
// reader returns -1.
int32_t headLength(std::u16string_view text, int32_t language) {
    if (language == 1)
        return matchKeyWordHeadCh(text);
    return language == 2 ? matchKeyWordHeadEn(text) : 0;
}

// The block counts as open once rects holds a rectangle; until then lines are only tested for a
// head.
struct Block {
    std::u16string text;
    TextItem rects; // the block's line rectangles; its text stays empty
    float size = 0.0f;
    int32_t head = 0;
};

// Walks the three pages from the abstract's last one, collecting the block.
void readBlock(const std::vector<LayoutPage>& pages, TextPosition after, int32_t language,
               Block& block) {
    for (const LayoutPage& page : pages) {
        if (page.pageNum < after.pageNum)
            continue;
        // With the abstract ending on page 8, pages 8, 9 and 10 are read and page 11 ends the
        // walk, which relies on ascending page order.
        if (page.pageNum > after.pageNum + 2)
            return;
        for (const LayoutItem& item : page.items) {
            if (!item.isText())
                continue;
            // A copy, because the space repair changes the text and the pages are const.
            std::u16string text = item.text;
            repairLatinWordSpaces(item.words, text);
            if (!block.rects.rects.empty()) {
                // Copied by value: the push_back below may reallocate the vector, and first is
                // still needed after it.
                const ExtractRect first = block.rects.rects.front();
                // A change of size or a start too far to the right ends the block without this
                // line. If the first line starts at 90, one starting at 190 still belongs and one
                // at 191 does not.
                if (item.firstSize() != block.size || item.rect.xMin > first.xMin + 100.0)
                    return;
                block.text += text;
                block.rects.rects.push_back(item.rect);
                // A line that stops clearly short of the first one's right edge closes the block,
                // and is tested after being added because it is the last line. With a first edge
                // of 500, a line ending at 489 closes it and one at 490 does not.
                if (first.xMax > item.rect.xMax + 10.0)
                    return;
                continue;
            }
            // On the abstract's last page only lines after its last one may open the block.
            if (page.pageNum <= after.pageNum && item.id <= after.id)
                continue;
            block.head = headLength(text, language);
            if (block.head == 0)
                continue;
            block.size = keywordBlockSize(item);
            block.text = text;
            block.rects.rects.push_back(item.rect);
        }
    }
}

int32_t readKeywords(const std::vector<LayoutPage>& pages, std::vector<TextItem>& keywords,
                     TextPosition after, int32_t language) {
    Block block;
    readBlock(pages, after, language, block);
    std::u16string& text = block.text;
    // Empty text means that no head was found in the three pages.
    if (text.empty())
        return -1;
    // Strips plain and ideographic spaces; if there is nothing else, npos is capped to the length
    // and the text becomes empty.
    text.erase(0, std::min(text.size(), text.find_first_not_of(u" \u3000")));
    // Lets the splitter recognise a further head in the rest of the block by the same language's
    // rules.
    auto nextHead = [language](std::u16string_view rest) { return headLength(rest, language); };
    keywordsOfBlock(keywords, text, block.head, nextHead, block.rects, language);
    // 0 says only that a block was found; callers check the list for keywords.
    return 0;
}

int32_t readKeywords(CMarkup& layout, std::vector<TextItem>& keywords, TextPosition after,
                     int32_t language) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        reportMissingPages();
        return -1;
    }
    return readKeywords(pages, keywords, after, language);
}

} // namespace

int32_t dissertationKeyWordsOfPages(const std::vector<LayoutPage>& pages,
                                    std::vector<TextItem>& keywords, TextPosition after,
                                    int32_t language) {
    return readKeywords(pages, keywords, after, language);
}

#if EXTRACT_FOR_HARROW
// This build reads Chinese keywords only, hence the fixed 1.
int32_t extractDissertationKeyWords(CMarkup& layout, std::vector<TextItem>& keywords,
                                    TextPosition after) {
    return readKeywords(layout, keywords, after, 1);
}
#else
int32_t extractDissertationKeyWords(CMarkup& layout, std::vector<TextItem>& keywords,
                                    TextPosition after, int32_t language) {
    return readKeywords(layout, keywords, after, language);
}
#endif

} // namespace EXTRACT_NS
