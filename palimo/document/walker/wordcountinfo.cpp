/*
 * Classifies the UTF-16 units of a page and tallies them in a single pass. countPageText keeps one
 * piece of state, whether a Latin run is open, and counts the run as a word when something closes
 * it. The page records are then summed with operator+=.
 */
#include "document/walker/wordcountinfo.h"

namespace {

bool isAsciiLetterOrDigit(char16_t u) {
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The ASCII marks that count: everything printable but letters, digits, the space, the
// backslash and 0x7B..0x7E.
bool isCountedAsciiMark(char16_t u) {
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || u == 0x5B ||
           (u >= 0x5D && u <= 0x60);
}

bool isCjk(char16_t u) { return u >= 0x4E00 && u <= 0x9FFF; }

bool isCounted(char16_t u) {
    return isAsciiLetterOrDigit(u) || isCountedAsciiMark(u) || isCjk(u) ||
           (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Expects a unit that isCounted accepts; a counted unit that is neither this, a space nor an ASCII
// letter or digit becomes a word of its own.
bool isPunctuation(char16_t u) {
    if (isCountedAsciiMark(u))
        return true;
    switch (u) {
    case 0x3001: case 0x3002: case 0x3014: case 0x3015:
    case 0xFF01: case 0xFF08: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B:
        return true;
    default:
        return u >= 0x3008 && u <= 0x3011;
    }
}

} // namespace

// Field by field: a field added to the struct must be added here too, or the page sums lose it.
WORDCOUNTINFO& WORDCOUNTINFO::operator+=(const WORDCOUNTINFO& o) {
    words += o.words;
    charsWithSpaces += o.charsWithSpaces;
    charsWithoutSpaces += o.charsWithoutSpaces;
    latinWords += o.latinWords;
    cjkChars += o.cjkChars;
    punctuation += o.punctuation;
    digits += o.digits;
    lines += o.lines;
    reserved += o.reserved;
    return *this;
}

int wordCountInfoMetaTypeId() {
    static const int id = qRegisterMetaType<WORDCOUNTINFO>("WORDCOUNTINFO");
    return id;
}

// "Hi 2中," gives 2 Latin words, 3 words, 1 digit, 1 CJK unit, 1 punctuation mark, 6 units with
// spaces, 5 without, and 1 line.
WORDCOUNTINFO countPageText(const char16_t* text, int length) {
    WORDCOUNTINFO c;
    bool inLatinWord = false;
    const auto closeLatinWord = [&] {
        if (!inLatinWord)
            return;
        ++c.latinWords;
        ++c.words;
        inLatinWord = false;
    };
    for (int i = 0; i < length; ++i) {
        const char16_t u = text[i];
        if (u == u'\n') { // a line feed does not end a Latin word
            ++c.lines;
            continue;
        }
        if (u == u'\r') {
            ++c.charsWithSpaces;
            ++c.charsWithoutSpaces;
            continue;
        }
        const bool space = u == u' ';
        // Skipped units leave an open Latin run open, so "naïve" is one word of 4 counted units.
        if (!space && !isCounted(u))
            continue;
        // The last line has no line feed to count it: "a\nb" gives 2 lines, "a\n" gives 1.
        if (i == length - 1)
            ++c.lines;
        ++c.charsWithSpaces;
        if (!space)
            ++c.charsWithoutSpaces;
        if (u >= u'0' && u <= u'9')
            ++c.digits;
        if (isAsciiLetterOrDigit(u)) {
            inLatinWord = true;
            continue;
        }
        closeLatinWord();
        if (isPunctuation(u)) {
            ++c.punctuation;
        } else if (!space) {
            ++c.words;
            if (isCjk(u))
                ++c.cjkChars;
        }
    }
    // A run that reaches the end of the text has met nothing to close it.
    closeLatinWord();
    return c;
}
