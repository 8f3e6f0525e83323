#include "api/sectionwriter.h"

#include "api/exportframe.h"
#include "api/logger.h"
#include "api/pagelayout.h"
#include "api/streaming/pageelementtext.h"
#include "api/streaming/pagestream.h"
#include "layout/continuedsections.h"
#include "markup.h"
#include "markupfile.h"
#include "model/pdfpage.h"
#include "model/pdfsection.h"
#include "model/textutil.h"
#include "model/xmlwrite.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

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

void LogWriteFailure(const char* where, const char* path) {
    LogError("[E] [%s]#%d - write failed: %s", where, __LINE__, path != nullptr ? path : "(null)");
}

// Loads the pages one at a time, lays each out with flags, marks its run-on paragraph from the
// page before and hands it to write, which returns the page's text for the file. The scanned
// test counts the raw pages as they come; a scanned range leaves no file.
int StreamPages(void* doc, int startPage, int endPage, int flags, const char* path,
                const char* where, const std::function<std::string(const CPDFPage&)>& write,
                const std::string& first, const std::string& last, const std::string& empty) {
    if (path == nullptr) {
        LogWriteFailure(where, path);
        return -1;
    }
    MarkupFile file(path);
    size_t loaded = 0;
    size_t imagePages = 0;
    size_t written = 0;
    PageTail tail;
    PageLayoutStream stream(flags, [&](CPDFPage& page) {
        MarkContinuedFrom(tail, page);
        tail = TailOfPage(page);
        PrintSectionCount(page);
        if (written++ == 0)
            file.append(first);
        file.append(write(page));
    });
    const PageRange range = NormalisedPageRange(DocoraPageSource().pageCount(doc), startPage,
                                                endPage);
    for (int p = range.first; p <= range.last; ++p) {
        std::vector<CPDFPage*> one;
        ZGetRawPagesWithHandle(doc, one, p, p);
        for (CPDFPage*& page : one) {
            ++loaded;
            if (page != nullptr && IsImagePage(*page))
                ++imagePages;
            // Past a write failure the pages are only counted, so a scanned range still says so.
            if (file.ok())
                stream.add(std::exchange(page, nullptr));
        }
        DestroyPages(one);
    }
    stream.finish();
    std::fflush(stdout);
    if (IsScannedCount(imagePages, loaded))
        return -2;
    if (!file.append(written != 0 ? last : empty) || !file.commit()) {
        LogWriteFailure(where, path);
        return -1;
    }
    return 0;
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
        const std::string bytes = PagePlainText(*page);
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

int StreamSectionXml(void* doc, int startPage, int endPage, const char* path) {
    if (g_formulaFlag)
        return ExportDocumentPages(doc, startPage, endPage, 0, [&](auto& pages) {
            return WriteSectionXml(pages, path);
        });
    // An empty "Pages" is written as the document writer writes it.
    return StreamPages(doc, startPage, endPage, 0x104, path, "WriteSectionXml", PageSectionText,
                       "<Pages>\n", "</Pages>\n", "<Pages />\n");
}

int StreamPlainText(void* doc, int startPage, int endPage, const char* path) {
    if (g_formulaFlag)
        return ExportDocumentPages(doc, startPage, endPage, 0, [&](auto& pages) {
            return WritePlainText(pages, path);
        });
    return StreamPages(doc, startPage, endPage, 4, path, "WritePlainText", PagePlainText,
                       std::string(), std::string(), std::string());
}
