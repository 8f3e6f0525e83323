// The steps every page-result export shares: engine start, the sticky formula switch, opening
// and loading a page range, and the scanned test.
//
// Pages loaded here belong to the caller's PageList, which destroys whatever is left in it on
// every path, so an early return never leaks a page. Nothing here throws except std::bad_alloc
// (and, from ForEachRawPage, what its visitor throws).
#pragma once

#include "api/exportguard.h"
#include "docora.h"
#include "model/rawpageloader.h"

#include <cstddef>
#include <functional>
#include <new>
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

// Loads the pages of startPage..endPage (normalised as ZGetRawPagesWithHandle does) one at a
// time and hands each to visit, in page order and on the calling thread; visit may take a page
// over (leaving null), and what it leaves is destroyed. Stops early when visit returns false.
// Over a range of 50 pages or more the engine reads the pages on a second thread, at most two
// pages waiting ahead of visit, so it reads the next page while visit handles this one (a
// shorter range is read in turn, where the thread costs more than it gains); it is joined
// and the records read ahead are released before this returns, on every path. An exception
// from visit or from reading (carried over from the reading thread) reaches the caller. So a
// long document is never held whole.
void ForEachRawPage(void* doc, int startPage, int endPage,
                    const std::function<bool(CPDFPage*& page)>& visit,
                    const EnginePageSource& engine = DocoraPageSource());

// A page is an image page when one of its loaded images covers more than 0.8 of the page; the
// pages are scanned when more than half of them are image pages. An empty list is not scanned.
bool ZIsScanned(const std::vector<CPDFPage*>& pages);
bool IsImagePage(const CPDFPage& page);
inline bool IsScannedCount(size_t imagePages, size_t pages) {
    return 2 * imagePages > pages;
}

// The road every page-result export takes on a caller's document: the formula switch, the page
// range, -2 for a scanned range, else write(pages) (the writer's own 0 or -1); -1 when memory
// runs out on the way, here or in the engine's reading of a page.
template <class Write>
int ExportDocumentPages(void* doc, int startPage, int endPage, int formulaFlag, Write write) {
    return GuardedExport(-1, [&] {
        ApplyFormulaFlag(formulaFlag);
        PageList list;
        ZGetRawPagesWithHandle(doc, list.pages, startPage, endPage);
        if (ZIsScanned(list.pages))
            return -2;
        return write(list.pages);
    });
}

// The road of the exports that take a path: the formula switch, the document opened (with its
// character maps when toUnicodeDir is not null), exportPages(doc), the document closed; -1 when
// it does not open or memory runs out on the way (the document is closed all the same).
template <class Export>
int ExportPath(const char* pdfPath, const char16_t* toUnicodeDir, int formulaFlag,
               Export exportPages) {
    return GuardedExport(-1, [&] {
        ApplyFormulaFlag(formulaFlag);
        void* doc = OpenExportDocument(pdfPath, toUnicodeDir);
        if (doc == nullptr)
            return -1;
        const int code = GuardedExport(-1, [&] { return exportPages(doc); });
        docora_7(doc);
        return code;
    });
}
