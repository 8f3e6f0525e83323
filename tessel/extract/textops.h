// Text operations shared by the extractor's workers: character classes, cutting an author line
// into authors, table-of-contents heading numbers, and narrow paths to UTF-16.
//
// All work on UTF-16 text, keep no state and never throw except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace EXTRACT_NS {

// --- character classes ---
inline bool isIdeograph(char16_t c) {
    return c >= 0x4E00 && c <= 0x9FA5;
}
inline bool isBlankUnit(char16_t c) {
    return c == u' ' || c == 0x3000;
} // space, U+3000
inline bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
inline bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// ASCII or full-width digit.
inline bool isDigitChar(char16_t c) {
    return isAsciiDigit(c) || (c >= 0xFF10 && c <= 0xFF19);
}
inline bool isLowercaseLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= 0xFF41 && c <= 0xFF5A);
}
// A-Z, a-z and their full-width forms.
bool isLatinLetter(char16_t c);
// May be part of a code (classification number, DOI, link): a Latin letter, a digit, ':', '-',
// '.', '/' or the full-width forms of the last four.
bool isCodeChar(char16_t c);
// 1..10 for 一二三四五六七八九十, 0 for anything else.
int chineseNumeralValue(char16_t c);
// The value of a whole Chinese numeral up to 99 as chapters are numbered (三, 十, 十二, 二十,
// 二十三); 0 when the text is anything else.
int chineseNumber(std::u16string_view text);

// --- author lines ---
// Cuts the text of one author line into authors appended to `authors`; every author carries a
// copy of the line's whole rectangle list. state 1: the line keeps a last, possibly incomplete
// author (or nothing); state 2: the whole line became one author and the line is now empty.
// Chinese lines (first unit an ideograph) are cut at separators (",", U+FF0C, ";", U+FF1B, the
// first kind present decides) or at blanks; Latin lines at separators only.
void splitAuthorLine(std::vector<TextItem>& authors, TextItem& line, int32_t& state);

// --- table-of-contents headings ---
// The text starts with a heading number (1 引言, 12、结论, 一、绪论, 2引言), not with 1.1, a
// year or a bare number.
bool isChapterNumberHead(std::u16string_view text);
// The heading number of `next` follows that of `previous`; the first entries (count <= 2) are
// accepted without a test.
bool isNextHeadingNumber(std::u16string_view next, std::u16string_view previous, int32_t count);

// --- joining lines ---
// A blank goes between text ending in `before` and the next line starting with `after`
// wherever two words meet: not beside Chinese text or full-width forms, not after a hyphen
// or slash that goes on in the next line, not before a dash that opens it, and not where a
// blank already stands.
bool blankAtLineJoin(std::u16string_view before, std::u16string_view after);
// What the document's own text says about words broken at a hyphen: the words it holds whole,
// and the words it joins to another with a hyphen inside a line ("object-oriented").
class HyphenEvidence {
public:
    void addLine(std::u16string_view text);
    // "object-" + "orientation" keeps its hyphen when the text joins object- to another word
    // and never holds "objectorientation".
    bool keepsHyphen(std::u16string_view head, std::u16string_view rest) const;

private:
    std::unordered_set<std::u16string> m_words;
    std::unordered_set<std::u16string> m_compoundHeads;
};

// The line `after` goes on with a link or DOI that `before` breaks at its end (also right after
// "http:"), in a list of any language: a Chinese line sets its link between its own text
// without a blank.
bool joinsInsideLink(std::u16string_view before, std::u16string_view after);
// The text of a line `after` joined to the text before it: with a blank where blankAtLineJoin
// puts one, except inside a link or DOI broken at the line end (also right after "http:"); a
// word broken with a hyphen whose rest starts in lower case ("Interna-" + "tional", also after
// an opening quote) is joined whole, without the hyphen, unless the evidence shows a compound
// (a compound that already holds a hyphen keeps it: "state-of-the-" + "art").
std::u16string joinLines(std::u16string_view before, std::u16string_view after,
                         const HyphenEvidence* evidence = nullptr);
// Every blank-separated token of the text is a single character and there are at least two:
// letter-spaced text such as "T H E".
bool isLetterSpaced(std::u16string_view text);

// --- page bands ---
// The rectangle lies in the page's header or footer band (its top or bottom 8 %), where running
// heads, running footers and page numbers stand, never a heading. False when the page height is
// unknown.
bool inPageMarginBand(const ExtractRect& rect, double pageHeight);

// --- paths ---
// A narrow path (UTF-8, the platform's narrow encoding) as UTF-16. Never changes the process
// locale; malformed bytes become U+FFFD.
std::u16string multiByteToWide(std::string narrow);

} // namespace EXTRACT_NS
