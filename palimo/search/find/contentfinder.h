// ContentFinder: searches the text of one or more documents through the engine (entry 340) on
// a worker thread of its own, keeps every hit per document and shows a chosen hit in the active
// page view.
//
// A hit is a QVariantList: context text with the hit wrapped in "<H>" and "</H>", the 1-based
// page, the rectangle count n, then n rectangles as left, top, right, bottom (page units).
//
// Threads. The finder lives on the GUI thread; each search runs one plain std::thread that opens
// each document of the file list, searches it and closes it (entries 274, 361, 340, 54, 7).
// The worker emits searchFileBegin, searchResultSignal, searchPageSignal and searchFinishSignal;
// hits reach the store only through the finder's own queued OnSearchResult, on the GUI thread.
// An owner that must see a document's hits before the next document starts connects to
// searchResultSignal with Qt::BlockingQueuedConnection. stop() may be called at any time; the
// worker looks at it after each document, at each page and before each hit.
//
// Ownership. Created with its owner as parent; the host is not owned and must outlive it. The
// destructor (and waitForWorker) stops a running worker and waits for it, delivering its pending
// blocking calls meanwhile. Nothing throws.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <atomic>
#include <string>
#include <thread>

class FindHost;
struct DocoraHitRec;

class ContentFinder : public QObject {
    Q_OBJECT
public:
    ContentFinder(FindHost* host, QObject* parent);
    ~ContentFinder() override;

    // Starts a search over the file list. Nothing starts while a search runs. Without a current
    // document window the search ends at once with searchFinishSignal(0); when that window's
    // view has no text yet it ends at once with the stored hit count.
    void startSearch(const QString& keyword, bool matchCase, bool ignoreWidth);
    void stop() { m_stop = true; }
    bool isStopped() const { return m_stop; }
    bool isSearching() const { return m_searching; }
    // Stops a running worker and waits for it, delivering its blocking calls meanwhile.
    void waitForWorker();

    void setCurrentPath(const QString& path) { m_currentPath = path; }
    QString currentPath() const { return m_currentPath; }
    void setFileList(const QVector<QString>& paths) { m_fileList = paths; }
    const QVector<QString>& fileList() const { return m_fileList; }
    // Only hits of this zero-based page are reported while on is set.
    void setPageFilter(bool on, int pageIndex0)
    {
        m_pageFilterOn = on;
        m_filterPage = pageIndex0;
    }
    // Index of the current path's hit shown when a search ends (0 unless set).
    void setHitToShow(int index) { m_hitToShow = index; }

    // Shows hit index of path's list in the active document window's active view; nothing for
    // an index outside the list or without an active document window.
    void gotoResult(const QString& path, int index);
    uint hitCount() const;
    QList<QVariantList> hitsOf(const QString& path) const { return m_hits.value(path); }

signals:
    void searchFileBegin(QString curFile);
    void searchResultSignal(QVariantList result);
    void searchPageSignal(int page);
    void searchFinishSignal(uint searchResultCount);

public slots:
    void OnSearchResult(QVariantList result);
    void OnSearchFinish(uint searchResultCount);

private:
    void work(std::u16string keyword, uint32_t options, uint baseCount);
    void searchDocument(const QString& path, const void* record);
    static void onPageHits(void* context, int pageIndex0, int* stop, DocoraHitRec** hits,
                           int count);
    void joinWorker();

    FindHost* m_host;
    std::thread m_worker;
    QMap<QString, QList<QVariantList>> m_hits;
    QString m_keyword;
    bool m_matchCase = false;
    bool m_ignoreWidth = false;
    QVector<QString> m_fileList;
    QString m_currentPath;
    bool m_pageFilterOn = false;
    int m_filterPage = -1;
    int m_hitToShow = 0;
    // Written by the GUI thread and read by the worker (or the other way round).
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_searching{false};
    std::atomic<bool> m_workerDone{true};
    // Worker only.
    bool m_fileBegun = false;
    QString m_announcedFile;
    uint m_emitted = 0;
};
