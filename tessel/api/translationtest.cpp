#include "api/translationtest.h"

#include "api/exportframe.h"
#include "model/pdfpage.h"
#include "model/pdfword.h"
#include "model/textutil.h"

void TranslationTally::addPage(const CPDFPage* page) {
    ++m_pages; // a page that did not load counts in the scanned share all the same
    if (page == nullptr)
        return;
    if (IsImagePage(*page))
        ++m_imagePages;
    if (!page->m_words.empty())
        m_hasWords = true;
    for (const CPDFWord* word : page->m_words) {
        if (word == nullptr)
            continue;
        m_all += static_cast<double>(word->m_text.size());
        if (ContainsChinese(word->m_text))
            m_chinese += static_cast<double>(word->m_text.size());
    }
}

int TranslationTally::result(int documentPageCount, int maxPages) const {
    if (!m_hasWords)
        return kTranslationNoText;
    if (IsScannedCount(m_imagePages, m_pages))
        return kTranslationScanned;
    // Rounded to float and compared with the double 0.1: one tenth becomes 0.100000001 and counts.
    const float share = static_cast<float>(m_chinese / (m_all + 2.0));
    if (static_cast<double>(share) > 0.1)
        return kTranslationChinese;
    if (documentPageCount > maxPages)
        return kTranslationTooLong;
    return kTranslationAllowed;
}

int TestTranslation(const std::vector<CPDFPage*>& pages, int documentPageCount, int maxPages) {
    TranslationTally tally;
    for (const CPDFPage* page : pages)
        tally.addPage(page);
    return tally.result(documentPageCount, maxPages);
}
