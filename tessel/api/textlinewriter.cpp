#include "api/textlinewriter.h"

#include "api/exportframe.h"
#include "api/logger.h"
#include "api/pagelayout.h"
#include "markup.h"
#include "model/pdfpage.h"
#include "model/pdftext.h"
#include "model/xmlwrite.h"

#include <cstdio>

namespace {

// "Page" with its three attributes, positioned so the element writers add its children.
void AddPageElement(CMarkup& xml, const CPDFPage& page) {
    xml.AddElem("Page");
    SetIntAttrib(xml, "pageNum", page.m_pageNumber);
    SetDoubleAttrib(xml, "OriWidth", page.m_pageBox.GetWidth());
    SetDoubleAttrib(xml, "OriHeight", page.m_pageBox.y2);
}

void AddPageElements(CMarkup& xml, CPDFPage& page) {
    for (CPDFBase* element : page.m_basesWithTextLine) {
        if (element == nullptr)
            continue;
        if (element->type == kPDFTypeText) {
            if (auto* line = dynamic_cast<CPDFText*>(element))
                line->OutPutXmlWithWords(xml);
        } else if (element->type >= kPDFTypeImage && element->type <= kPDFTypeFormula) {
            element->OutPutXml(xml);
        }
    }
}

// Lays the pages out and adds "Pages" with every page; "Pages" stays the current element.
void AddPages(std::vector<CPDFPage*>& pages, CMarkup& xml, bool printSizes) {
    RunPageLayout(pages, 4);
    xml.AddElem("Pages");
    xml.IntoElem();
    for (CPDFPage* page : pages) {
        if (page == nullptr)
            continue;
        AddPageElement(xml, *page);
        if (printSizes)
            std::printf(" basesWithTextLine.size():%d\n",
                        static_cast<int>(page->m_basesWithTextLine.size()));
        AddPageElements(xml, *page);
    }
    xml.OutOfElem();
}

} // namespace

int WriteTextLineXml(std::vector<CPDFPage*>& pages, CMarkup& xml) {
    AddPages(pages, xml, false);
    DestroyPages(pages);
    return 0;
}

int SaveTextLineXml(std::vector<CPDFPage*>& pages, const char* path) {
    CMarkup xml;
    AddPages(pages, xml, true);
    std::fflush(stdout);
    DestroyPages(pages);
    if (path == nullptr || !xml.Save(path)) {
        LogError("[E] [%s]#%d - save failed: %s", "SaveTextLineXml", __LINE__,
                 path != nullptr ? path : "(null)");
        return -1;
    }
    return 0;
}

int ZPDF2TextLine(const char* pdfPath, CMarkup& xml, int startPage, int endPage, int formulaFlag) {
    LogDebug("[D] [%s]#%d - startPage:%d, endPage:%d", "ZPDF2TextLine", __LINE__, startPage,
             endPage);
    ApplyFormulaFlag(formulaFlag);
    PageList list;
    if (!LoadDocumentPages(pdfPath, startPage, endPage, list.pages))
        return -1;
    if (formulaFlag == 1 && ZIsScanned(list.pages))
        return -2;
    return WriteTextLineXml(list.pages, xml);
}
