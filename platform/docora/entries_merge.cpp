// Entries 281-284: a merger collects page ranges of several files into one new PDF.
#include "docora.h"

#include "guard.h"
#include "pdfcopy.h"
#include "trace.h"
#include "utf.h"

#include <mutex>
#include <set>

using namespace docora;

namespace {

// Builds one PDF out of page ranges taken from several files. 281 creates a Merger around an empty
// document and registers it, each 282 appends a range through addRange, 283 writes the result
// once, and 284 removes and deletes the merger. The output exists only in memory until 283, and
// after that call no more ranges are taken.
struct Merger {
    PdfDocumentPtr output;
    std::string path; // UTF-8
    bool outlineFromNames = false;
    bool written = false;
    int pageCount = 0;
    std::vector<OutlineEntry> outline;
};

// Live mergers; a handle that is not here is refused, so a stale one cannot reach freed memory.
std::mutex g_mergersMutex;
std::set<Merger*> g_mergers;

// The handle is only compared with the set's keys and not dereferenced, so null or an unknown
// value simply gives null.
Merger* findMerger(void* handle)
{
    std::lock_guard<std::mutex> lock(g_mergersMutex);
    auto it = g_mergers.find(static_cast<Merger*>(handle));
    return it == g_mergers.end() ? nullptr : *it;
}

constexpr uint32_t kOutlineFromNames = 32;

int addRange(Merger& merger, const char* path, const char* range)
{
    const std::string source = narrowPathToUtf8(path);
    PdfDocumentPtr doc = openAsPdf(source);
    const int count = muCall([&](fz_context* c) { return pdf_count_pages(c, doc.get()); });
    const std::vector<int> pages = parsePageList(range, count);
    // Page count before this range, and so also the 0-based index of its first page.
    const int before = merger.pageCount;
    try {
        appendPages(merger.output.get(), doc.get(), pages);
    } catch (...) {
        // A half-added range is taken out again, so the merger holds whole ranges only.
        const int now = muCall([&](fz_context* c) { return pdf_count_pages(c, merger.output.get()); });
        // Runs from the last page down, because deleting a page shifts those after it. With 10
        // pages before and 12 now, it removes index 11, then 10.
        for (int p = now - 1; p >= before; --p)
            muCall([&](fz_context* c) { pdf_delete_page(c, merger.output.get(), p); });
        throw;
    }
    // Updated only after the whole range is in, so 283 does not count a failed one.
    merger.pageCount = before + int(pages.size());
    if (merger.outlineFromNames) {
        OutlineEntry entry;
        entry.title = baseNameOf(source);
        // Outline pages count from 1: after 10 earlier pages, this file's entry points to page 11.
        entry.page = before + 1;
        merger.outline.push_back(std::move(entry));
    }
    return int(pages.size());
}

} // namespace

DOCORA_API void* docora_281(const DocoraMergeCreate* rec)
{
    Trace t(281);
    t.bytes(rec, sizeof(DocoraMergeCreate));
    if (rec)
        t.str(rec->path);
    return t.result(guarded(281, static_cast<void*>(nullptr), [&]() -> void* {
        if (!rec || !rec->path || !*rec->path)
            return nullptr;
        auto merger = std::make_unique<Merger>();
        merger->output.reset(muCall([](fz_context* c) { return pdf_create_document(c); }));
        merger->path = narrowPathToUtf8(rec->path);
        merger->outlineFromNames = (rec->flags & kOutlineFromNames) != 0;
        std::lock_guard<std::mutex> lock(g_mergersMutex);
        // Inserted while the unique_ptr still owns the merger, so it is freed if the insert
        // throws.
        g_mergers.insert(merger.get());
        return merger.release();
    }));
}

DOCORA_API int docora_282(void* merger, const char* path, const char* suffix, const char* range,
                          int* reserved)
{
    Trace t(282);
    t.ptr(merger).str(path).str(suffix).str(range).ptr(reserved);
    return t.result(guarded(282, 0, [&] {
        Merger* m = findMerger(merger);
        if (!m || !path || !*path || m->written)
            return 0;
        return addRange(*m, path, range);
    }));
}

DOCORA_API int docora_283(void* merger)
{
    Trace t(283);
    t.ptr(merger);
    return t.result(guarded(283, 0, [&] {
        Merger* m = findMerger(merger);
        // An output without pages is no document: nothing is written.
        if (!m || m->written || m->pageCount == 0)
            return 0;
        // Set before the work starts, so even after a failed save both 282 and 283 refuse this
        // merger.
        m->written = true;
        // Done once all ranges are in; the list is empty unless the merger was created with
        // kOutlineFromNames.
        setOutline(m->output.get(), m->outline);
        savePdfAtomically(m->output.get(), m->path);
        return 1;
    }));
}

DOCORA_API void docora_284(void* merger)
{
    Trace t(284);
    t.ptr(merger);
    guardedVoid(284, [&] {
        Merger* m = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_mergersMutex);
            auto it = g_mergers.find(static_cast<Merger*>(merger));
            if (it == g_mergers.end())
                return;
            m = *it;
            // Taken out under the lock, so a second 284 finds nothing. The delete follows after
            // the lock is released and does not hold up calls on other mergers.
            g_mergers.erase(it);
        }
        delete m;
    });
}
