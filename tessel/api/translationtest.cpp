#include "api/translationtest.h"

#include "api/exportframe.h"
#include "model/pdfpage.h"
#include "model/pdfword.h"
#include "model/textutil.h"

namespace {

bool HasWords(const std::vector<CPDFPage*>& pages) {
    for (const CPDFPage* page : pages)
        if (page != nullptr && !page->m_words.empty())
            return true;
    return false;
}

bool MainlyChinese(const std::vector<CPDFPage*>& pages) {
    double all = 0.0;
    double chinese = 0.0;
    for (const CPDFPage* page : pages) {
        if (page == nullptr)
            continue;
        for (const CPDFWord* word : page->m_words) {
            if (word == nullptr)
                continue;
            all += static_cast<double>(word->m_text.size());
            if (ContainsChinese(word->m_text))
                chinese += static_cast<double>(word->m_text.size());
        }
    }
    // Rounded to float and compared with the double 0.1: one tenth becomes 0.100000001 and counts.
    const float share = static_cast<float>(chinese / (all + 2.0));
    return static_cast<double>(share) > 0.1;
}

} // namespace

int TestTranslation(const std::vector<CPDFPage*>& pages, int documentPageCount, int maxPages) {
    if (!HasWords(pages))
        return kTranslationNoText;
    if (ZIsScanned(pages))
        return kTranslationScanned;
    if (MainlyChinese(pages))
        return kTranslationChinese;
    if (documentPageCount > maxPages)
        return kTranslationTooLong;
    return kTranslationAllowed;
}
