// The section XML and plain-text exports.
#include "api/exportframe.h"
#include "api/logger.h"
#include "api/sectionwriter.h"
#include "api/tesselexports.h"

#include <string>

TESSEL_API int ZPDF2ParagraphWithHandle(void* doc, const char* outXmlPath, int startPage,
                                        int endPage, int formulaFlag) {
    LogDebug("[D] [%s]#%d - startPage:%d, endPage:%d", "ZPDF2ParagraphWithHandle", __LINE__,
             startPage, endPage);
    return GuardedExport(-1, [&] {
        ApplyFormulaFlag(formulaFlag);
        return StreamSectionXml(doc, startPage, endPage, outXmlPath);
    });
}

TESSEL_API int ZPDF2Section(const char* pdfPath, const char* outXmlPath, int startPage, int endPage,
                            int formulaFlag) {
    return GuardedExport(-1, [&] {
        // The library's lines go to the log in the private folder from here on, at the level
        // the caller chose: switching every level on would cost the export most of its time and
        // grow the file without end. Without a usable private folder the path stays empty.
        const std::string folder = TesselPrivateTempDir();
        const std::string log = folder.empty() ? std::string() : folder + "/zpdf.log";
        LogInit(log.c_str(), LogLevel(), false);
        LogInfo("[I] [%s]#%d - ZPDF2Section start", "ZPDF2Section", __LINE__);
        EngineStart engine;
        return ExportPath(pdfPath, nullptr, formulaFlag, [&](void* doc) {
            return StreamSectionXml(doc, startPage, endPage, outXmlPath);
        });
    });
}

TESSEL_API int ZPDF2TEXT(const char* pdfPath, const char* outTextPath, int startPage, int endPage,
                         int formulaFlag) {
    return ExportPath(pdfPath, nullptr, formulaFlag, [&](void* doc) {
        return StreamPlainText(doc, startPage, endPage, outTextPath);
    });
}
