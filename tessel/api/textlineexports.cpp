// The text-line exports: file, caller's XML document, file from the caller's document.
#include "api/exportframe.h"
#include "api/logger.h"
#include "api/tesselexports.h"
#include "api/textlinewriter.h"
#include "api/translationtest.h"
#include "docora.h"

// The three path exports share one shape: GuardedExport around the work, an EngineStart, then
// ExportPath, which hands the opened document to the lambda. The int of StreamTextLineXml, 0 or
// -1, goes back through that chain.
TESSEL_API int ZPDF2TextLineLocal(const char* pdfPath, const char* outXmlPath, int startPage,
                                  int endPage, const char16_t* toUnicodeDir, int formulaFlag) {
    return GuardedExport(-1, [&] {
        LogInfo("[I] [%s]#%d - ZPDF2TextLineLocal start", "ZPDF2TextLineLocal", __LINE__);
        // Must be declared ahead of ExportPath: it lives until the lambda returns and so spans
        // everything done with the document.
        EngineStart engine;
        // No scanned test: runnel wants the lines of whatever text a scanned document has. The
        // pages are written as they are laid out, so a long document costs no more memory than
        // a short one.
        return ExportPath(pdfPath, toUnicodeDir, formulaFlag, [&](void* doc) {
            // The loaded hook and the second sink keep their defaults here, so pages are neither
            // tallied nor copied.
            return StreamTextLineXml(doc, startPage, endPage, outXmlPath);
        });
    });
}

TESSEL_API int ZPDF2TextLineLocalWithTranslationTest(const char* pdfPath, const char* outXmlPath,
                                                     int startPage, int endPage,
                                                     const char16_t* toUnicodeDir, int formulaFlag,
                                                     int maxPages, int* translationCode) {
    return ZPDF2TextLineLocalWithPages(pdfPath, outXmlPath, startPage, endPage, toUnicodeDir,
                                       formulaFlag, maxPages, translationCode, nullptr);
}

// Export and translation test share one pass over the pages. The two answers are independent: a
// document can be exported with result 0 while translationCode still refuses it, for example as
// Chinese (6).
TESSEL_API int ZPDF2TextLineLocalWithPages(const char* pdfPath, const char* outXmlPath,
                                           int startPage, int endPage, const char16_t* toUnicodeDir,
                                           int formulaFlag, int maxPages, int* translationCode,
                                           MarkupSink* pages) {
    // Kept outside the guarded lambda so that it outlives it. It changes only once the export
    // callback has run to its last steps; a document that never reaches the callback is reported
    // as 3.
    int code = kTranslationNotOpened;
    const int result = GuardedExport(-1, [&] {
        LogInfo("[I] [%s]#%d - ZPDF2TextLineLocal start", "ZPDF2TextLineLocal", __LINE__);
        EngineStart engine;
        return ExportPath(pdfPath, toUnicodeDir, formulaFlag, [&](void* doc) {
            TranslationTally tally;
            const int written = StreamTextLineXml(
                doc, startPage, endPage, outXmlPath,
                [&](const CPDFPage* page) { tally.addPage(page); }, pages);
            // The tally covers only the pages of the range, whereas the length check takes
            // docora_9(doc), passed as the page count of the document. It is computed whatever
            // written holds, so a file that could not be saved still gets a real code.
            code = tally.result(docora_9(doc), maxPages);
            return written;
        });
    });
    // The code is optional for the caller and is delivered even when result is -1.
    if (translationCode != nullptr)
        *translationCode = code;
    return result;
}

TESSEL_API int ZPDF2TextLineWithFileHandle(void* doc, CMarkup* xml, int startPage, int endPage,
                                           int formulaFlag) {
    LogDebug("[D] [%s]#%d - startPage:%d, endPage:%d", "ZPDF2TextLineWithFileHandle", __LINE__,
             startPage, endPage);
    // Refused before any page is loaded, because the lambda below dereferences xml.
    if (xml == nullptr)
        return -1;
    // WriteTextLineXml destroys the pages it is lent, so nothing may use them after the lambda.
    return ExportDocumentPages(doc, startPage, endPage, formulaFlag,
                               [&](auto& pages) { return WriteTextLineXml(pages, *xml); });
}

// Unlike the path exports, this one takes the pages of the range together and builds the whole
// text in memory before the file is written, so its memory use grows with the range.
TESSEL_API int ZPDF2TextLineWithFileHandle2(void* doc, const char* outXmlPath, int startPage,
                                            int endPage, int formulaFlag) {
    LogDebug("[D] [%s]#%d - startPage:%d, endPage:%d", "ZPDF2TextLineWithFileHandle2", __LINE__,
             startPage, endPage);
    return ExportDocumentPages(doc, startPage, endPage, formulaFlag,
                               [&](auto& pages) { return SaveTextLineXml(pages, outXmlPath); });
}
