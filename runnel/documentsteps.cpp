/*
 * Gets a document's page count from the engine, and its class and text-line XML from tessel. The
 * count is needed first, because it decides whether the layout step calls tessel and how far it
 * reads. The class comes from its own pass or from the layout call, and classOf maps both alike.
 */
#include "documentsteps.h"

#include "api/tesselexports.h"
#include "docora.h"

namespace runnel {

int getPageCounts(const std::string& documentPath) {
    void* doc = docora_4(documentPath.c_str());
    if (doc == nullptr)
        return 0;
    const int count = docora_9(doc);
    docora_7(doc);
    return count;
}

namespace {

int classOf(int translationCode) {
    return translationCode == 7 ? kClassScanned : translationCode;
}

} // namespace

int readDocumentClass(const std::string& documentPath) {
    return classOf(IsTranslationAllowed(documentPath.c_str(), kTranslationMaxPages, 0, 0));
}

bool getLayoutAnalysisXmlFile(int mode, int pageCount, const std::string& documentPath,
                              const std::string& tempXmlPath, const std::u16string& toUnicodeDir,
                              int* documentClass, MarkupSink* pages) {
    if (pageCount == 0)
        return false;
    int endPage = mode == 2 ? 1 : 0; // 0: tessel reads the last page
    // For 1500 pages mode 1 ends at page 20, mode 2 keeps its end page of 1, and mode 3 stops
    // here.
    if (pageCount > kMaxAnalysedPages) {
        if (mode == 3)
            return false;
        if (mode == 1)
            endPage = kFirstPagesAboveLimit;
    }
    if (documentClass == nullptr)
        return ZPDF2TextLineLocal(documentPath.c_str(), tempXmlPath.c_str(), 0, endPage,
                                  toUnicodeDir.c_str(), 0) == 0;
    // The class is stored whether or not the layout succeeds, so a caller should rely on it only
    // after a true return.
    int code = 0;
    const bool written = ZPDF2TextLineLocalWithPages(documentPath.c_str(), tempXmlPath.c_str(), 0,
                                                     endPage, toUnicodeDir.c_str(), 0,
                                                     kTranslationMaxPages, &code, pages) == 0;
    *documentClass = classOf(code);
    return written;
}

} // namespace runnel
