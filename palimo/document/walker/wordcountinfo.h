// WORDCOUNTINFO: the word and character counts of one document, as the link walker sums them
// page by page and the word-count dialog shows them. A plain value, copied through queued
// signals; nothing here allocates or throws.
#pragma once

#include <QMetaType>

#include <cstdint>

struct WORDCOUNTINFO {
    int32_t words = 0;              // Latin runs plus every other counted non-punctuation unit
    int32_t charsWithSpaces = 0;    // counted units, spaces and carriage returns
    int32_t charsWithoutSpaces = 0; // as above without the spaces
    int32_t latinWords = 0;         // runs of ASCII letters and digits
    int32_t cjkChars = 0;           // units in U+4E00..U+9FFF
    int32_t punctuation = 0;
    int32_t digits = 0;             // ASCII digits
    int32_t lines = 0;              // line feeds, plus 1 for a page ending in a counted unit
    int32_t reserved = 0;           // carried along, never set

    WORDCOUNTINFO& operator+=(const WORDCOUNTINFO& other);
};
Q_DECLARE_METATYPE(WORDCOUNTINFO)

// Registers the type under the name "WORDCOUNTINFO" on the first call; returns its id.
int wordCountInfoMetaTypeId();

// Counts length UTF-16 units of one page's text into a zeroed record.
WORDCOUNTINFO countPageText(const char16_t* text, int length);
