// Reference items: pairing the citation marks of the body with the numbered entries of the list,
// and reading each entry's bibliographic fields from the type code it carries ([J] journal
// article, [D] dissertation, [M] monograph, [C] conference, [R] report, [S] standard,
// [N] newspaper, [P] patent).
//
// Detail fields hold "null" until the parse of their type reaches them; a value of 128 code
// units or more leaves its field empty. An index at or past the end of a text reads as no
// character, so short or odd entries never read outside their text. Nothing here throws except
// std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"
#include "extract/records.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace EXTRACT_NS {

// Appends one item per entry, in list order, each with the first citation mark in body order
// that cites it ([4, 5] and [1-3] cite each of their numbers), or the upon text "null" when no
// mark does. With marks, normalises the full-width brackets and digits of the marks and of the
// entries' numbers in place.
void assembleReferences(std::vector<ReferenceItem>& references, std::vector<TextItem>& marks,
                        std::vector<TextItem>& entries);

// Fills item.detail from item.text.
void parseReferenceDetail(ReferenceItem& item);

// The parsers of the single types; `text` is the entry without its number.
void parseJournalReference(ReferenceItem& item, std::u16string text);
void parseDissertationReference(ReferenceItem& item, std::u16string text);
void parseMonographReference(ReferenceItem& item, std::u16string text);
void parseReportReference(ReferenceItem& item, std::u16string text);
void parseConferenceReference(ReferenceItem& item, std::u16string text);
void parseNewspaperReference(ReferenceItem& item, std::u16string text);
void parsePatentReference(ReferenceItem& item, std::u16string text);
void parseStandardReference(ReferenceItem& item, std::u16string text);

// The index of the first separator ('.', ',', '．', '，') at or after start; the length of the
// text when there is none, also when start lies beyond the end.
size_t findSeparatorFrom(std::u16string_view text, size_t start);

} // namespace EXTRACT_NS
