#include "api/sectionwriter.h"

#include "api/exportframe.h"
#include "api/logger.h"
#include "api/pagelayout.h"
#include "api/streaming/pageelementtext.h"
#include "api/streaming/pagefilestream.h"
#include "layout/continuedsections.h"
#include "markup.h"
#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/textutil.h"
#include "model/xmlwrite.h"

#include <cstdio>
#include <functional>
#include <string>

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

// "Page" with its attributes and one "block" per section.
void AddPageSections(CMarkup& xml, const CPDFPage& page) {
    xml.AddElem("Page");
    SetIntAttrib(xml, "pageNum", page.m_pageNumber);
    SetDoubleAttrib(xml, "OriWidth", page.m_pageBox.GetWidth());
    SetDoubleAttrib(xml, "OriHeight", page.m_pageBox.y2);
    for (CPDFSection* section : page.m_basesWithSection)
        if (section != nullptr)
            section->OutPutSectionXml(xml);
}

std::string PageSectionText(const CPDFPage& page) {
    return PageElementText([&](CMarkup& xml) { AddPageSections(xml, page); });
}

// Every section's text followed by CR LF, in GBK.
std::string PagePlainText(const CPDFPage& page) {
    std::u16string text;
    for (CPDFSection* section : page.m_basesWithSection) {
        if (section == nullptr)
            continue;
        text += section->GetText();
        text += u"\r\n";
    }
    return WStringToString(text);
}

// Marks each page's run-on paragraph from the page before (only the previous page's last
// section is kept) before the page's text is taken.
std::function<std::string(CPDFPage&)> WithRunOnMarks(std::string (*text)(const CPDFPage&)) {
    return [text, tail = PageTail()](CPDFPage& page) mutable {
        MarkContinuedFrom(tail, page);
        tail = TailOfPage(page);
        PrintSectionCount(page);
        return text(page);
    };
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
        PrintSectionCount(*page);
        AddPageSections(xml, *page);
    }
    xml.OutOfElem();
    std::fflush(stdout);
    DestroyPages(pages);
    if (path == nullptr || !xml.Save(path)) {
        LogExportFailure("WriteSectionXml", "save failed", path);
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
        const std::string bytes = PagePlainText(*page);
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            written = false;
    }
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    std::fflush(stdout);
    DestroyPages(pages);
    if (!written) {
        LogExportFailure("WritePlainText", "write failed", path);
        return -1;
    }
    return 0;
}

int StreamSectionXml(void* doc, int startPage, int endPage, const char* path) {
    if (g_formulaFlag)
        return ExportDocumentPages(doc, startPage, endPage, 0, [&](auto& pages) {
            return WriteSectionXml(pages, path);
        });
    return StreamPagesToFile(doc, startPage, endPage, 0x104, path,
                             PageFileFormat::pagesXml("WriteSectionXml", true),
                             WithRunOnMarks(PageSectionText));
}

int StreamPlainText(void* doc, int startPage, int endPage, const char* path) {
    if (g_formulaFlag)
        return ExportDocumentPages(doc, startPage, endPage, 0, [&](auto& pages) {
            return WritePlainText(pages, path);
        });
    return StreamPagesToFile(doc, startPage, endPage, 4, path,
                             PageFileFormat::plainText("WritePlainText", true),
                             WithRunOnMarks(PagePlainText));
}
