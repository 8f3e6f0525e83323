// Bibliographic fields of one reference entry, read from the text around its type code.
//
// Entries follow the usual Chinese citation layout: authors. title[code]. then the fields of the
// type (journal name, year(issue): pages; place: publisher, year: pages; ...). Values are cut
// from the entry as they stand, blanks included.
#include "extract/referenceitems.h"

#include "extract/textops.h"

#include <array>

namespace EXTRACT_NS {

namespace {

constexpr size_t npos = std::u16string::npos;
// The number in front of an entry ([12], ［3］, 【4】) is cut only within this many characters.
constexpr size_t kNumberPrefixLimit = 10;

bool isSeparator(char16_t c) {
    return c == u'.' || c == u',' || c == 0xFF0E || c == 0xFF0C;
}

bool isStop(char16_t c) {
    return c == u'.' || c == 0xFF0E;
}

// The unit at i, or "no character" at or past the end.
char16_t unitAt(std::u16string_view text, size_t i) {
    return i < text.size() ? text[i] : char16_t(0);
}

void setField(Text128& field, std::u16string_view value) {
    field.clear();
    field.assign(value); // refused (the field stays empty) from 128 code units on
}

size_t findStopFrom(std::u16string_view text, size_t start) {
    for (size_t i = start; i < text.size(); ++i)
        if (isStop(text[i]))
            return i;
    return npos;
}

// The three written forms of a type code: [J], ［Ｊ］, ［J］.
std::array<std::u16string, 3> codeForms(char16_t letter) {
    const char16_t wide = static_cast<char16_t>(letter - u'A' + 0xFF21);
    return {std::u16string{u'[', letter, u']'}, std::u16string{0xFF3B, wide, 0xFF3D},
            std::u16string{0xFF3B, letter, 0xFF3D}};
}

// Where the code stands: the first occurrence of the first form that occurs at all.
size_t codeIndex(std::u16string_view text, char16_t letter) {
    for (const std::u16string& form : codeForms(letter)) {
        const size_t at = text.find(form);
        if (at != npos)
            return at;
    }
    return npos;
}

// A form at the very start (right after the number) does not count.
bool carriesCode(std::u16string_view text, char16_t letter) {
    for (const std::u16string& form : codeForms(letter)) {
        const size_t at = text.find(form);
        if (at != npos && at > 0)
            return true;
    }
    return false;
}

// Splits the text before the code at its last separator: authors. title[J] (standards:
// number. name[S]).
void splitHead(std::u16string_view text, size_t code, Text128& first, Text128& second) {
    first.clear();
    second.clear();
    size_t sep = npos;
    for (size_t i = code + 1; i-- > 0;) {
        if (isSeparator(unitAt(text, i))) {
            sep = i;
            break;
        }
    }
    if (sep != npos && sep > 0) {
        first.assign(text.substr(0, sep));
        second.assign(text.substr(sep + 1, code - sep - 1));
    } else {
        first.assign(u"null");
        second.assign(text.substr(0, code));
    }
}

// The head split, then the code with its full stop removed from text; false when nothing
// follows the code.
bool takeHead(ReferenceItem& item, std::u16string& text, char16_t letter) {
    ReferenceDetail& d = item.detail;
    const size_t code = codeIndex(text, letter);
    if (letter == u'S')
        splitHead(text, code, d.number, d.name);
    else
        splitHead(text, code, d.authors, d.title);
    const size_t end = findSeparatorFrom(text, code);
    if (end + 1 >= text.size())
        return false;
    text.erase(0, end + 1);
    return true;
}

// Removes the first `count` units and the separator after them; false when nothing follows.
bool dropThrough(std::u16string& text, size_t count) {
    if (count + 1 >= text.size())
        return false;
    text.erase(0, count + 1);
    return true;
}

void cutAtStop(std::u16string& text) {
    const size_t stop = findStopFrom(text, 0);
    if (stop != npos && stop > 0)
        text.resize(stop);
}

// year: pages (or volume(issue): pages); without a colon all of it is the first value.
void splitAtColon(std::u16string_view text, Text128& before, Text128& pages) {
    size_t colon = text.find(u':');
    if (colon == npos)
        colon = text.find(u'\uFF1A');
    if (colon == npos) {
        setField(before, text);
        return;
    }
    setField(before, text.substr(0, colon));
    const size_t stop = findStopFrom(text, colon + 1);
    setField(pages, text.substr(colon + 1, (stop == npos ? text.size() : stop) - colon - 1));
}

// Dissertations, monographs and reports: place: publisher, year: pages.
void parsePlaceReference(ReferenceItem& item, std::u16string text, char16_t letter) {
    if (!takeHead(item, text, letter))
        return;
    const size_t place = findSeparatorFrom(text, 0);
    setField(item.detail.place, std::u16string_view(text).substr(0, place));
    if (!dropThrough(text, place))
        return;
    cutAtStop(text);
    splitAtColon(text, item.detail.date, item.detail.pages);
}

// The separator after start, or the one after that when no digit follows it by one blank.
size_t separatorBeforeNumber(std::u16string_view text, size_t start) {
    const size_t first = findSeparatorFrom(text, start);
    return isAsciiDigit(unitAt(text, first + 2)) ? first : findSeparatorFrom(text, first + 2);
}

using Parser = void (*)(ReferenceItem&, std::u16string);

struct TypeParser {
    char16_t letter;
    Parser parse;
};

// The order in which the types are tried: the first type whose code occurs wins.
const std::array<TypeParser, 8> kTypes = {{
    {u'J', parseJournalReference},
    {u'D', parseDissertationReference},
    {u'M', parseMonographReference},
    {u'C', parseConferenceReference},
    {u'R', parseReportReference},
    {u'S', parseStandardReference},
    {u'N', parseNewspaperReference},
    {u'P', parsePatentReference},
}};

} // namespace

size_t findSeparatorFrom(std::u16string_view text, size_t start) {
    for (size_t i = start; i < text.size(); ++i)
        if (isSeparator(text[i]))
            return i;
    return text.size();
}

void parseJournalReference(ReferenceItem& item, std::u16string text) {
    ReferenceDetail& d = item.detail;
    if (!takeHead(item, text, u'J'))
        return;
    const size_t name = findSeparatorFrom(text, 0);
    setField(d.name, std::u16string_view(text).substr(0, name));
    if (!dropThrough(text, name))
        return;
    text.erase(0, text.find_first_not_of(u' '));
    // 2019(5): the year ends where the issue's parenthesis opens.
    const bool issueFollows = unitAt(text, 4) == u'(';
    size_t year = findSeparatorFrom(text, 0);
    if (year > 4 && issueFollows)
        year = 4;
    setField(d.date, std::u16string_view(text).substr(0, year));
    if (issueFollows)
        text.erase(0, year);
    else if (!dropThrough(text, year))
        return;
    cutAtStop(text);
    splitAtColon(text, d.number, d.pages);
}

void parseDissertationReference(ReferenceItem& item, std::u16string text) {
    parsePlaceReference(item, std::move(text), u'D');
}

void parseMonographReference(ReferenceItem& item, std::u16string text) {
    parsePlaceReference(item, std::move(text), u'M');
}

void parseReportReference(ReferenceItem& item, std::u16string text) {
    parsePlaceReference(item, std::move(text), u'R');
}

// Proceedings: the place runs over up to three separated pieces, until a piece is followed by
// a number (the year).
void parseConferenceReference(ReferenceItem& item, std::u16string text) {
    if (!takeHead(item, text, u'C'))
        return;
    const size_t first = findSeparatorFrom(text, 0);
    const size_t place =
        isAsciiDigit(unitAt(text, first + 2)) ? first : separatorBeforeNumber(text, first + 2);
    setField(item.detail.place, std::u16string_view(text).substr(0, place));
    if (!dropThrough(text, place))
        return;
    const size_t sep = findSeparatorFrom(text, 0);
    if (sep > 0 && sep < text.size())
        text.resize(sep);
    splitAtColon(text, item.detail.date, item.detail.pages);
}

void parseNewspaperReference(ReferenceItem& item, std::u16string text) {
    if (!takeHead(item, text, u'N'))
        return;
    const size_t name = findSeparatorFrom(text, 0);
    setField(item.detail.name, std::u16string_view(text).substr(0, name));
    if (dropThrough(text, name))
        setField(item.detail.date, text);
}

void parsePatentReference(ReferenceItem& item, std::u16string text) {
    if (!takeHead(item, text, u'P'))
        return;
    setField(item.detail.date, std::u16string_view(text).substr(0, separatorBeforeNumber(text, 0)));
}

void parseStandardReference(ReferenceItem& item, std::u16string text) {
    if (!takeHead(item, text, u'S'))
        return;
    setField(item.detail.date, std::u16string_view(text).substr(0, findSeparatorFrom(text, 0)));
}

void parseReferenceDetail(ReferenceItem& item) {
    ReferenceDetail& d = item.detail;
    for (Text128* field :
         {&d.type, &d.authors, &d.title, &d.name, &d.place, &d.date, &d.number, &d.pages})
        field->assign(u"null");
    std::u16string text = item.text.str();
    text.erase(text.find_last_not_of(u" \u3000") + 1);
    size_t number = text.find(u']');
    if (number == npos)
        number = text.find(u'\uFF3D');
    if (number == npos)
        number = text.find(u'\u3011');
    if (number != npos && number < kNumberPrefixLimit)
        text.erase(0, number + 1);
    for (const TypeParser& type : kTypes) {
        if (carriesCode(text, type.letter)) {
            setField(d.type, std::u16string_view(&type.letter, 1));
            type.parse(item, text);
            return;
        }
    }
}

} // namespace EXTRACT_NS
