/*
 * Runs a text search over a list of documents on a worker thread and stores the hits by document
 * path. startSearch prepares the search on the caller's thread, then work opens the documents one
 * after another and onPageHits turns the engine's callbacks into signals. Hits, path changes and
 * the finish come back as queued calls, handled in the order they were posted, so m_hits needs no
 * lock. OnSearchFinish joins the worker, and only then can another search start.
 */
#include "search/find/contentfinder.h"

#include "foundation/files/notepaths.h"
#include "foundation/process/workerguard.h"
#include "pageview/view/pagerender.h"
#include "search/find/findhost.h"

#include <QCoreApplication>
#include <QEvent>

#include <docora.h>

#include <chrono>
#include <cstring>

namespace {
constexpr uint32_t kAlways = 0x20;
constexpr uint32_t kMatchCase = 0x02;
constexpr uint32_t kIgnoreWidth = 0x01;
constexpr int kKeywordUnits = 127;

DocoraSearchRec searchRecord(const std::u16string& keyword, uint32_t options)
{
    DocoraSearchRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.size = sizeof rec;
    // A keyword over 127 UTF-16 units is cut: of 200 units, 254 bytes are copied. Fields not set
    // here stay zero from the memset.
    std::memcpy(rec.keyword, keyword.data(),
                std::min<size_t>(keyword.size(), kKeywordUnits) * sizeof(char16_t));
    rec.options = options;
    rec.reserved1 = 0x30000;
    rec.contextChars = 10;
    return rec;
}

// A hit with two rectangles becomes 3 + 2 * 4 = 11 entries.
QVariantList hitList(const DocoraHitRec* rec)
{
    QVariantList hit;
    hit << QString::fromUtf16(rec->context) << rec->page << rec->count;
    for (int k = 0; k < rec->count; ++k) {
        const int32_t* r = docora_hit_rect(rec, k);
        hit << r[0] << r[1] << r[2] << r[3];
    }
    return hit;
}
} // namespace

ContentFinder::ContentFinder(FindHost* host, QObject* parent) : QObject(parent), m_host(host)
{
    connect(this, &ContentFinder::searchResultSignal, this, &ContentFinder::OnSearchResult,
            Qt::QueuedConnection);
    connect(this, &ContentFinder::searchFinishSignal, this, &ContentFinder::OnSearchFinish,
            Qt::QueuedConnection);
}

ContentFinder::~ContentFinder()
{
    waitForWorker();
}

void ContentFinder::waitForWorker()
{
    if (!m_worker.joinable())
        return;
    m_stop = true;
    // The worker may be waiting in a blocking call to this thread: keep delivering them.
    while (!m_workerDone) {
        // Only posted MetaCall events are delivered here; other posted events wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    joinWorker();
}

void ContentFinder::joinWorker()
{
    // Checked again because OnSearchFinish, delivered from within waitForWorker's loop, may
    // already have joined the thread.
    if (m_worker.joinable())
        m_worker.join();
}

void ContentFinder::startSearch(const QString& keyword, bool matchCase, bool ignoreWidth)
{
    // A finished worker stays joinable until OnSearchFinish has run, and assigning to a joinable
    // std::thread would end the program.
    if (m_searching || m_worker.joinable())
        return;
    PageRender* view = m_host ? m_host->findCurrentView() : nullptr;
    if (!view) {
        // Nothing to search in; the owner still learns that the search is over.
        emit searchFinishSignal(0);
        return;
    }
    if (!view->isTextReady()) {
        emit searchFinishSignal(hitCount());
        return;
    }
    m_stop = false;
    m_keyword = keyword;
    m_matchCase = matchCase;
    m_ignoreWidth = ignoreWidth;
    const std::u16string units = QString::fromUtf8(keyword.toUtf8()).toStdU16String();
    uint baseCount = hitCount();
    // An empty keyword keeps the stored hits: with 5 stored, the worker finds nothing and reports
    // 5. Otherwise the count starts again from 0.
    if (!units.empty()) {
        m_hits.clear();
        baseCount = 0;
    }
    const uint32_t options =
        kAlways | (matchCase ? kMatchCase : 0) | (ignoreWidth ? kIgnoreWidth : 0);
    m_searching = true;
    // Must precede the thread's start: cleared later, it could overwrite the worker's own true and
    // leave waitForWorker looping for ever.
    m_workerDone = false;
    m_worker = std::thread(&ContentFinder::work, this, units, options, baseCount);
}

void ContentFinder::work(std::u16string keyword, uint32_t options, uint baseCount)
{
    m_emitted = 0;
    // A search that throws ends as one stopped there: the finds so far stand.
    workerguard::run("content search", [&] {
        // Leaves only the lambda; the finish signal below is still sent.
        if (keyword.empty())
            return;
        const DocoraSearchRec record = searchRecord(keyword, options);
        for (const QString& path : m_fileList) {
            searchDocument(path, &record);
            if (m_stop)
                break;
        }
    });
    emit searchFinishSignal(baseCount + m_emitted);
    // Set last, so waitForWorker keeps delivering calls until the finish signal has been emitted.
    m_workerDone = true;
}

void ContentFinder::searchDocument(const QString& path, const void* record)
{
    // The current path follows the worker through the GUI thread's queue, so every queued hit
    // is stored under the document it came from.
    QMetaObject::invokeMethod(this, [this, path] { m_currentPath = path; }, Qt::QueuedConnection);
    m_announcedFile = path;
    // searchFileBegin is held back until the first reported hit, so a document without one is
    // never announced.
    m_fileBegun = false;
    DocoraOpenBlock block;
    std::memset(&block, 0, sizeof block);
    block.size = sizeof block;
    block.flags = 1;
    const std::u16string path16 = path.toStdU16String();
    void* doc = docora_274(path16.c_str(), &block);
    if (!doc)
        return; // unopenable documents are skipped without a word
    const std::u16string maps = getToUnicodeDir(path).toStdU16String();
    docora_361(doc, "toUnicodeDir", maps.c_str());
    void* handle = docora_340(doc, static_cast<const DocoraSearchRec*>(record),
                              &ContentFinder::onPageHits, this);
    if (handle)
        docora_54(handle);
    docora_7(doc);
}

void ContentFinder::onPageHits(void* context, int pageIndex0, int* stop, DocoraHitRec** hits,
                               int count)
{
    auto* self = static_cast<ContentFinder*>(context);
    if (self->m_stop) {
        *stop = 1;
        return;
    }
    if (self->m_pageFilterOn && pageIndex0 != self->m_filterPage)
        return;
    if (!hits) {
        emit self->searchPageSignal(pageIndex0);
        return;
    }
    // m_stop is read before each hit because an emit may block while the GUI thread handles it,
    // and stop() can be called in that time.
    for (int i = 0; i < count && !self->m_stop; ++i) {
        const QVariantList hit = hitList(hits[i]);
        if (!self->m_fileBegun) {
            emit self->searchFileBegin(self->m_announcedFile);
            self->m_fileBegun = true;
        }
        ++self->m_emitted;
        emit self->searchResultSignal(hit);
    }
}

void ContentFinder::OnSearchResult(QVariantList result)
{
    m_hits[m_currentPath].append(result);
}

void ContentFinder::OnSearchFinish(uint searchResultCount)
{
    if (searchResultCount != 0 && !m_stop)
        gotoResult(m_currentPath, m_hitToShow);
    joinWorker();
    m_searching = false;
}

void ContentFinder::gotoResult(const QString& path, int index)
{
    // constFind adds no empty list for an unknown path, as operator[] would.
    const auto it = m_hits.constFind(path);
    if (it == m_hits.constEnd() || index < 0 || index >= it->size())
        return;
    if (PageRender* view = m_host ? m_host->findActiveView() : nullptr)
        view->showSearchHit(it->at(index), true);
}

uint ContentFinder::hitCount() const
{
    uint n = 0;
    for (const QList<QVariantList>& list : m_hits)
        n += uint(list.size());
    return n;
}
