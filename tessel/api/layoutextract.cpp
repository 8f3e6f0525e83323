#include "api/layoutextract.h"

#include "api/textlinewriter.h"
#include "extract/extractdriver.h"
#include "markup.h"

#include <cstdio>

LayoutExtractRun LayoutAndExtract(const char* pdfPath, int startPage, int endPage, bool saveLayout,
                                  int formulaFlag, int fieldBits, CMarkup& result) {
    CMarkup layout;
    const int layoutCode = ZPDF2TextLine(pdfPath, layout, startPage, endPage, formulaFlag);
    if (saveLayout)
        layout.Save("pdf_resutl.xml");
    std::printf("pdf2xml end ret: %d\n", layoutCode);
    if (layoutCode != 0)
        return {layoutCode, true};
    std::printf("extractInfomation start \n");
    return {tessel_extract::extractInfomation(layout, result, fieldBits), false};
}
