/*
 * Gives the sections of a paper that have no position a rectangle borrowed from another section,
 * without inventing any text. Rectangles of empty titles and abstracts are dropped first in both
 * languages; then only the sections of h.language are completed. The order matters: the title is
 * anchored first because authors and abstract borrow from it, and the keywords come last because
 * they borrow from the abstract.
 */
#include "extract/completeanchors.h"

#include "extract/harrow.h"

#include <vector>

namespace EXTRACT_NS {

namespace {

// The sections of one language.
struct LanguageSlots {
    // References into the Harrow, so each change made through the slots lands in h itself.
    TextItem& title;
    std::vector<TextItem>& authors;
    LongTextItem& abstract;
    std::vector<TextItem>& keywords;
};

const ExtractRect* firstRect(const std::vector<ExtractRect>& rects) {
    return rects.empty() ? nullptr : &rects.front();
}

const ExtractRect* firstRectOfFirst(const std::vector<TextItem>& items) {
    return items.empty() ? nullptr : firstRect(items.front().rects);
}

void appendEmptyEntry(std::vector<TextItem>& list, const ExtractRect* at) {
    // No source, no entry: the list then stays empty.
    if (!at)
        return;
    TextItem entry;
    entry.rects.push_back(*at);
    list.push_back(std::move(entry));
}

// False when the title has no rectangle and no section could lend one.
bool anchorTitle(LanguageSlots& l) {
    if (!l.title.rects.empty())
        return true;
    const ExtractRect* source = nullptr;
    // The first section present is the only one asked. If its first entry has no rectangle, the
    // title stays without one and the result is still true, so true does not promise an anchor.
    if (!l.authors.empty())
        source = firstRect(l.authors.front().rects);
    else if (!l.abstract.rects.empty())
        source = firstRect(l.abstract.rects);
    else if (!l.keywords.empty())
        source = firstRect(l.keywords.front().rects);
    else
        return false;
    if (source)
        l.title.rects.push_back(*source);
    return true;
}

} // namespace

void completeAnchors(Harrow& h) {
    for (TextItem* title : {&h.titleCh, &h.titleEn})
        if (title->text.empty())
            title->rects.clear();
    for (LongTextItem* abstract : {&h.abstractCh, &h.abstractEn})
        if (abstract->text.empty())
            abstract->rects.clear();
    if (h.language != 1 && h.language != 2)
        return;
    LanguageSlots l = h.language == 1
                          ? LanguageSlots{h.titleCh, h.authorsCh, h.abstractCh, h.keyWordsCh}
                          : LanguageSlots{h.titleEn, h.authorsEn, h.abstractEn, h.keyWordsEn};
    if (!anchorTitle(l))
        return;
    // A rectangle on the other language's title is enough to go on, so l.title may still be bare
    // and the lenders below can yield null.
    if (h.titleCh.rects.empty() && h.titleEn.rects.empty())
        return;
    if (l.authors.empty())
        appendEmptyEntry(l.authors, firstRect(l.title.rects));
    if (l.abstract.rects.empty()) {
        // Existing keywords are preferred; when their first entry has no rectangle, the title is
        // not tried instead.
        const ExtractRect* source =
            l.keywords.empty() ? firstRect(l.title.rects) : firstRectOfFirst(l.keywords);
        if (source)
            l.abstract.rects.push_back(*source);
    }
    // With just a title at rectangle R, the authors get an empty entry at R, the abstract gets R,
    // and the keywords take R from the abstract.
    if (l.keywords.empty())
        appendEmptyEntry(l.keywords, firstRect(l.abstract.rects));
}

} // namespace EXTRACT_NS
