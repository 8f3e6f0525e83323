// The reading export and the content test. The layout-and-extract step is shared with the
// catalog exports (api/layoutextract.h); what this export does with the result, and what it
// traces after, is its own.
#include "extract/extractexports.h"

#include "api/exportguard.h"
#include "api/layoutextract.h"
#include "api/logger.h"
#include "extract/classify.h"
#include "markup.h"

TESSEL_API int ZPDF2AuxiliaryReadingXml(const char* pdfPath, const char* outXmlPath, int fieldBits,
                                        int startPage, int endPage, int saveLayout,
                                        int formulaFlag) {
    return GuardedExport(-1, [&] {
        // The same layout step and trace lines as the catalog exports; this export logs no
        // failed layout step, and traces the extractor's code only once the result is saved.
        CMarkup result;
        const LayoutExtractRun run = LayoutAndExtract(pdfPath, startPage, endPage, saveLayout != 0,
                                                      formulaFlag, fieldBits, result);
        if (run.layoutFailed)
            return run.code;
        int code = run.code;
        // The result is saved whatever the extractor found; a file that cannot be written is a
        // failure, not a silent success.
        if (outXmlPath == nullptr || !result.Save(outXmlPath)) {
            LogError("[E] [%s]#%d - save failed", "ZPDF2AuxiliaryReadingXml", __LINE__);
            code = -1;
        }
        LogDebug("[D] [%s]#%d - extractInfomation end ret: %d", "ZPDF2AuxiliaryReadingXml",
                 __LINE__, code);
        return code;
    });
}

TESSEL_API int isExtractionAllowed(const char* layoutXmlPath) {
    if (layoutXmlPath == nullptr)
        return -1;
    return GuardedExport(-1, [&] { return tessel_extract::isCanBeExtract(layoutXmlPath); });
}
