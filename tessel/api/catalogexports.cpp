// The catalog exports: the extractor's table of contents as outline nodes or as catalog XML.
#include "api/catalognodes.h"
#include "api/exportguard.h"
#include "api/layoutextract.h"
#include "api/logger.h"
#include "api/tesselexports.h"
#include "markup.h"

#include <memory>

namespace {

constexpr int kCatalogField = 32;

// The layout step and the extractor with the catalog field only. result receives "Extract";
// the code is the layout step's -1/-2 or the extractor's result. Unlike the reading export,
// the catalog exports log a failed layout step under the caller's name, and trace the
// extractor's code here only when it failed: ZPDF2Catalogs traces a success itself, after
// building the catalog.
int ExtractCatalog(const char* caller, const char* pdfPath, int startPage, int endPage,
                   bool saveLayout, int formulaFlag, CMarkup& result) {
    const LayoutExtractRun run = LayoutAndExtract(pdfPath, startPage, endPage, saveLayout,
                                                  formulaFlag, kCatalogField, result);
    if (run.layoutFailed) {
        // The same log line as before the layout step was shared with the reading export.
        LogError("[E] [%s]#%d - ZPDF2TextLine, ret:%d, %s", caller, __LINE__, run.code,
                 pdfPath != nullptr ? pdfPath : "(null)");
        return run.code;
    }
    if (run.code != 0)
        LogDebug("[D] [%s]#%d - extractInfomation end ret: %d", caller, __LINE__, run.code);
    return run.code;
}

} // namespace

// The whole document's table of contents as outline nodes (formula mode 1, no layout file
// saved); null when the layout step or the extractor failed.
TESSEL_API DocoraCatalogNode* ZPDF2Catalog1(const char* pdfPath) {
    return GuardedExport(static_cast<DocoraCatalogNode*>(nullptr), [&] {
        CMarkup result;
        const int code = ExtractCatalog("ZPDF2Catalog1", pdfPath, -1, -1, false, 1, result);
        return code == 0 ? CatalogNodesFromResult(result) : nullptr;
    });
}

TESSEL_API int ZPDF2Catalogs(const char* pdfPath, const char* outXmlPath, int startPage,
                             int endPage, int saveLayout, int formulaFlag) {
    return GuardedExport(-1, [&] {
        CMarkup result;
        const int code = ExtractCatalog("ZPDF2Catalogs", pdfPath, startPage, endPage,
                                        saveLayout != 0, formulaFlag, result);
        if (code != 0)
            return code;
        // Freed on every path, a failed allocation while writing the items included.
        const std::unique_ptr<DocoraCatalogNode, void (*)(DocoraCatalogNode*)> first(
            CatalogNodesFromResult(result), FreeCatalogNodes);
        CMarkup xml;
        xml.AddElem("catalog");
        int count = 0;
        if (first != nullptr) {
            xml.IntoElem();
            WriteCatalogItems(xml, *first, count);
            xml.OutOfElem();
        }
        xml.SetAttrib("item-count", count);
        LogDebug("[D] [%s]#%d - extractInfomation end ret: %d", "ZPDF2Catalogs", __LINE__, code);
        if (outXmlPath == nullptr || !xml.Save(outXmlPath)) {
            LogError("[E] [%s]#%d - save failed", "ZPDF2Catalogs", __LINE__);
            return -1;
        }
        return 0;
    });
}
