// The translation test: whether loaded pages form a translatable text document. It looks at the
// words and images as loaded from the engine, without the layout pass. Pure; never throws
// except std::bad_alloc.
#pragma once

#include <cstddef>
#include <vector>

class CPDFPage;

enum TranslationCode {
    kTranslationAllowed = 0,
    kTranslationScanned = 1,
    kTranslationTooLong = 2,
    kTranslationNotOpened = 3,
    kTranslationChinese = 6,
    kTranslationNoText = 7,
};

// The checks in order, the first that decides wins: no word at all (7), scanned (1), Chinese
// share of the word text above 0.1 (6), documentPageCount above maxPages (2), else 0. The
// Chinese share is the length of the words holding a character in U+4E00..U+9520 over the
// length of all words plus 2, taken in single precision (so exactly one tenth counts as above).
int TestTranslation(const std::vector<CPDFPage*>& pages, int documentPageCount, int maxPages);

// The same test taken a page at a time, so that a long document is never held whole.
class TranslationTally {
public:
    void addPage(const CPDFPage* page); // null: a page that did not load
    int result(int documentPageCount, int maxPages) const;

private:
    bool m_hasWords = false;
    size_t m_pages = 0;
    size_t m_imagePages = 0;
    double m_all = 0.0;
    double m_chinese = 0.0;
};
