// The translation test exports.
#include "api/exportframe.h"
#include "api/tesselexports.h"
#include "api/translationtest.h"
#include "model/rawpageloader.h"

namespace {

// The test over the pages of the range, loaded one at a time.
int TestPages(void* doc, int maxPages, int startPage, int endPage) {
    TranslationTally tally;
    // Returning true for each page keeps the loop going to the end of the range. A null page is
    // passed on too, since the tally counts it.
    ForEachRawPage(doc, startPage, endPage, [&](CPDFPage*& page) {
        tally.addPage(page);
        return true;
    });
    // With pages 1 to 5 of a 300-page document and maxPages 100, the words of five pages are
    // judged but 300 is compared with 100.
    return tally.result(docora_9(doc), maxPages);
}

} // namespace

TESSEL_API int IsTranslationAllowed(const char* pdfPath, int maxPages, int startPage, int endPage) {
    EngineStart engine;
    void* doc = pdfPath != nullptr ? docora_4(pdfPath) : nullptr;
    if (doc == nullptr)
        return kTranslationNotOpened;
    const int code = GuardedExport(int(kTranslationNotOpened),
                                   [&] { return TestPages(doc, maxPages, startPage, endPage); });
    // The guard encloses only the test, so this call still follows it. The handle variant leaves
    // the document to its caller.
    docora_7(doc);
    return code;
}

TESSEL_API int IsTranslationAllowedWithHandle(void* doc, int maxPages) {
    if (doc == nullptr)
        return kTranslationNotOpened;
    return GuardedExport(int(kTranslationNotOpened),
                         [&] { return TestPages(doc, maxPages, 0, 0); });
}
