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

#include <cstdint>
#include <string>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

struct LayoutWord {
    std::u16string text;
    float size = 0.0f;
    std::string fontName;
    ExtractRect rect;
    bool hasRect = false;
    bool hasFontInfo = false;
    bool hasChars = false;
    float charsYMax = 0.0f;
    // The `left` of every `char`: one more than the word has glyphs, the last is its right edge.
    std::vector<double> lefts;
    // Read with Glyphs::Pending: hasChars and charsYMax are read, the edges are not yet.
    bool edgesPending = false;
};

struct LayoutItem {
    // Rule: a horizontal ruling line (`line` with horiz true), with its rect.
    enum class Kind { Text, Image, Rule, Other };
    Kind kind = Kind::Other;
    int32_t id = 0;
    std::u16string text;
    ExtractRect rect; // page and id filled in
    bool hasRect = false;
    std::vector<LayoutWord> words;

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
// bottom, the edges left for readItemEdges; or all of it.
enum class Glyphs { None, Pending, Edges };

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

// "not find Pages node" on the console, for the workers' common failure.
void reportMissingPages();

} // namespace EXTRACT_NS
