// Abstract and keywords of an article.
//
// The abstract runs from its head through the lines of the same size, over a page break below
// the running header, until the keyword head or a line that is no longer prose; footnotes at
// the foot of the page are left out. The keyword block that follows it is read as long as size,
// column and line spacing stay those of its first line.
#include "extract/cuewords.h"
#include "extract/extractlog.h"
#include "extract/frontwords.h"
#include "extract/keywordblock.h"
#include "extract/layoutpages.h"
#include "extract/textops.h"
#include "extract/workers.h"

#include <algorithm>
#include <cmath>

namespace EXTRACT_NS {

namespace {

// Collects an article's abstract and then its keywords from page layouts, in two separate walks
// over the pages. The first walk starts at a head position given by the caller and gathers text
// together with line rectangles. The second begins behind the last of those rectangles, so the
// abstract has to be filled before the keywords are asked for. Each walk keeps its progress in a
// small state struct that the per-line helpers update, and stops when a helper reports the end.
// The overloads taking a CMarkup run the same functions on the pages onLayoutPages hands them.
constexpr const char* kAbstractWhere = "extractPeriodicalAbstract";

void reportAbstractFull() {
    if (kForHarrow)
        EXTRACT_NOTE("Memory request is too small");
    else
        EXTRACT_INFO(kAbstractWhere, "Memory request is too small");
}

int32_t matchKeyWordHead(std::u16string_view text, bool english) {
    return english ? matchKeyWordHeadEn(text) : matchKeyWordHeadCh(text);
}

// One letter of the right script is enough: a line holding only "12.5" is prose in neither
// language, and a purely Latin line is none in an abstract that is not English.
bool isProseLine(std::u16string_view text, bool english) {
    if (english)
        return std::any_of(text.begin(), text.end(), isLatinLetter);
    return std::any_of(text.begin(), text.end(), isIdeograph);
}

struct AbstractWalk {
    explicit AbstractWalk(LongTextItem& text) : abstract(text) {}
    LongTextItem& abstract;
    bool english = false;
    // Compared only while looking for the continuation on the next page; lines on the same page
    // are taken whatever their size.
    float size = 0.0f;
    bool sizeSet = false; // by the first line after the head
    // Id of the item handled last, images and skipped lines included, so that a jump in the ids
    // can be noticed.
    int32_t lastId = 0;
    int32_t headerLevel = 0;
    bool footer = false;
    double footerLevel = 0.0;
};

// The text item at the head position: the abstract starts with it, head cut off. False when
// the text would not fit; the rectangle is kept then.
void startAbstract(AbstractWalk& walk, const LayoutItem& item) {
    walk.size = item.firstSize();
    std::u16string text = item.text;
    auto headLength = [&walk](std::u16string_view line) {
        return walk.english ? matchAbstractHeadEn(line) : matchAbstractHeadCh(line);
    };
    // Repeats until no head matches, so a head printed twice in a row is removed completely.
    for (int32_t n = headLength(text); n > 0; n = headLength(text))
        stripCueHead(text, n);
    if (!walk.abstract.text.append(text))
        reportAbstractFull();
    // Added even when the text did not fit, because the walk reads rects.back() for each later
    // line.
    walk.abstract.rects.push_back(item.rect);
}

// Appends a line; false when the abstract is full (the walk stops).
bool appendLine(AbstractWalk& walk, const LayoutItem& item) {
    if (!walk.abstract.text.append(item.text)) {
        reportAbstractFull();
        return false;
    }
    walk.abstract.rects.push_back(item.rect);
    return true;
}

enum class Step { Next, Done };

// A line on the page after the abstract's last one: below the running header and in the
// abstract's size it continues the abstract.
Step nextPageLine(AbstractWalk& walk, const LayoutItem& item) {
    // The page's first item sets the header level to its own bottom edge, cut to a whole number.
    // With yMax 57.8 the level is 57, so a line needs yMax above 59 to count; the header itself
    // therefore fails the test below.
    if (item.id == 0)
        walk.headerLevel = static_cast<int32_t>(item.rect.yMax);
    if (item.rect.yMax <= walk.headerLevel + 2.0 || item.firstSize() != walk.size)
        return Step::Next;
    if (matchKeyWordHead(item.text, walk.english) > 0)
        return Step::Done;
    // Once a line is appended, its page becomes the abstract's last page, and the lines after it
    // go through samePageLine instead.
    return appendLine(walk, item) ? Step::Next : Step::Done;
}

Step samePageLine(AbstractWalk& walk, const LayoutItem& item, float pageHeight) {
    // The head line may be set in another size than the body, so the first line after it on the
    // same page replaces the size startAbstract took.
    if (!walk.sizeSet) {
        walk.size = item.firstSize();
        walk.sizeSet = true;
    }
    const std::u16string& text = item.text;
    const bool dashLine = !text.empty() && text.front() == 0x2014 && text.back() == 0x2014;
    // A jump in the ids or a line framed by em dashes opens a footer only in the lowest quarter of
    // the page: at height 800, yMin must exceed 600. Elsewhere such a line is treated as ordinary
    // text.
    if ((item.id > walk.lastId + 1 || dashLine) && item.rect.yMin > 0.75 * pageHeight) {
        walk.footer = true;
        walk.footerLevel = item.rect.yMin;
    }
    if (walk.footer) {
        // The line that opened the footer is skipped here too, since its yMin equals the level. A
        // later line standing higher, such as the top of a second column, ends the footer and is
        // read on.
        if (item.rect.yMin >= walk.footerLevel)
            return Step::Next;
        walk.footer = false;
    }
    if (matchKeyWordHead(text, walk.english) > 0)
        return Step::Done;
    // With only the head's rectangle stored, the line is accepted without the prose test; from the
    // second line after the head on, a line without letters of the language ends the abstract.
    if (walk.abstract.rects.size() >= 2 && (text.empty() || !isProseLine(text, walk.english)))
        return Step::Done;
    return appendLine(walk, item) ? Step::Next : Step::Done;
}

} // namespace

// Returns 0 in every case; when no text item matches headPos, the abstract is left as it was.
int32_t extractPeriodicalAbstract(const std::vector<LayoutPage>& pages, LongTextItem& abstract,
                                  TextPosition headPos, int32_t language) {
    AbstractWalk walk(abstract);
    walk.english = !kForHarrow && language == 2;
    bool inside = false;
    for (const LayoutPage& page : pages) {
        for (const LayoutItem& item : page.items) {
            if (item.kind == LayoutItem::Kind::Image)
                walk.lastId = item.id;
            if (!item.isText())
                continue;
            Step step = Step::Next;
            if (!inside) {
                if (page.pageNum != headPos.pageNum || item.id != headPos.id)
                    continue;
                startAbstract(walk, item);
                inside = true;
            } else {
                // Follows the last stored rectangle, not the head. Lines more than one page
                // further on match neither branch and are passed over.
                const int32_t lastPage = abstract.rects.back().pageNum;
                if (page.pageNum == lastPage + 1)
                    step = nextPageLine(walk, item);
                else if (page.pageNum == lastPage)
                    step = samePageLine(walk, item, page.oriHeight);
            }
            // Set only after the step, because samePageLine compares the item's id with the one
            // before it.
            walk.lastId = item.id;
            if (step == Step::Done)
                return 0;
        }
    }
    return 0;
}

namespace {

struct KeywordBlock {
    TextItem entry;
    std::u16string text;
    float size = 0.0f;
    // Largest vertical distance allowed between lines, taken from the space between abstract and
    // keyword head.
    double gap = 0.0;
    double previousYMin = 0.0;
    double previousYMax = 0.0;
    int32_t previousId = 0;
    // Set while lines are being skipped after a break in the ids.
    bool armed = false;
    bool open = false;
    bool done = false;
};

bool keywordsEnd(std::u16string_view line, int32_t language) {
#if EXTRACT_FOR_HARROW
    (void)language;
    return isKeywordsEnd(line);
#else
    return isKeywordsEnd(line, language);
#endif
}

// The column test after a break in the id sequence: a line from another column goes on only
// when it stands right of the block.
bool passesColumnTest(KeywordBlock& block, const LayoutItem& item) {
    // Say the block's last line has id 12 and xMax 290. Id 15 at xMin 50 is a break, so it is
    // skipped and arms the block; id 16 at xMin 50 is skipped as well; id 17 at xMin 310 goes on
    // and disarms it. A second break while armed goes on without the position test.
    const bool gapInIds = item.id > block.previousId + 1;
    bool goesOn = true;
    if (gapInIds && !block.armed) {
        block.armed = true;
        goesOn = item.rect.xMin > block.entry.rects.back().xMax;
    } else if (!gapInIds && block.armed) {
        goesOn = item.rect.xMin > block.entry.rects.back().xMax;
    }
    if (goesOn)
        block.armed = false;
    return goesOn;
}

void appendBlockLine(KeywordBlock& block, const LayoutItem& item, const std::u16string& text) {
    block.text += text;
    block.entry.rects.push_back(item.rect);
    block.previousYMin = item.rect.yMin;
    block.previousYMax = item.rect.yMax;
}

void readBlockLine(KeywordBlock& block, const LayoutItem& item, const std::u16string& text,
                   int32_t language) {
    const bool goesOn = passesColumnTest(block, item);
    // Updated for skipped lines too, so the next id is judged against its direct predecessor,
    // while rectangles and y values stay those of the last accepted line.
    block.previousId = item.id;
    if (!goesOn)
        return;
    // The spacing is tested only for a line lower than the previous one; a line that starts
    // higher, in a new column or page, would give a meaningless distance.
    if (item.firstSize() != block.size || keywordsEnd(text, language) ||
        (item.rect.yMin > block.previousYMin && item.rect.yMin - block.previousYMax > block.gap)) {
        block.done = true;
        return;
    }
    appendBlockLine(block, item, text);
    // A line ending more than 10 units short of the first line's right edge is taken as the last
    // one: with the first ending at 500, a line ending at 480 is still added and closes the block,
    // one ending at 492 does not.
    if (block.entry.rects.front().xMax > item.rect.xMax + 10.0)
        block.done = true;
}

// Walks the lines after the abstract; true when a keyword block was found.
bool readKeywordBlock(const std::vector<LayoutPage>& pages, const ExtractRect& last,
                      int32_t language, KeywordBlock& block) {
    for (const LayoutPage& page : pages) {
        if (page.pageNum < last.pageNum)
            continue;
        for (const LayoutItem& item : page.items) {
            if (!item.isText())
                continue;
            std::u16string text = item.text;
            repairLatinWordSpaces(item.words, text);
            if (block.open) {
                readBlockLine(block, item, text, language);
                if (block.done)
                    return true;
                continue;
            }
            // Lines up to the abstract's end only leave their position behind, which the gap is
            // measured from when the head turns up.
            if (page.pageNum == last.pageNum && item.id <= last.id) {
                block.previousYMin = item.rect.yMin;
                block.previousYMax = item.rect.yMax;
                continue;
            }
            if (matchKeyWordHead(text, language == 2) == 0)
                continue;
            block.open = true;
            block.size = keywordBlockSize(item);
            // With the abstract's last line ending at 400 and the head line at 430, the gap is 30;
            // a following line may then start as low as 460.
            block.gap = std::fabs(item.rect.yMax - block.previousYMax);
            block.previousId = item.id;
            appendBlockLine(block, item, text);
        }
    }
    // A block still open when the pages run out counts as found.
    return block.open;
}

} // namespace

// Returns -1, with keywords untouched, when the abstract has no rectangle or no keyword head
// follows it.
int32_t extractPeriodicalKeywords(const std::vector<LayoutPage>& pages, LongTextItem& abstract,
                                  std::vector<TextItem>& keywords, int32_t language) {
    if (abstract.rects.empty())
        return -1;
    KeywordBlock block;
    if (!readKeywordBlock(pages, abstract.rects.back(), language, block))
        return -1;
    std::u16string& text = block.text;
    // For a text of blanks only, find_first_not_of gives npos, which min turns into the full
    // length, so everything is erased.
    text.erase(0, std::min(text.size(), text.find_first_not_of(u" \u3000")));
    const bool english = language == 2;
    auto headLength = [english](std::u16string_view rest) {
        return matchKeyWordHead(rest, english);
    };
    keywordsOfBlock(keywords, text, headLength(text), headLength, block.entry, language);
    return 0;
}

namespace {

int32_t keywordsAfter(CMarkup& layout, LongTextItem& abstract, std::vector<TextItem>& keywords,
                      int32_t language) {
    return onLayoutPages(layout, [&](const std::vector<LayoutPage>& pages) {
        return extractPeriodicalKeywords(pages, abstract, keywords, language);
    });
}

} // namespace

int32_t extractPeriodicalAbstract(CMarkup& layout, LongTextItem& abstract, TextPosition headPos,
                                  int32_t language) {
    return onLayoutPages(layout, [&](const std::vector<LayoutPage>& pages) {
        return extractPeriodicalAbstract(pages, abstract, headPos, language);
    });
}

#if EXTRACT_FOR_HARROW
int32_t extractPeriodicalKeywords(CMarkup& layout, LongTextItem& abstract,
                                  std::vector<TextItem>& keywords) {
    // Any language other than 2 selects the heads that are not English, so 1 does so here.
    return keywordsAfter(layout, abstract, keywords, 1);
}
#else
int32_t extractPeriodicalKeywords(CMarkup& layout, LongTextItem& abstract,
                                  std::vector<TextItem>& keywords, int32_t language) {
    return keywordsAfter(layout, abstract, keywords, language);
}
#endif

} // namespace EXTRACT_NS
