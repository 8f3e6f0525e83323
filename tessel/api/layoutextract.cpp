/*
 * Lays the pages out into an in-memory XML document and hands that to the extractor, which runs
 * only when the layout code is 0.
 */
#include "api/layoutextract.h"

#include "api/logger.h"
#include "api/textlinewriter.h"
#include "extract/extractdriver.h"
#include "markup.h"

LayoutExtractRun LayoutAndExtract(const char* pdfPath, int startPage, int endPage, bool saveLayout,
                                  int formulaFlag, int fieldBits, CMarkup& result) {
    CMarkup layout;
    const int layoutCode = ZPDF2TextLine(pdfPath, layout, startPage, endPage, formulaFlag);
    if (saveLayout)
        layout.Save("pdf_resutl.xml");
    LogDebug("[D] [%s]#%d - pdf2xml end ret: %d", "LayoutAndExtract", __LINE__, layoutCode);
    // The flag tells a layout code such as -1 from an extractor code of the same value.
    if (layoutCode != 0)
        return {layoutCode, true};
    LogDebug("[D] [%s]#%d - extractInfomation start", "LayoutAndExtract", __LINE__);
    return {tessel_extract::extractInfomation(layout, result, fieldBits), false};
}
