// The steps every page-result export shares: engine start, the sticky formula switch, opening
// and loading a page range, and the scanned test.
//
// Pages loaded here belong to the caller's PageList, which destroys whatever is left in it on
// every path, so an early return never leaks a page. Nothing here throws except std::bad_alloc.
#pragma once

#include "model/rawpageloader.h"

#include <vector>

class CPDFPage;

// Holds one engine start (entry 204) for its lifetime and stops it (entry 125) at the end. The
// engine counts references, so a host that started the engine itself keeps it running.
class EngineStart {
public:
    EngineStart();
    ~EngineStart();
    EngineStart(const EngineStart&) = delete;
    EngineStart& operator=(const EngineStart&) = delete;
};

// An export's pages; whatever it still holds is destroyed with DestroyPages when it goes.
struct PageList {
    std::vector<CPDFPage*> pages;
    PageList() = default;
    ~PageList();
    PageList(const PageList&) = delete;
    PageList& operator=(const PageList&) = delete;
};

// A non-zero formulaFlag switches g_formulaFlag on for good; zero leaves it as it is.
void ApplyFormulaFlag(int formulaFlag);

// Opens pdfPath (entry 4) and sets toUnicodeDir on it when not null (entry 361); null (logged)
// when the document does not open. The caller closes it with entry 7.
void* OpenExportDocument(const char* pdfPath, const char16_t* toUnicodeDir);

// Opens pdfPath (entry 4), sets toUnicodeDir on it when not null (entry 361), loads
// startPage..endPage into pages (range normalised as ZGetRawPagesWithHandle does) and closes it.
// False, with nothing loaded, when the document does not open.
bool LoadDocumentPages(const char* pdfPath, int startPage, int endPage,
                       std::vector<CPDFPage*>& pages, const char16_t* toUnicodeDir = nullptr);

// A page is an image page when one of its loaded images covers more than 0.8 of the page; the
// pages are scanned when more than half of them are image pages. An empty list is not scanned.
bool ZIsScanned(const std::vector<CPDFPage*>& pages);

// The road every page-result export takes on a caller's document: the formula switch, the page
// range, -2 for a scanned range, else write(pages) (the writer's own 0 or -1).
template <class Write>
int ExportDocumentPages(void* doc, int startPage, int endPage, int formulaFlag, Write write) {
    ApplyFormulaFlag(formulaFlag);
    PageList list;
    ZGetRawPagesWithHandle(doc, list.pages, startPage, endPage);
    if (ZIsScanned(list.pages))
        return -2;
    return write(list.pages);
}

// The same road from a path, with -1 when the document does not open.
template <class Write>
int ExportPathPages(const char* pdfPath, int startPage, int endPage, int formulaFlag, Write write) {
    ApplyFormulaFlag(formulaFlag);
    PageList list;
    if (!LoadDocumentPages(pdfPath, startPage, endPage, list.pages))
        return -1;
    if (ZIsScanned(list.pages))
        return -2;
    return write(list.pages);
}
