#include "api/sectionwriter.h"

#include "api/exportframe.h"
#include "api/logger.h"
#include "api/pagelayout.h"
#include "api/streaming/pagefilestream.h"
#include "layout/continuedsections.h"
#include "markupfile.h"
#include "markupwriter.h"
#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/textutil.h"
#include "model/xmlwrite.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

// The layout pass (0x100: repeated words dropped, which only the section XML asks for) and the
// paragraphs that run on across pages.
void LayOutSections(std::vector<CPDFPage*>& pages, int flags) {
    RunPageLayout(pages, flags);
    MarkContinuedSections(pages);
}

void LogSectionCount(const CPDFPage& page) {
    LogDebug("[D] [%s]#%d - basesWithSection.size():%d", "SectionWriter", __LINE__,
             static_cast<int>(page.m_basesWithSection.size()));
}

// "Page" with its attributes and one "block" per section.
void WritePageSections(MarkupSink& xml, const CPDFPage& page) {
    xml.StartElem("Page");
    SetIntAttrib(xml, "pageNum", page.m_pageNumber);
    SetDoubleAttrib(xml, "OriWidth", page.m_pageBox.GetWidth());
    SetDoubleAttrib(xml, "OriHeight", page.m_pageBox.y2);
    for (CPDFSection* section : page.m_basesWithSection)
        if (section != nullptr)
            section->OutPutSectionXml(xml);
    xml.EndElem();
}

void PageSectionText(const CPDFPage& page, std::string& text) {
    MarkupWriter xml(text, 1); // under "Pages", which the stream writes around the pages
    WritePageSections(xml, page);
}

// Every section's text followed by CR LF, in GBK.
void PagePlainText(const CPDFPage& page, std::string& text) {
    std::u16string wide;
    for (CPDFSection* section : page.m_basesWithSection) {
        if (section == nullptr)
            continue;
        wide += section->GetText();
        wide += u"\r\n";
    }
    text += WStringToString(wide);
}

// Marks each page's run-on paragraph from the page before (only the previous page's last
// section is kept) before the page's text is taken.
PageText WithRunOnMarks(void (*pageText)(const CPDFPage&, std::string&)) {
    return [pageText, tail = PageTail()](CPDFPage& page, std::string& text,
                                         const std::function<void()>&) mutable {
        MarkContinuedFrom(tail, page);
        tail = TailOfPage(page);
        LogSectionCount(page);
        pageText(page, text);
    };
}

} // namespace

int WriteSectionXml(std::vector<CPDFPage*>& pages, const char* path) {
    LayOutSections(pages, 0x104);
    std::string text;
    MarkupWriter xml(text);
    xml.StartElem("Pages");
    for (CPDFPage* page : pages) {
        if (page == nullptr)
            continue;
        LogSectionCount(*page);
        WritePageSections(xml, *page);
    }
    xml.EndElem();
    DestroyPages(pages);
    if (!WriteWholeFile(path, text)) {
        LogExportFailure("WriteSectionXml", "save failed", path);
        return -1;
    }
    return 0;
}

int WritePlainText(std::vector<CPDFPage*>& pages, const char* path) {
    LayOutSections(pages, 4);
    // Saved as every result is (MarkupFile): a link at the path is replaced, another user's FIFO
    // is refused, and the file appears only when it is whole.
    std::unique_ptr<MarkupFile> file =
        path != nullptr ? std::make_unique<MarkupFile>(path) : nullptr;
    bool written = file != nullptr && file->ok();
    for (CPDFPage* page : pages) {
        if (page == nullptr || !written)
            continue;
        LogSectionCount(*page);
        std::string bytes;
        PagePlainText(*page, bytes);
        written = file->append(bytes);
    }
    written = written && file->commit();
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
