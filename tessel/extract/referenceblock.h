// Finding the reference list in the layout XML and cutting it into its numbered entries, and
// collecting the small bracketed citation marks of the body text.
//
// A list starts at a short heading line that reduces to 参考文献, References or REFERENCES, or,
// under any other head or none, where entries numbered [1], [2], [3] start lines in order; its
// entries open with a bracketed number and run over the following lines until the next one
// opens, and the list ends at the next heading. The
// body before the heading is read word by word: words in a smaller font than the entries that
// form [3], [2-5] or [3,5] become citation marks. Missing rect or fontInfo children print their
// note and read as zero, so malformed input never loses the walk's place. None of this throws
// except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"
#include "extract/textops.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMarkup;

namespace EXTRACT_NS {

struct LayoutPage;

// Position of the reference heading ((0, 0) when there is none) and the font size of the first
// word of the first numbered line after it (0 when there is none). Of several heading lines the
// one nearest before the list's first numbered line counts, so that a contents line reading
// References is passed by; without a numbered line, the first heading line. 0, or -1 without
// Pages.
int32_t findReferencesPosition(CMarkup& layout, TextPosition& heading, float& fontSize);
// The same over the document's pages read already.
void findReferencesPosition(const std::vector<LayoutPage>& pages, TextPosition& heading,
                            float& fontSize);

// The list as the references workers take it: the heading of findReferencesPosition, or, where
// no heading is followed by a numbered line, the text item before the first run of entries
// numbered [1], [2], [3] in order, each starting a line at the first one's left edge (a list
// under a head in small capitals or in other words, or under none), and the run's font size.
// The position stays (0, 0) when there is neither. 0, or -1 without Pages.
int32_t findReferenceList(CMarkup& layout, TextPosition& heading, float& fontSize);

// [1], ［12］ and [ 3] open an entry: a number alone in brackets. The type codes [J] or [M]
// wrapped onto a new line do not, nor does a display formula such as [0, 1] or [x, y].
bool opensReferenceEntry(std::u16string_view text);

// Where the walk over the lines after the heading stands.
enum ReferenceWalkState : int32_t {
    kNoReferenceOpen = 0,
    kReferenceOpen = 1,       // `open` holds an entry
    kReferenceEndedShort = 2, // the last entry ended at a short line; its rest may stand at the
                              // head of the next column
    kReferenceListEnded = 3,  // a heading ended the list: only lines above it on its page, read
                              // after it, are taken
};

// One line after the heading as the walk takes it.
struct ListLine {
    std::u16string text; // without its leading blanks
    ExtractRect rect;
    bool opens = false; // opensReferenceEntry
    // Set in no entry's shape: turned upright (a plot's axis label), or in smaller type than the
    // list's beside its lines (line numbers in the margin).
    bool foreign = false;
};

// A line after the heading that opens an entry, and the entry's number.
struct NumberedLine {
    TextPosition at;
    int number = 0;
};

struct ReferenceWalk {
    int32_t state = kNoReferenceOpen;
    // Whether a heading ended the list, that heading, and the state it met.
    bool ended = false;
    ExtractRect endedBy;
    int32_t stateAtEnd = kNoReferenceOpen;
    // Lines beside that heading, above it in the next column, held until one opens the next
    // number; and whether one did, so that the list goes on there.
    std::vector<ListLine> held;
    bool resumed = false;
    // What the document says about words broken at a line-end hyphen; none: they join whole.
    const HyphenEvidence* hyphens = nullptr;
    // The lines of the whole list that open entries, in reading order: an entry runs until the
    // next number, and a short line ends it only where no next number follows. None: every
    // short line may end an entry.
    const std::vector<NumberedLine>* numbers = nullptr;
};

// The number of a line that opens an entry ([12] gives 12); -1 for any other line.
int entryNumber(std::u16string_view text);

// Takes one text item after the heading; the document is positioned on that text element (and
// is left there). Closed entries go to `entries`. Lines join as joinLines joins them. A number
// opens its entry wherever it stands, and an entry runs until the next number (where
// walk.numbers tells it); the last one ends at a line shorter than the one before, unless that
// line broke a web address or the next line stands right under it at the entry's indent. A line
// in no entry's shape (ListLine::foreign), or one standing more than a line's height below the
// entry's last line in its column (a biography, a footnote, the page's footer), is no part of an
// entry: the last entry ends before it, any other passes it over. A line centred under the list is none of its entries. With the
// list's font size known (above 0), a line set more than one unit larger that opens no entry is
// a heading and ends the list once it has begun, unless it stands in the header or footer band
// of its page (pageHeight above 0): such a line is a running head or footer and is passed over.
// An acknowledgements or appendix heading, also one run in with its text, ends the list too. A
// line read after that heading but standing above it on its page, in its column, is still the
// list's (the rest of a column the reading order put behind the heading), and so are the lines
// above it in the column to its right once one of them opens the next number (a list set in two
// columns over the heading).
void collectReferenceLine(CMarkup& layout, std::vector<TextItem>& entries, TextItem& open,
                          TextPosition line, ReferenceWalk& walk, float listFontSize = 0.0f,
                          double pageHeight = 0.0);

// Takes the words of one text item at or before the heading; the document is positioned inside
// that item's words element.
void collectCitationMarks(CMarkup& layout, std::vector<TextItem>& marks, float referenceFontSize,
                          TextPosition line);

} // namespace EXTRACT_NS
