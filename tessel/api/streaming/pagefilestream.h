// Writes an export file page by page: each page is loaded, laid out, turned into its text and
// appended, so memory stays flat in the page count. The file is written to a temporary name and
// renamed into place only when complete.
#pragma once

#include <functional>
#include <string>

class CPDFPage;

struct PageFileFormat {
    const char* where = "";        // the exporting function's name in failure logs
    const char* failure = "";      // "save failed" / "write failed", as the whole-document writer logs it
    std::string first;             // written before the first page
    std::string last;              // written after the last page
    std::string empty;             // the whole file when no page was written
    bool refuseScanned = false;    // a mostly scanned range leaves no file and answers -2

    // A "Pages" XML file, its empty form written as the whole-document writer writes it.
    static PageFileFormat pagesXml(const char* where, bool refuseScanned) {
        PageFileFormat format;
        format.where = where;
        format.failure = "save failed";
        format.first = "<Pages>\n";
        format.last = "</Pages>\n";
        format.empty = "<Pages />\n";
        format.refuseScanned = refuseScanned;
        return format;
    }

    // A plain text file: nothing around the pages, nothing when no page was written.
    static PageFileFormat plainText(const char* where, bool refuseScanned) {
        PageFileFormat format;
        format.where = where;
        format.failure = "write failed";
        format.refuseScanned = refuseScanned;
        return format;
    }
};

// The text a page callback appends its page to; the stream empties it between pages and keeps
// its room, so a long export does not allocate a page's worth of text for every page. spill()
// appends what text holds to the file and empties it, for a callback that need not hold a
// whole page's text (a page of many glyphs makes a few hundred KB of XML).
using PageText =
    std::function<void(CPDFPage& page, std::string& text, const std::function<void()>& spill)>;

// 0 on success, -1 when the file cannot be written, -2 for a refused scanned range. `page`
// appends the page's text; it sees the pages in document order, laid out with `layoutFlags`.
// `loaded`, when set, sees every page as loaded, before the layout pass (null for a page that
// did not load), so that a test of the raw pages needs no second reading of the document.
int StreamPagesToFile(void* doc, int startPage, int endPage, int layoutFlags, const char* path,
                      const PageFileFormat& format, const PageText& page,
                      const std::function<void(const CPDFPage*)>& loaded = {});

// The failure log line both writers share.
void LogExportFailure(const char* where, const char* failure, const char* path);

// Writes text as the whole file at path, in place only once complete (as StreamPagesToFile
// does); false when path is null or the file cannot be written, with nothing left then.
bool WriteWholeFile(const char* path, const std::string& text);
