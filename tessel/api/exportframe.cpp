#include "api/exportframe.h"

#include "api/logger.h"
#include "api/pagelayout.h"
#include "docora.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/rawpageloader.h"

EngineStart::EngineStart() {
    docora_204();
}

EngineStart::~EngineStart() {
    docora_125();
}

PageList::~PageList() {
    DestroyPages(pages);
}

void ApplyFormulaFlag(int formulaFlag) {
    if (formulaFlag != 0)
        g_formulaFlag = true;
}

void* OpenExportDocument(const char* pdfPath, const char16_t* toUnicodeDir) {
    void* doc = pdfPath != nullptr ? docora_4(pdfPath) : nullptr;
    if (doc == nullptr) {
        LogError("[E] [%s]#%d - open failed: %s", "LoadDocumentPages", __LINE__,
                 pdfPath != nullptr ? pdfPath : "(null)");
        return nullptr;
    }
    if (toUnicodeDir != nullptr)
        docora_361(doc, "toUnicodeDir", toUnicodeDir);
    return doc;
}

bool LoadDocumentPages(const char* pdfPath, int startPage, int endPage,
                       std::vector<CPDFPage*>& pages, const char16_t* toUnicodeDir) {
    LogDebug("[D] [%s]#%d - startPage:%d, endPage:%d", "LoadDocumentPages", __LINE__, startPage,
             endPage);
    void* doc = OpenExportDocument(pdfPath, toUnicodeDir);
    if (doc == nullptr)
        return false;
    ZGetRawPagesWithHandle(doc, pages, startPage, endPage);
    docora_7(doc);
    LogDebug("[D] [%s]#%d - pages size:%d", "LoadDocumentPages", __LINE__,
             static_cast<int>(pages.size()));
    return true;
}

void ForEachRawPage(void* doc, int startPage, int endPage,
                    const std::function<bool(CPDFPage*& page)>& visit) {
    const PageRange range =
        NormalisedPageRange(DocoraPageSource().pageCount(doc), startPage, endPage);
    bool more = true;
    for (int p = range.first; more && p <= range.last; ++p) {
        std::vector<CPDFPage*> one;
        ZGetRawPagesWithHandle(doc, one, p, p);
        for (CPDFPage*& page : one)
            more = more && visit(page);
        DestroyPages(one);
    }
}

bool IsImagePage(const CPDFPage& page) {
    const double limit = 0.8 * (page.m_width * page.m_height);
    for (const CPDFImage* image : page.m_rawImages)
        if (image != nullptr && image->rect.GetArea() > limit)
            return true;
    return false;
}

bool ZIsScanned(const std::vector<CPDFPage*>& pages) {
    size_t imagePages = 0;
    for (const CPDFPage* page : pages)
        if (page != nullptr && IsImagePage(*page))
            ++imagePages;
    LogDebug("[D] [%s]#%d - ZIsScanned end", "ZIsScanned", __LINE__);
    return IsScannedCount(imagePages, pages.size());
}
