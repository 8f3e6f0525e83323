// The catalog exports: the extractor's table of contents as outline nodes or as catalog XML.
#include "api/catalognodes.h"
#include "api/logger.h"
#include "api/tesselexports.h"
#include "api/textlinewriter.h"
#include "extract/extractdriver.h"
#include "markup.h"

#include <cstdio>

namespace {

constexpr int kCatalogField = 32;

// The layout step and the extractor with the catalog field only. result receives "Extract";
// the code is the layout step's -1/-2 or the extractor's result.
int ExtractCatalog(const char* caller, const char* pdfPath, int startPage, int endPage,
                   bool saveLayout, int formulaFlag, CMarkup& result) {
    CMarkup layout;
    const int layoutCode = ZPDF2TextLine(pdfPath, layout, startPage, endPage, formulaFlag);
    if (saveLayout)
        layout.Save("pdf_resutl.xml");
    std::printf("pdf2xml end ret: %d\n", layoutCode);
    if (layoutCode != 0) {
        LogError("[E] [%s]#%d - ZPDF2TextLine, ret:%d, %s", caller, __LINE__, layoutCode,
                 pdfPath != nullptr ? pdfPath : "(null)");
        return layoutCode;
    }
    std::printf("extractInfomation start \n");
    const int code = tessel_extract::extractInfomation(layout, result, kCatalogField);
    if (code != 0)
        std::printf("extractInfomation end ret: %d\n", code);
    return code;
}

} // namespace

TESSEL_API DocoraCatalogNode* ZPDF2Catalog1(const char* pdfPath) {
    CMarkup result;
    const int code = ExtractCatalog("ZPDF2Catalog1", pdfPath, -1, -1, false, 1, result);
    std::fflush(stdout);
    return code == 0 ? CatalogNodesFromResult(result) : nullptr;
}

TESSEL_API int ZPDF2Catalogs(const char* pdfPath, const char* outXmlPath, int startPage,
                             int endPage, int saveLayout, int formulaFlag) {
    CMarkup result;
    const int code = ExtractCatalog("ZPDF2Catalogs", pdfPath, startPage, endPage, saveLayout != 0,
                                    formulaFlag, result);
    if (code != 0) {
        std::fflush(stdout);
        return code;
    }
    DocoraCatalogNode* first = CatalogNodesFromResult(result);
    CMarkup xml;
    xml.AddElem("catalog");
    int count = 0;
    if (first != nullptr) {
        xml.IntoElem();
        WriteCatalogItems(xml, *first, count);
        xml.OutOfElem();
    }
    xml.SetAttrib("item-count", count);
    FreeCatalogNodes(first);
    std::printf("extractInfomation end ret: %d\n", code);
    std::fflush(stdout);
    if (outXmlPath == nullptr || !xml.Save(outXmlPath)) {
        LogError("[E] [%s]#%d - save failed", "ZPDF2Catalogs", __LINE__);
        return -1;
    }
    return 0;
}
