#include "extract/referenceblock.h"

#include "extract/extractlog.h"
#include "extract/layoutaccess.h"
#include "extract/textops.h"
#include "markup.h"

#include <string>
#include <string_view>

namespace EXTRACT_NS {

namespace {

// A heading line is short; longer lines that mention references are body text.
constexpr size_t kMaxHeadingLength = 20;
// A line that starts further right than this on the next page is no continuation.
constexpr double kPageIndentLimit = 20.0;
// A line ending this much left of the one before it is an entry's last line.
constexpr double kShortLineMargin = 2.0;
// A line whose type is this much larger than the list's is a heading.
constexpr float kHeadingSizeStep = 1.0f;

void stripLeadingBlanks(std::u16string& text) {
    text.erase(0, text.find_first_not_of(u" \u3000"));
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The letters of the kind of the first letter (ideographs or ASCII letters), in order, so that
// "参 考 文 献", "3 References:" and "参考文献(References)" reduce to the bare heading word.
std::u16string headingLetters(std::u16string_view text) {
    std::u16string letters;
    bool (*kind)(char16_t) = nullptr;
    for (char16_t c : text) {
        if (kind == nullptr)
            kind = isIdeograph(c) ? isIdeograph : isAsciiLetter(c) ? isAsciiLetter : nullptr;
        if (kind != nullptr && kind(c))
            letters += c;
    }
    return letters;
}

bool isReferenceHeading(std::u16string_view text) {
    if (text.size() > kMaxHeadingLength)
        return false;
    const std::u16string letters = headingLetters(text);
    return letters == u"参考文献" || letters == u"References" || letters == u"REFERENCES";
}

// '[', '［': the brackets that open an entry; the heading search also accepts '【'.
bool isEntryBracket(char16_t c) {
    return c == u'[' || c == 0xFF3B;
}

bool isCloseBracket(char16_t c) {
    return c == u']' || c == 0xFF3D;
}

// [1], ［12］ and [ 3] open an entry: a number alone in brackets. The type codes [J] or [M]
// wrapped onto a new line do not, nor does a display formula such as [0, 1] or [x, y].
bool opensEntry(std::u16string_view text) {
    if (text.empty() || !isEntryBracket(text[0]))
        return false;
    size_t i = 1;
    while (i < text.size() && isBlankUnit(text[i]))
        ++i;
    const size_t digits = i;
    while (i < text.size() && isDigitChar(text[i]))
        ++i;
    if (i == digits)
        return false;
    while (i < text.size() && isBlankUnit(text[i]))
        ++i;
    return i < text.size() && isCloseBracket(text[i]);
}

// The size of the first word of the text item the document is positioned on; 0 when it has no
// word or the word no fontInfo. The caller's position is not restored.
float firstWordSize(CMarkup& layout) {
    if (!layout.IntoElem() || !layout.FindElem("words") || !layout.IntoElem() ||
        !layout.FindElem("word"))
        return 0.0f;
    layout.ResetChildPos();
    return layout.FindChildElem("fontInfo") ? floatChildAttrib(layout, "size") : 0.0f;
}

// The rect child of the current element; zero with its note when it is missing.
ExtractRect childRect(CMarkup& layout, TextPosition at) {
    ExtractRect rect;
    layout.ResetChildPos();
    if (layout.FindChildElem("rect"))
        readRect(layout, rect, at.pageNum, at.id);
    else
        EXTRACT_NOTE("not find rect node");
    rect.pageNum = at.pageNum;
    rect.id = at.id;
    return rect;
}

// The fontInfo size of the current word; zero with its note when it is missing.
float childFontSize(CMarkup& layout) {
    layout.ResetChildPos();
    if (layout.FindChildElem("fontInfo"))
        return floatChildAttrib(layout, "size");
    EXTRACT_NOTE("not find fontInfo node");
    return 0.0f;
}

void closeEntry(std::vector<TextItem>& entries, TextItem& open, int32_t& state) {
    entries.push_back(open);
    open.clear();
    state = kNoReferenceOpen;
}

void startEntry(TextItem& open, const std::u16string& text, const ExtractRect& rect) {
    open.clear();
    open.text.assign(text); // an overlong first line leaves the text empty
    open.rects.push_back(rect);
}

void continueEntry(TextItem& open, const std::u16string& text, const ExtractRect& rect) {
    // Refused when the entry would overflow; the line still counts.
    open.text.assign(joinLines(open.text.view(), text));
    open.rects.push_back(rect);
}

// The heading of what follows a reference list in the list's own type: acknowledgements or an
// appendix ("5 Acknowledgments", "Appendix A", "致谢").
bool isBackMatterHeading(std::u16string_view text) {
    if (text.size() > kMaxHeadingLength)
        return false;
    std::u16string letters = headingLetters(text);
    for (char16_t& c : letters)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    for (std::u16string_view head :
         {u"acknowledgments", u"acknowledgements", u"acknowledgment", u"acknowledgement",
          u"appendix", u"appendices", u"致谢", u"谢辞", u"附录"})
        if (letters == head)
            return true;
    // "Appendix A", "附录A": the heading word and one letter.
    return letters.size() == 9 && letters.compare(0, 8, u"appendix") == 0;
}

// The size of the first word of the text item the document is positioned on, which stays the
// current element; 0 when it has no word or the word no fontInfo.
float lineFontSize(CMarkup& layout) {
    float size = 0.0f;
    layout.ResetChildPos();
    if (!layout.IntoElem())
        return size;
    if (layout.FindElem("words") && layout.IntoElem()) {
        if (layout.FindElem("word") && layout.FindChildElem("fontInfo"))
            size = floatChildAttrib(layout, "size");
        layout.OutOfElem();
    }
    layout.OutOfElem();
    return size;
}

// --- citation marks ---

bool opensMark(std::u16string_view word) {
    return !word.empty() && isEntryBracket(word[0]) && (word.size() == 1 || isDigitChar(word[1]));
}

// Digits, ranges and lists inside a mark, and a word that ends by opening the next bracket.
bool extendsMark(std::u16string_view word) {
    if (word.empty())
        return false;
    const char16_t c = word[0];
    if (isDigitChar(c) || c == u'-' || c == 0xFF0D || c == 0xFF0C || c == u',' || c == 0x2013 ||
        c == 0x2014 || c == u'~' || c == 0xFF5E)
        return true;
    return word.size() >= 2 && isEntryBracket(word.back());
}

void widenMark(TextItem& mark, std::u16string_view word, const ExtractRect& rect) {
    mark.text.append(word);
    if (rect.xMax > mark.rects.front().xMax)
        mark.rects.front().xMax = rect.xMax;
}

} // namespace

int32_t findReferencesPosition(CMarkup& layout, TextPosition& heading, float& fontSize) {
    heading = TextPosition();
    fontSize = 0.0f;
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages")) {
        EXTRACT_INFO("findReferencesPosition", "not find Pages node");
        return -1;
    }
    layout.IntoElem();
    bool found = false;
    while (layout.FindElem("Page")) {
        const int32_t pageNum = intAttrib(layout, "pageNum");
        layout.IntoElem();
        while (layout.FindElem("text")) {
            std::u16string text = textAttrib(layout, "text");
            if (!found) {
                if (isReferenceHeading(text)) {
                    heading = {pageNum, intAttrib(layout, "id")};
                    found = true;
                }
                continue;
            }
            stripLeadingBlanks(text);
            if (!text.empty() && (isEntryBracket(text[0]) || text[0] == 0x3010)) {
                fontSize = firstWordSize(layout);
                return 0;
            }
        }
        layout.OutOfElem();
    }
    return 0;
}

void collectReferenceLine(CMarkup& layout, std::vector<TextItem>& entries, TextItem& open,
                          TextPosition line, int32_t& state, float listFontSize,
                          double pageHeight) {
    if (state == kReferenceListEnded)
        return;
    std::u16string text = textAttrib(layout, "text");
    stripLeadingBlanks(text);
    const ExtractRect rect = childRect(layout, line);
    const bool opens = opensEntry(text);
    const bool begun = state != kNoReferenceOpen || !entries.empty();
    // An appendix head or the next article's title is no part of the last entry. A larger line
    // in the page's header or footer band is a running head or footer (a review mark and the
    // page number): no heading, and no part of the list either.
    const bool larger =
        listFontSize > 0.0f && lineFontSize(layout) > listFontSize + kHeadingSizeStep;
    if (!opens && begun && larger && inPageMarginBand(rect, pageHeight))
        return;
    if (!opens && begun && (larger || isBackMatterHeading(text))) {
        if (state == kReferenceOpen)
            closeEntry(entries, open, state);
        state = kReferenceListEnded;
        return;
    }
    if (state != kReferenceOpen) {
        if (opens) {
            startEntry(open, text, rect);
            state = kReferenceOpen;
        } else if (state == kReferenceEndedShort && !entries.empty() &&
                   entries.back().rects.back().pageNum == rect.pageNum &&
                   entries.back().rects.back().yMin >= rect.yMin) {
            // The short line was the foot of a column: the entry goes on at the next one's head.
            open = entries.back();
            entries.pop_back();
            continueEntry(open, text, rect);
            state = kReferenceOpen;
        } else {
            state = kNoReferenceOpen;
        }
        return;
    }
    const ExtractRect last = open.rects.back(); // an open entry always holds its first line
    if (last.pageNum != rect.pageNum) {
        if (rect.xMin - last.xMin > kPageIndentLimit)
            closeEntry(entries, open, state);
        else
            continueEntry(open, text, rect);
        return;
    }
    if (last.yMin >= rect.yMin) { // not lower: the head of the next column
        continueEntry(open, text, rect);
    } else if (opens) {
        entries.push_back(open);
        startEntry(open, text, rect);
    } else if (last.xMax - rect.xMax > kShortLineMargin) {
        continueEntry(open, text, rect);
        closeEntry(entries, open, state);
        state = kReferenceEndedShort;
    } else if (text == u"责任编辑") { // the editor's line under an article's references
        closeEntry(entries, open, state);
    } else {
        continueEntry(open, text, rect);
    }
}

void collectCitationMarks(CMarkup& layout, std::vector<TextItem>& marks, float referenceFontSize,
                          TextPosition line) {
    TextItem mark;
    bool building = false;
    const auto finish = [&](bool keep) {
        if (keep)
            marks.push_back(mark);
        mark.clear();
        building = false;
    };
    while (layout.FindElem("word")) {
        const std::u16string word = textAttrib(layout, "text");
        const ExtractRect rect = childRect(layout, line);
        const float size = childFontSize(layout);
        if (!(size < referenceFontSize)) {
            if (building)
                finish(!mark.text.empty());
        } else if (!building) {
            if (opensMark(word)) {
                mark.text.assign(word);
                mark.rects.push_back(rect);
                building = true;
            }
        } else if (extendsMark(word)) {
            widenMark(mark, word, rect);
        } else if (!word.empty() && isCloseBracket(word[0])) {
            const bool keep = mark.text.size() > 1;
            if (keep)
                widenMark(mark, word, rect);
            finish(keep);
        }
    }
    if (building)
        finish(!mark.text.empty() && isCloseBracket(mark.text.view().back()));
}

} // namespace EXTRACT_NS
