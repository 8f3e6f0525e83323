#include "api/exportframe.h"

#include "api/logger.h"
#include "api/pagelayout.h"
#include "docora.h"
#include "model/pdfimage.h"
#include "model/pdfpage.h"
#include "model/rawpageloader.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

EngineStart::EngineStart() {
    docora_204();
}

EngineStart::~EngineStart() {
    docora_125();
}

PageList::~PageList() {
    DestroyPages(pages);
}

void ApplyFormulaFlag(int formulaFlag) {
    if (formulaFlag != 0)
        g_formulaFlag = true;
}

void* OpenExportDocument(const char* pdfPath, const char16_t* toUnicodeDir) {
    void* doc = pdfPath != nullptr ? docora_4(pdfPath) : nullptr;
    if (doc == nullptr) {
        LogError("[E] [%s]#%d - open failed: %s", "LoadDocumentPages", __LINE__,
                 pdfPath != nullptr ? pdfPath : "(null)");
        return nullptr;
    }
    if (toUnicodeDir != nullptr)
        docora_361(doc, "toUnicodeDir", toUnicodeDir);
    return doc;
}

bool LoadDocumentPages(const char* pdfPath, int startPage, int endPage,
                       std::vector<CPDFPage*>& pages, const char16_t* toUnicodeDir) {
    LogDebug("[D] [%s]#%d - startPage:%d, endPage:%d", "LoadDocumentPages", __LINE__, startPage,
             endPage);
    void* doc = OpenExportDocument(pdfPath, toUnicodeDir);
    if (doc == nullptr)
        return false;
    ZGetRawPagesWithHandle(doc, pages, startPage, endPage);
    docora_7(doc);
    LogDebug("[D] [%s]#%d - pages size:%d", "LoadDocumentPages", __LINE__,
             static_cast<int>(pages.size()));
    return true;
}

namespace {

// Reads the page records of a range on a thread of its own, at most kWaiting records ahead of
// the caller, so that the engine reads the next page while the caller lays out and writes this
// one. Only the engine's work runs there: the caller turns each record into its page, so the
// many small allocations of a page are made and freed on one thread. Records come out in page
// order; those still waiting when the reader goes are released, and the thread is stopped and
// joined on every path. A failure of the reading thread reaches the caller from next(), after
// the records read before it.
class PageReadAhead {
public:
    PageReadAhead(void* doc, PageRange range, const EnginePageSource& engine)
        : m_doc(doc), m_range(range), m_engine(engine) {
        m_waiting.reserve(kWaiting);
        m_thread = std::thread([this] { Read(); });
    }
    ~PageReadAhead() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
        for (DocoraPageRec* record : m_waiting)
            m_engine.releasePage(record);
    }
    PageReadAhead(const PageReadAhead&) = delete;
    PageReadAhead& operator=(const PageReadAhead&) = delete;

    // The next record in page order, or null once the range is read; rethrows a reading failure.
    PageRecord next() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_done; });
        if (m_waiting.empty()) {
            if (m_failure)
                std::rethrow_exception(m_failure); // the thread has finished: m_done is set
            return PageRecord(nullptr, m_engine.releasePage);
        }
        PageRecord record(m_waiting.front(), m_engine.releasePage);
        m_waiting.erase(m_waiting.begin());
        lock.unlock();
        m_changed.notify_all();
        return record;
    }

private:
    // Two records waiting smooth out a page that takes longer to lay out than to read.
    static constexpr size_t kWaiting = 2;

    void Read() {
        try {
            for (int p = m_range.first; p <= m_range.last; ++p) {
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_changed.wait(lock, [this] { return m_stop || m_waiting.size() < kWaiting; });
                    if (m_stop)
                        break;
                }
                PageRecord record = LoadPageRecord(m_engine, m_doc, p);
                if (record == nullptr)
                    continue;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (m_stop)
                        break;
                    m_waiting.push_back(record.release()); // within the reserved room
                }
                m_changed.notify_all();
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
    }

    void* const m_doc;
    const PageRange m_range;
    const EnginePageSource m_engine;
    std::mutex m_mutex;
    std::condition_variable m_changed;    // a record waiting or taken, the end, or the stop
    std::vector<DocoraPageRec*> m_waiting; // read, not yet taken, in page order
    bool m_stop = false;
    bool m_done = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// Ranges of fewer pages are read in turn, without the reading thread.
constexpr int kReadAheadFrom = 50;

// Hands the pages of one to visit in order until it returns false; what visit leaves is
// destroyed with one.
bool VisitPages(PageList& one, const std::function<bool(CPDFPage*& page)>& visit) {
    for (CPDFPage*& page : one.pages)
        if (!visit(page))
            return false;
    return true;
}

} // namespace

void ForEachRawPage(void* doc, int startPage, int endPage,
                    const std::function<bool(CPDFPage*& page)>& visit,
                    const EnginePageSource& engine) {
    const PageRange range = NormalisedPageRange(engine.pageCount(doc), startPage, endPage);
    const auto readInTurn = [&] {
        for (int p = range.first; p <= range.last; ++p) {
            PageList one;
            ZGetRawPagesWithHandle(doc, one.pages, p, p, engine);
            if (!VisitPages(one, visit))
                return;
        }
    };
    // A short range gains less from reading ahead than the thread and a hand-over for every
    // page cost: its pages are read in turn, in less processor time and no more wall time.
    if (range.last - range.first < kReadAheadFrom - 1)
        return readInTurn();
    std::optional<PageReadAhead> reader;
    try {
        reader.emplace(doc, range, engine);
    } catch (const std::system_error&) { // the process may start no more threads
        return readInTurn();
    }
    PageList one;
    one.pages.reserve(1);
    while (PageRecord record = reader->next()) {
        one.pages.push_back(PageFromRecord(*record)); // within the reserved room
        record.reset();
        const bool more = VisitPages(one, visit);
        DestroyPages(one.pages); // keeps the room
        if (!more)
            return;
    }
}

bool IsImagePage(const CPDFPage& page) {
    const double limit = 0.8 * (page.m_width * page.m_height);
    for (const CPDFImage* image : page.m_rawImages)
        if (image != nullptr && image->rect.GetArea() > limit)
            return true;
    return false;
}

bool ZIsScanned(const std::vector<CPDFPage*>& pages) {
    size_t imagePages = 0;
    for (const CPDFPage* page : pages)
        if (page != nullptr && IsImagePage(*page))
            ++imagePages;
    LogDebug("[D] [%s]#%d - ZIsScanned end", "ZIsScanned", __LINE__);
    return IsScannedCount(imagePages, pages.size());
}
