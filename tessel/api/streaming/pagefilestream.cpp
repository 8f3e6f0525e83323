/*
 * Drives a page-by-page export: ForEachRawPage loads, PageLayoutStream lays out and may hold pages
 * back, and its callback turns each finished page into text for the MarkupFile. Nothing counts as
 * saved until commit succeeds at the end.
 */
#include "api/streaming/pagefilestream.h"

#include "api/exportframe.h"
#include "api/logger.h"
#include "api/pagelayout.h"
#include "api/streaming/pagestream.h"
#include "markupfile.h"
#include "model/pdfpage.h"
#include "model/rawpageloader.h"

#include <utility>
#include <vector>

void LogExportFailure(const char* where, const char* failure, const char* path) {
    LogError("[E] [%s]#%d - %s: %s", where, __LINE__, failure, path != nullptr ? path : "(null)");
}

bool WriteWholeFile(const char* path, const std::string& text) {
    if (path == nullptr)
        return false;
    MarkupFile file(path);
    return file.append(text) && file.commit();
}

int StreamPagesToFile(void* doc, int startPage, int endPage, int layoutFlags, const char* path,
                      const PageFileFormat& format, const PageText& page,
                      const std::function<void(const CPDFPage*)>& loaded) {
    if (path == nullptr) {
        LogExportFailure(format.where, format.failure, path);
        return -1;
    }
    MarkupFile file(path);
    size_t loadedPages = 0;
    size_t imagePages = 0;
    size_t written = 0;
    std::string text;
    const std::function<void()> spill = [&] {
        file.append(text);
        text.clear();
    };
    // The opening text waits for the first finished page, so a range without pages can get
    // format.empty instead.
    PageLayoutStream stream(layoutFlags, [&](CPDFPage& laidOut) {
        if (written++ == 0)
            file.append(format.first);
        page(laidOut, text, spill);
        spill();
    });
    ForEachRawPage(doc, startPage, endPage, [&](CPDFPage*& raw) {
        ++loadedPages;
        if (loaded)
            loaded(raw);
        // Must come before the page is handed over, which leaves raw null and lets the stream
        // destroy the page.
        if (raw != nullptr && IsImagePage(*raw))
            ++imagePages;
        if (file.ok())
            stream.add(std::exchange(raw, nullptr));
        // Past a write failure only the scanned test still needs the pages.
        return file.ok() || format.refuseScanned;
    });
    // Pages still held back are written here, so this has to precede the closing text and the
    // commit.
    stream.finish();
    // Returning without commit leaves no file; this answer also takes precedence over a write
    // failure.
    if (format.refuseScanned && IsScannedCount(imagePages, loadedPages))
        return -2;
    if (!file.append(written != 0 ? format.last : format.empty) || !file.commit()) {
        LogExportFailure(format.where, format.failure, path);
        return -1;
    }
    return 0;
}
