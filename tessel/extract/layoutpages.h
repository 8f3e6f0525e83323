// The layout (text-line) XML read into plain records, for the workers that walk the lines of
// many pages more than once: pages with their size, and per page its items in document order
// (text lines with their words, images, anything else as a placeholder).
//
// Missing children never stop the reading: a text line without `rect` or `words`, or a word
// without `rect` or `fontInfo`, keeps zero values and prints "not find rect node", "not find
// words node" or "not find fontInfo node". A word without `chars` is marked so, for the one
// worker that needs the glyph edges. Nothing here throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"
#include "markupsink.h"
#include "model/glyphedgesink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

// A word's font name. A long paper's words are all held at once and a few fonts set them all,
// so each distinct name is kept once for the process (tens per document) and a word holds only
// where it is. Safe from any thread.
class FontName {
public:
    FontName() = default;
    void assign(std::string_view name);
    const std::string& str() const { return *m_name; }

private:
    static const std::string kNone;
    const std::string* m_name = &kNone;
};

// A word's glyph edges. Most words held never have theirs read (an article's pages keep them
// pending, an English one never reads them), so a word holds only where they are.
class WordEdges {
public:
    WordEdges() = default;
    WordEdges(const WordEdges& other) { *this = other; }
    WordEdges& operator=(const WordEdges& other);
    WordEdges(WordEdges&&) noexcept = default;
    WordEdges& operator=(WordEdges&&) noexcept = default;
    WordEdges& operator=(std::vector<double>&& values);

    const std::vector<double>& values() const { return m_values ? *m_values : kNone; }
    bool empty() const { return values().empty(); }
    size_t size() const { return values().size(); }
    double operator[](size_t i) const { return values()[i]; }
    double back() const { return values().back(); }
    std::vector<double>::const_iterator begin() const { return values().begin(); }
    std::vector<double>::const_iterator end() const { return values().end(); }
    // Gives the room back as well.
    void clear() { m_values.reset(); }

private:
    static const std::vector<double> kNone;
    std::unique_ptr<std::vector<double>> m_values; // null while there are none
};

// The small members come last, packed together: a long paper's words are held all at once.
struct LayoutWord {
    std::u16string text;
    FontName fontName;
    ExtractRect rect;
    // The `left` of every `char`: one more than the word has glyphs, the last is its right edge.
    WordEdges lefts;
    float size = 0.0f;
    float charsYMax = 0.0f;
    bool hasRect = false;
    bool hasFontInfo = false;
    bool hasChars = false;
    // Read with Glyphs::Pending: hasChars and charsYMax are read, the edges are not yet.
    bool edgesPending = false;
};

// The small members last, as in a word: every line of an article is held while it is extracted.
struct LayoutItem {
    // Rule: a horizontal ruling line (a `line` marked horiz, or as flat as a rule), with its rect.
    enum class Kind : uint8_t { Text, Image, Rule, Other };
    std::u16string text;
    ExtractRect rect; // page and id filled in
    std::vector<LayoutWord> words;
    int32_t id = 0;
    Kind kind = Kind::Other;
    bool isLine = false; // a `line` element, ruling or not
    bool hasRect = false;

    bool isText() const { return kind == Kind::Text; }
    // The line has its rect and its first word a fontInfo: what a reader that must not guess
    // sizes needs.
    bool hasRectAndFirstFont() const {
        return hasRect && !words.empty() && words.front().hasFontInfo;
    }
    // The font size of the first word, 0 without words.
    float firstSize() const { return words.empty() ? 0.0f : words.front().size; }
};

struct LayoutPage {
    int32_t pageNum = 0;
    float oriWidth = 0.0f;
    float oriHeight = 0.0f;
    std::vector<LayoutItem> items;
};

// How much of the words' glyphs (`chars`) is read: nothing; whether a word has them and their
// bottom, the edges left for readItemEdges; or all of it. NoWords reads the items alone (a
// text line's text and rect, no words), as the classification needs them.
enum class Glyphs { None, Pending, Edges, NoWords };

// Reads every page; `withChars` also reads the glyph edges of the words. False (pages empty)
// when the document has no Pages element; the caller reports that.
bool readLayoutPages(CMarkup& layout, std::vector<LayoutPage>& pages, Glyphs glyphs);
inline bool readLayoutPages(CMarkup& layout, std::vector<LayoutPage>& pages,
                            bool withChars = false) {
    return readLayoutPages(layout, pages, withChars ? Glyphs::Edges : Glyphs::None);
}

// The glyph edges of the words of item, the index-th item of the first page of layout, which
// was read with Glyphs::Pending (words that have glyphs get their lefts).
void readItemEdges(CMarkup& layout, size_t index, LayoutItem& item);

// The Page element at the main position of layout (the caller found it), read as
// readLayoutPages reads each page.
void readLayoutPage(CMarkup& layout, LayoutPage& page, Glyphs glyphs);

// The glyph edges of a page read with its edges pending, kept beside it: per item, per word of
// its words, the `left` of every `char` (none for a word without glyphs). The values are kept
// as written and read only for the words whose edges are taken: few are.
class PageEdges {
public:
    PageEdges() = default;
    PageEdges(PageEdges&& other) noexcept { *this = std::move(other); }
    PageEdges& operator=(PageEdges&& other) noexcept;
    void clear();
    // Gives back the room kept for values to come: a page's edges may be held a while.
    void fit();
    // A new item, then a new word of the last item, then a value of the last word.
    void startItem() { m_itemFirstWord.push_back(uint32_t(m_wordEnds.size())); }
    void startWord() {
        m_wordEnds.push_back(m_wordEnds.empty() ? 0 : m_wordEnds.back());
        m_numberEnds.push_back(m_numberEnds.empty() ? 0 : m_numberEnds.back());
    }
    void addValue(std::string_view value);
    // The last word's values as numbers (GlyphEdgeSink::GlyphLefts); a word's come one way.
    void addNumbers(const double* edges, size_t size, size_t count);
    // The edges of the word-th word of the index-th item, read as a reader of the written
    // text reads them; empty when there is no such word.
    std::vector<double> wordEdges(size_t index, size_t word) const;
    size_t wordCount(size_t index) const;
    size_t itemCount() const { return m_itemFirstWord.size(); }

private:
    void grow(size_t extra);
    // Each value after its length, in one buffer for the page.
    std::unique_ptr<char[]> m_values;
    size_t m_size = 0;
    size_t m_capacity = 0;
    std::vector<uint32_t> m_wordEnds;    // per word, the end of its values in m_values
    std::vector<double> m_numbers;
    std::vector<uint32_t> m_numberEnds;  // per word, the end of its numbers in m_numbers
    std::vector<uint32_t> m_itemFirstWord; // per item, its first word
};

// readItemEdges from the edges kept beside the page: the index-th item's pending words get
// theirs (moved out of edges).
void takeItemEdges(PageEdges& edges, size_t index, LayoutItem& item);
// The same for every item of the page.
void takePageEdges(PageEdges& edges, LayoutPage& page);

// The pages of the text-line XML as a writer sends its elements, each `Page` at the top level:
// read as readLayoutPages reads the written text with Glyphs::Pending (the values as a reader
// of that text gets them back, markupReadBack), with the edges kept beside each page. Every
// page is handed to `done` as its element ends. Elements that are not pages are passed over.
class LayoutPageBuilder : public MarkupSink, public GlyphEdgeSink {
public:
    using Done = std::function<void(LayoutPage&& page, PageEdges&& edges)>;
    explicit LayoutPageBuilder(Done done);
    virtual ~LayoutPageBuilder();
    LayoutPageBuilder(const LayoutPageBuilder&) = delete;
    LayoutPageBuilder& operator=(const LayoutPageBuilder&) = delete;

    void StartElem(std::string_view name) override;
    void WriteAttrib(std::string_view name, std::string_view value) override;
    void EndElem() override;
    void WriteElem(std::string_view name, std::initializer_list<MarkupAttrib> attribs) override;
    void GlyphLefts(const double* edges, size_t size, size_t count) override;

    // From the next page on, pages come to `done` with their number and size alone, their
    // items passed over: for a reader that only counts them.
    void countPagesOnly() { m_pagesOnly = true; }

private:
    // What an open element is to the reading.
    enum class Role { Page, Item, ItemRect, Words, Word, WordRect, Font, Chars, Char, Ignore };
    void endItem();
    void endWord();
    // value as a reader of the written text gets it back (kept in m_room when it changes).
    std::string_view readBack(std::string_view value);
    // The text value as a reader of the written text gets it back, converted.
    void textValue(std::string_view value, std::u16string& text);

    Done m_done;
    std::vector<Role> m_open;
    LayoutPage m_page;
    PageEdges m_edges;
    LayoutItem m_item;
    std::string m_itemText; // as written: a line's one word mostly has the same
    std::string m_itemTag;
    bool m_horiz = false;
    bool m_itemRectSeen = false;
    bool m_wordsSeen = false;
    LayoutWord m_word;
    std::vector<LayoutWord> m_words; // the item's words read so far, moved to it at its end
    bool m_wordRectSeen = false;
    std::string m_room; // for values markupReadBack cleans
    bool m_pagesOnly = false;
};

// "not find Pages node" on the console, for the workers' common failure.
void reportMissingPages();

// work(pages), a worker's result, over the layout's pages read as readLayoutPages reads them
// (without glyphs); -1 with reportMissingPages' note when the layout has no Pages element.
template <typename Work> int32_t onLayoutPages(CMarkup& layout, Work&& work) {
    std::vector<LayoutPage> pages;
    if (!readLayoutPages(layout, pages)) {
        reportMissingPages();
        return -1;
    }
    return work(pages);
}

} // namespace EXTRACT_NS
