#include "extract/extractexports.h"

#include "api/logger.h"
#include "api/textlinewriter.h"
#include "extract/classify.h"
#include "extract/extractdriver.h"
#include "markup.h"

#include <cstdio>

TESSEL_API int ZPDF2AuxiliaryReadingXml(const char* pdfPath, const char* outXmlPath, int fieldBits,
                                        int startPage, int endPage, int saveLayout,
                                        int formulaFlag) {
    CMarkup layout;
    const int layoutCode = ZPDF2TextLine(pdfPath, layout, startPage, endPage, formulaFlag);
    if (saveLayout != 0)
        layout.Save("pdf_resutl.xml");
    std::printf("pdf2xml end ret: %d\n", layoutCode);
    if (layoutCode != 0) {
        std::fflush(stdout);
        return layoutCode;
    }
    CMarkup result;
    std::printf("extractInfomation start \n");
    int code = tessel_extract::extractInfomation(layout, result, fieldBits);
    // The result is saved whatever the extractor found; a file that cannot be written is a
    // failure, not a silent success.
    if (outXmlPath == nullptr || !result.Save(outXmlPath)) {
        LogError("[E] [%s]#%d - save failed", "ZPDF2AuxiliaryReadingXml", __LINE__);
        code = -1;
    }
    std::printf("extractInfomation end ret: %d\n", code);
    std::fflush(stdout);
    return code;
}

TESSEL_API int isExtractionAllowed(const char* layoutXmlPath) {
    if (layoutXmlPath == nullptr)
        return -1;
    return tessel_extract::isCanBeExtract(layoutXmlPath);
}
