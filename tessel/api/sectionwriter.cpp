#include "api/sectionwriter.h"

#include "api/logger.h"
#include "api/pagelayout.h"
#include "layout/continuedsections.h"
#include "markup.h"
#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/textutil.h"
#include "model/xmlwrite.h"

#include <cstdio>

namespace {

// The layout pass (0x100: repeated words dropped, which only the section XML asks for) and the
// paragraphs that run on across pages.
void LayOutSections(std::vector<CPDFPage*>& pages, int flags) {
    RunPageLayout(pages, flags);
    MarkContinuedSections(pages);
}

void PrintSectionCount(const CPDFPage& page) {
    std::printf(" basesWithSection.size():%d\n", static_cast<int>(page.m_basesWithSection.size()));
}

} // namespace

int WriteSectionXml(std::vector<CPDFPage*>& pages, const char* path) {
    LayOutSections(pages, 0x104);
    CMarkup xml;
    xml.AddElem("Pages");
    xml.IntoElem();
    for (CPDFPage* page : pages) {
        if (page == nullptr)
            continue;
        xml.AddElem("Page");
        SetIntAttrib(xml, "pageNum", page->m_pageNumber);
        SetDoubleAttrib(xml, "OriWidth", page->m_pageBox.GetWidth());
        SetDoubleAttrib(xml, "OriHeight", page->m_pageBox.y2);
        PrintSectionCount(*page);
        for (CPDFSection* section : page->m_basesWithSection)
            if (section != nullptr)
                section->OutPutSectionXml(xml);
    }
    xml.OutOfElem();
    std::fflush(stdout);
    DestroyPages(pages);
    if (path == nullptr || !xml.Save(path)) {
        LogError("[E] [%s]#%d - save failed: %s", "WriteSectionXml", __LINE__,
                 path != nullptr ? path : "(null)");
        return -1;
    }
    return 0;
}

int WritePlainText(std::vector<CPDFPage*>& pages, const char* path) {
    LayOutSections(pages, 4);
    std::FILE* file = path != nullptr ? std::fopen(path, "w") : nullptr;
    bool written = file != nullptr;
    for (CPDFPage* page : pages) {
        if (page == nullptr || file == nullptr)
            continue;
        PrintSectionCount(*page);
        std::u16string text;
        for (CPDFSection* section : page->m_basesWithSection) {
            if (section == nullptr)
                continue;
            text += section->GetText();
            text += u"\r\n";
        }
        const std::string bytes = WStringToString(text);
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            written = false;
    }
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    std::fflush(stdout);
    DestroyPages(pages);
    if (!written) {
        LogError("[E] [%s]#%d - write failed: %s", "WritePlainText", __LINE__,
                 path != nullptr ? path : "(null)");
        return -1;
    }
    return 0;
}
