// The translation test exports.
#include "api/exportframe.h"
#include "api/tesselexports.h"
#include "api/translationtest.h"
#include "model/rawpageloader.h"

TESSEL_API int IsTranslationAllowed(const char* pdfPath, int maxPages, int startPage, int endPage) {
    EngineStart engine;
    void* doc = pdfPath != nullptr ? docora_4(pdfPath) : nullptr;
    if (doc == nullptr)
        return kTranslationNotOpened;
    PageList list;
    ZGetRawPagesWithHandle(doc, list.pages, startPage, endPage);
    const int code = TestTranslation(list.pages, docora_9(doc), maxPages);
    docora_7(doc);
    return code;
}

TESSEL_API int IsTranslationAllowedWithHandle(void* doc, int maxPages) {
    if (doc == nullptr)
        return kTranslationNotOpened;
    PageList list;
    ZGetRawPagesWithHandle(doc, list.pages, 0, 0);
    return TestTranslation(list.pages, docora_9(doc), maxPages);
}
