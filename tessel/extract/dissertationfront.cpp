// Author and abstract of a dissertation.
//
// The author is the name after a label such as 作者姓名 on the first two pages, or else a bare
// two- or three-ideograph name with a family name after the title within the first five pages.
// The abstract runs from the last head that is larger than every earlier one through the lines
// in the size of its first body line, until the keyword head, within the first 20 pages.
#include "extract/cuewords.h"
#include "extract/extractlog.h"
#include "extract/frontwords.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"
#include "extract/workers.h"

namespace EXTRACT_NS {

namespace {

// None lets the line go on to the bare-name test, NoName rules the line out altogether, and Name
// ends the search.
enum class Label { None, NoName, Name };

// The name after an author label at the start of the line's ideographs.
Label nameAfterLabel(const std::u16string& text, Text1024& name) {
    // Ideographs and Latin letters are gathered apart, and digits and punctuation are dropped, so
    // a colon or spacing inside the label cannot spoil the match. 作者姓名：张三 becomes 作者姓名张三, and
    // cutting the four-unit label leaves 张三.
    std::u16string ideographs;
    std::u16string latin;
    for (char16_t c : text) {
        if (isIdeograph(c))
            ideographs += c;
        else if (isLatinLetter(c) || (c == u' ' && !latin.empty()))
            latin += c;
    }
    // The first label that matches settles the result in every branch, so if one label begins with
    // another, the longer has to stand earlier in authorLabels.
    for (std::u16string_view label : authorLabels) {
        if (ideographs.compare(0, label.size(), label) != 0)
            continue;
        ideographs.erase(0, label.size());
        // With no ideographs left, the name may be in Latin letters: 作者姓名：Li Ming gives "Li Ming".
        if (ideographs.empty()) {
            if (latin.empty())
                return Label::NoName;
            name.assign(latin); // 1024 units or more: the name stays empty
        } else if (!isFamilyName(ideographs)) {
            return Label::NoName;
        } else if (ideographs.size() >= 5) {
            // Five or more ideographs are too many to take as the name directly. The original line
            // is passed on because the filtered string has lost the spaces and punctuation that
            // separate its parts.
            nameAfterCue(text, name, static_cast<int32_t>(label.size()));
        } else {
            name.assign(ideographs);
        }
        return Label::Name;
    }
    return Label::None;
}

// A bare name: two or three ideographs, the first a family name, in a short line.
bool bareName(const std::u16string& text, Text1024& name) {
    // The limit counts every UTF-16 unit, spaces and punctuation included, so a name spaced out as
    // 李  明 (four units) passes and is stored as 李明.
    if (text.size() > 10)
        return false;
    std::u16string ideographs;
    for (char16_t c : text)
        if (isIdeograph(c))
            ideographs += c;
    if (ideographs.size() < 2 || ideographs.size() > 3 || !isFamilyName(ideographs))
        return false;
    name.assign(ideographs);
    return true;
}

// Adds at most one author. 0 also means that none was found, so callers have to look at the list;
// -1 means that a text line without a rectangle was met first.
int32_t findAuthor(const std::vector<LayoutPage>& pages, std::vector<TextItem>& authors,
                   const TextPosition& endOfTitle) {
    for (const LayoutPage& page : pages) {
        // Returning instead of skipping relies on the pages being in ascending order.
        if (page.pageNum > 5)
            return 0;
        for (const LayoutItem& item : page.items) {
            if (!item.isText())
                continue;
            if (!item.hasRect)
                return -1;
            TextItem author;
            // Labels count only on pages 1 and 2, wherever the title ends; pages 3 to 5 can yield
            // only a bare name.
            const Label label =
                page.pageNum <= 2 ? nameAfterLabel(item.text, author.text) : Label::None;
            // Skipping the line here keeps the label's own ideographs from being tested as a bare
            // name.
            if (label == Label::NoName)
                continue;
            bool found = label == Label::Name;
            if (!found && !(page.pageNum == endOfTitle.pageNum && item.id <= endOfTitle.id))
                found = bareName(item.text, author.text);
            if (found) {
                // The rectangle is that of the whole line, label included.
                author.rects.push_back(item.rect);
                authors.push_back(std::move(author));
                return 0;
            }
        }
    }
    return 0;
}

int32_t findAuthor(CMarkup& layout, std::vector<TextItem>& authors,
                   const TextPosition& endOfTitle) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        reportMissingPages();
        return -1;
    }
    return findAuthor(pages, authors, endOfTitle);
}

} // namespace

int32_t dissertationAuthorsOfPages(const std::vector<LayoutPage>& pages,
                                   std::vector<TextItem>& authors, const TextPosition& endOfTitle) {
    return findAuthor(pages, authors, endOfTitle);
}

#if EXTRACT_FOR_HARROW
int32_t extractDissertationAuthors(CMarkup& layout, std::vector<TextItem>& authors,
                                   const TextPosition& endOfTitle) {
    return findAuthor(layout, authors, endOfTitle);
}
#else
// The unnamed list is the English one, which is left untouched.
int32_t extractDissertationAuthors(CMarkup& layout, std::vector<TextItem>& authors,
                                   std::vector<TextItem>&, const TextPosition& endOfTitle) {
    return findAuthor(layout, authors, endOfTitle);
}
#endif

namespace {

// State of one walk through the pages. The text is written straight into the caller's item, which
// must outlive the walk.
struct DissertationAbstract {
    LongTextItem& abstract;
    bool english = false;
    // Set at the first head and never reset; from then on each text line goes through
    // abstractLine.
    bool inside = false;
    // Size of the largest head so far; 0 lets the first head of any positive size open the
    // abstract.
    float headSize = 0.0f;
    // 0 means that the first body line is still awaited.
    float bodySize = 0.0f;

    explicit DissertationAbstract(LongTextItem& text) : abstract(text) {}

    // The limit of ten units keeps a sentence that merely begins with the head word from opening
    // the abstract.
    bool isHead(std::u16string_view text) const {
        return text.size() <= 10 &&
               (english ? matchAbstractHeadEn(text) : matchAbstractHeadCh(text)) > 0;
    }
    // No length limit here, since the keywords may follow their head on the same line.
    bool isEnd(std::u16string_view text) const {
        return (english ? matchKeyWordHeadEn(text) : matchKeyWordHeadCh(text)) > 0;
    }
};

// Line goes on to the next line, Page gives up the rest of the page, Stop ends the reading.
enum class Next { Line, Page, Stop };

void reportFull() {
    if (kForHarrow)
        EXTRACT_NOTE("Memory request is too small");
    else
        EXTRACT_INFO("extractDissertationAbstract", "Memory request is too small");
}

// One line inside the abstract (or the head line that opens it).
Next abstractLine(DissertationAbstract& walk, const LayoutItem& item, int32_t pageNum) {
    const float s = item.firstSize();
    const std::u16string& text = item.text;
    // Tested before everything else, so a larger head can restart the abstract at any later point.
    // After a head of size 12, one of size 16 discards what was collected; a second one of size 16
    // does not.
    if (walk.isHead(text) && s > walk.headSize) {
        walk.abstract.clear();
        walk.headSize = s;
        walk.bodySize = 0.0f;
        return Next::Line;
    }
    if (walk.bodySize == 0.0f) {
        walk.bodySize = s;
        walk.abstract.text.assign(text); // 10240 units or more: the text stays empty
        walk.abstract.rects.push_back(item.rect);
        return Next::Line;
    }
    // rects cannot be empty here: a nonzero bodySize is set only together with a first rectangle,
    // and a new head resets both.
    const int32_t lastPage = walk.abstract.rects.back().pageNum;
    // The text may run on to the next page but not jump over one. With the last line on page 4,
    // lines on page 6 are ignored unless a larger head restarts the abstract.
    if (pageNum != lastPage && pageNum != lastPage + 1)
        return Next::Line;
    if (walk.isEnd(text))
        return Next::Stop;
    // A line as large as the head is taken for another heading, so the rest of this page is left
    // out, though the next page may still continue the text.
    if (s >= walk.headSize)
        return Next::Page;
    // Lines in other sizes are passed over without ending the abstract.
    if (s != walk.bodySize)
        return Next::Line;
    // An English abstract ends when a body-size line on the following page opens with an
    // ideograph.
    if (pageNum == lastPage + 1 && walk.english && !text.empty() && isIdeograph(text[0]))
        return Next::Stop;
    // When the buffer is full, the lines collected so far are kept and this line's rectangle is
    // not added.
    if (!walk.abstract.text.append(text)) {
        reportFull();
        return Next::Stop;
    }
    walk.abstract.rects.push_back(item.rect);
    return Next::Line;
}

int32_t readAbstract(const std::vector<LayoutPage>& pages, LongTextItem& abstract, bool english) {
    DissertationAbstract walk(abstract);
    walk.english = english;
    for (const LayoutPage& page : pages) {
        if (page.pageNum > 20)
            return 0;
        for (const LayoutItem& item : page.items) {
            if (!item.isText())
                continue;
            // Lines before the first head are skipped without a check, so a missing rectangle or
            // font matters only from the head on. A -1 from there leaves the lines collected so
            // far in place.
            if (!walk.inside && !walk.isHead(item.text))
                continue;
            walk.inside = true;
            if (!item.hasRectAndFirstFont())
                return -1;
            const Next next = abstractLine(walk, item, page.pageNum);
            if (next == Next::Stop)
                return 0;
            // Leaves only the loop over lines; the walk goes on with the next page.
            if (next == Next::Page)
                break;
        }
    }
    return 0;
}

int32_t readAbstract(CMarkup& layout, LongTextItem& abstract, bool english) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        reportMissingPages();
        return -1;
    }
    return readAbstract(pages, abstract, english);
}

} // namespace

int32_t dissertationAbstractOfPages(const std::vector<LayoutPage>& pages, LongTextItem& abstract,
                                    bool english) {
    return readAbstract(pages, abstract, english);
}

#if EXTRACT_FOR_HARROW
int32_t extractDissertationAbstract(CMarkup& layout, LongTextItem& abstract) {
    return readAbstract(layout, abstract, false);
}
#else
// 2 reads the English abstract; any other value reads the Chinese one.
int32_t extractDissertationAbstract(CMarkup& layout, LongTextItem& abstract, int32_t language) {
    return readAbstract(layout, abstract, language == 2);
}
#endif

} // namespace EXTRACT_NS
