/*
 * Lays out loaded pages and writes their final elements as XML, into a caller's document, into a
 * file built in memory, or into a file streamed page by page. All three routes end in WritePage,
 * which knows only the MarkupSink interface, so they produce the same elements. The in-memory
 * routes lay out the whole list first, then write it and destroy it; the streaming route leaves
 * loading and layout to StreamPagesToFile and supplies only the writing step. The global
 * g_formulaFlag decides whether StreamTextLineXml may stream at all.
 */
#include "api/textlinewriter.h"

#include "api/exportframe.h"
#include "api/logger.h"
#include "api/pagelayout.h"
#include "api/streaming/pagefilestream.h"
#include "markup.h"
#include "markupwriter.h"
#include "model/markuptee.h"
#include "model/pdfpage.h"
#include "model/pdftext.h"
#include "model/rawpageloader.h"
#include "model/xmlwrite.h"

namespace {

// "Page" with its three attributes and the page's final elements in reading order.
void WritePage(MarkupSink& xml, CPDFPage& page) {
    xml.StartElem("Page");
    SetIntAttrib(xml, "pageNum", page.m_pageNumber);
    SetDoubleAttrib(xml, "OriWidth", page.m_pageBox.GetWidth());
    SetDoubleAttrib(xml, "OriHeight", page.m_pageBox.y2);
    for (CPDFBase* element : page.m_basesWithTextLine) {
        if (element == nullptr)
            continue;
        // Text goes out with its words; the other kinds are chosen by a range test, which relies
        // on the enum keeping them contiguous from kPDFTypeImage to kPDFTypeFormula. A type
        // outside that range is left out of the XML, and so is a text-typed element that is not a
        // CPDFText.
        if (element->type == kPDFTypeText) {
            if (auto* line = dynamic_cast<CPDFText*>(element))
                line->OutPutXmlWithWords(xml);
        } else if (element->type >= kPDFTypeImage && element->type <= kPDFTypeFormula) {
            element->OutPutXml(xml);
        }
    }
    xml.EndElem();
}

// Shared by the in-memory and streaming routes; different values would let the same document give
// different XML.
constexpr int kLayoutFlags = 4;

void LogSize(const CPDFPage& page) {
    LogDebug("[D] [%s]#%d - basesWithTextLine.size():%d", "SaveTextLineXml", __LINE__,
             static_cast<int>(page.m_basesWithTextLine.size()));
}

// Lays the pages out and writes each under the sink's open element ("Pages").
void WritePageList(std::vector<CPDFPage*>& pages, MarkupSink& xml, bool logSizes) {
    // The layout needs the complete list, so it finishes for all pages before the first one is
    // written. WritePage reads m_basesWithTextLine, which is taken as final from here on.
    RunPageLayout(pages, kLayoutFlags);
    for (CPDFPage* page : pages) {
        if (page == nullptr)
            continue;
        if (logSizes)
            LogSize(*page);
        WritePage(xml, *page);
    }
}

} // namespace

int WriteTextLineXml(std::vector<CPDFPage*>& pages, CMarkup& xml) {
    // After the current element; it stays the current element, as the callers expect.
    xml.AddElem("Pages");
    WritePageList(pages, xml, false);
    DestroyPages(pages);
    return 0;
}

int SaveTextLineXml(std::vector<CPDFPage*>& pages, const char* path) {
    std::string text;
    // The writer appends to text, which therefore has to be declared first and outlive it.
    MarkupWriter xml(text);
    xml.StartElem("Pages");
    WritePageList(pages, xml, true);
    xml.EndElem();
    // By now text holds everything, so the pages can go before the file is written; that also
    // covers the failure return below.
    DestroyPages(pages);
    if (!WriteWholeFile(path, text)) {
        LogExportFailure("SaveTextLineXml", "save failed", path);
        return -1;
    }
    return 0;
}

int StreamTextLineXml(void* doc, int startPage, int endPage, const char* path,
                      const std::function<void(const CPDFPage*)>& loaded,
                      MarkupSink* pages) {
    if (g_formulaFlag) {
        PageList list;
        ZGetRawPagesWithHandle(doc, list.pages, startPage, endPage);
        // The hook must run before SaveTextLineXml, which lays the pages out and then destroys
        // them.
        if (loaded)
            for (const CPDFPage* page : list.pages)
                loaded(page);
        return SaveTextLineXml(list.pages, path);
    }
    return StreamPagesToFile(
        doc, startPage, endPage, kLayoutFlags, path,
        PageFileFormat::pagesXml("SaveTextLineXml", false),
        [pages](CPDFPage& page, std::string& text, const std::function<void()>& spill) {
            LogSize(page);
            // Under "Pages", which the stream writes around the pages; handed to the file as
            // it comes.
            MarkupWriter xml(text, 1, spill);
            if (pages != nullptr) {
                // WritePage runs once against the tee, so the file and the caller's sink get the
                // same calls in the same order.
                MarkupTee both(xml, *pages);
                WritePage(both, page);
            } else {
                WritePage(xml, page);
            }
        },
        loaded);
}

int ZPDF2TextLine(const char* pdfPath, CMarkup& xml, int startPage, int endPage, int formulaFlag) {
    LogDebug("[D] [%s]#%d - startPage:%d, endPage:%d", "ZPDF2TextLine", __LINE__, startPage,
             endPage);
    // Comes before loading and layout, so that both run under the requested setting.
    ApplyFormulaFlag(formulaFlag);
    PageList list;
    if (!LoadDocumentPages(pdfPath, startPage, endPage, list.pages))
        return -1;
    // Tested before the layout pass and before "Pages" is added, so on -2 xml is unchanged.
    if (formulaFlag == 1 && ZIsScanned(list.pages))
        return -2;
    return WriteTextLineXml(list.pages, xml);
}
