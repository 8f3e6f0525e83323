/*
 * Runs at most one search thread at a time, relays its reports to the GUI and leads a chosen hit
 * to its place in the opened document. startLocalSearch either starts a thread at once or parks
 * the folders until the old thread's finished handler picks them up. The lambdas made in
 * startThread carry the generation of their search, which is how late reports fall out. A chosen
 * hit travels from jumpToResultDetail through the main window and onOpenResult to showChosenHit,
 * which reads the path and hit stored at the first step.
 */
#include "search/local/localdocumentsearch.h"

#include "document/mdichild.h"
#include "pageview/view/pagerender.h"
#include "search/find/contentfinder.h"
#include "search/local/localsearchthread.h"
#include "shell/window/mainwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace {
constexpr int kHitDisplayDelayMs = 200;

MainWindow* mainWindow()
{
    return qobject_cast<MainWindow*>(MainWindow::instance());
}
} // namespace

LocalDocumentSearch::LocalDocumentSearch(QObject* parent) : QObject(parent)
{
    // Signals that cross threads through queued connections need their argument types known to
    // Qt's meta-type system.
    qRegisterMetaType<LocalSearchResult>();
    MainWindow* window = mainWindow();
    // Without a main window m_finder stays null and neither connection exists. Searches can still
    // run, and the later uses of m_finder test it for null.
    if (!window)
        return;
    m_finder = new ContentFinder(window, this);
    connect(this, &LocalDocumentSearch::openLocalFile, window, &MainWindow::openLocalFileOnSearch);
    connect(window, &MainWindow::openLocalFileOnSearchResult, this,
            &LocalDocumentSearch::onOpenResult);
}

LocalDocumentSearch::~LocalDocumentSearch()
{
    if (!m_thread)
        return;
    LocalSearchThread* thread = m_thread;
    // This cuts the finished handler too, so a pending search cannot start while the object is
    // being destroyed.
    disconnect(thread, nullptr, this, nullptr);
    thread->stop();
    // A report the thread is blocked on is dropped here, which lets the thread go on.
    while (!thread->wait(50))
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    // The handler that would have called deleteLater is disconnected, so the thread is deleted
    // here. It has ended by now, because wait() returned true; deleting a running QThread aborts
    // the program.
    delete thread;
}

void LocalDocumentSearch::startLocalSearch(const QStringList& folders, const QString& keyword,
                                           const LocalSearchOptions& options)
{
    m_results.clear();
    m_keyword = keyword;
    m_options = options;
    // From here on only the new search reports: what the running one still sends is dropped
    // where it arrives, and the running one is stopped. The index has one connection name, so
    // the new thread starts once the old one is gone.
    ++m_generation;
    if (m_thread) {
        m_thread->stop();
        m_startPending = true;
        // Another start before the old thread has ended overwrites these folders, so only the last
        // request is run.
        m_pendingFolders = folders;
        return;
    }
    startThread(folders);
}

void LocalDocumentSearch::startThread(const QStringList& folders)
{
    auto* thread = new LocalSearchThread();
    thread->setFolders(folders);
    thread->setKeyword(m_keyword);
    thread->setOptions(m_options);
    thread->setCleanupDone(m_cleanupDone);
    // Copied by value into the lambdas below. If search 1 is running and a new start raises
    // m_generation to 2, a report that carries 1 no longer compares equal and is dropped.
    const quint64 generation = m_generation;
    // Blocking makes the search thread wait until the GUI has handled the report, so reports
    // cannot pile up in the event queue. In return, the GUI thread must not simply wait for the
    // search thread.
    connect(
        thread, &LocalSearchThread::LocalSearchingFileSignal, this,
        [this, generation](const QString& path) {
            if (generation == m_generation)
                OnLocalSearchingFile(path);
        },
        Qt::BlockingQueuedConnection);
    connect(
        thread, &LocalSearchThread::LocalSearchResultSignal, this,
        [this, generation](const LocalSearchResult& result) {
            if (generation == m_generation)
                OnLocalSearchResult(result);
        },
        Qt::BlockingQueuedConnection);
    connect(
        thread, &LocalSearchThread::LocalSearchFinishSignal, this,
        [this, generation](const QStringList& errors, int count) {
            if (generation == m_generation)
                OnLocalSearchFinish(errors, count);
        },
        Qt::QueuedConnection);
    // This handler is not filtered by generation: a superseded thread must still clear m_thread
    // and set off the pending search.
    connect(thread, &QThread::finished, this, [this, thread] {
        thread->deleteLater();
        // deleteLater only posts the deletion, so the pointer is still good for this comparison.
        if (m_thread != thread)
            return;
        m_thread = nullptr;
        if (m_startPending) {
            m_startPending = false;
            startThread(m_pendingFolders);
        }
    });
    m_thread = thread;
    thread->start(QThread::InheritPriority);
}

void LocalDocumentSearch::stopLocalSearch()
{
    // The generation stays the same, so what the stopped thread still reports is passed on, unlike
    // after a new start.
    if (m_thread)
        m_thread->stop();
}

void LocalDocumentSearch::jumpToResultDetail(const QString& path, const LocalSearchHit& hit)
{
    // Path and hit are stored before the signal goes out, because with a direct connection the
    // answer may arrive before emit returns.
    m_chosenPath = path;
    m_chosen = hit;
    if (m_finder)
        m_finder->setFileList({path});
    emit openLocalFile(path, QString());
}

void LocalDocumentSearch::OnLocalSearchingFile(const QString& path)
{
    emit LocalSearchingFileSignal(path);
}

void LocalDocumentSearch::OnLocalSearchResult(const LocalSearchResult& result)
{
    // Appended before the signal, so a slot that reads results() already finds the new entry.
    m_results.append(result);
    emit LocalSearchResultSignal(result);
}

void LocalDocumentSearch::OnLocalSearchFinish(const QStringList& errorList, int count)
{
    // Handed to the next thread through setCleanupDone. The end of a superseded search does not
    // get here and so does not set it.
    m_cleanupDone = true;
    emit LocalSearchFinishSignal(errorList, count);
}

void LocalDocumentSearch::onOpenResult(bool opened)
{
    if (!opened || m_chosenPath.isEmpty())
        return;
    // showChosenHit reads m_chosen when the timer fires, so a hit chosen during the delay replaces
    // the earlier one. With this object as context the timer cannot fire after its deletion.
    QTimer::singleShot(kHitDisplayDelayMs, this, &LocalDocumentSearch::showChosenHit);
}

void LocalDocumentSearch::showChosenHit()
{
    MainWindow* window = mainWindow();
    MdiChild* child = window ? window->activeMdiChild() : nullptr;
    switch (m_chosen.type) {
    case LocalSearchHit::CatalogEntry:
        if (child)
            child->showCatalogItem(m_chosen.position);
        break;
    case LocalSearchHit::Annotation:
        if (child)
            child->showNoteItem(m_chosen.position);
        break;
    case LocalSearchHit::PageText:
        showTextHit();
        break;
    default:
        break; // a file-name hit: opening the document was the goal
    }
}

void LocalDocumentSearch::showTextHit()
{
    if (m_chosen.fromScan == 1) {
        // OCR text: the engine cannot find it, so only the page is shown.
        MainWindow* window = mainWindow();
        MdiChild* child = window ? window->activeMdiChild() : nullptr;
        if (PageRender* view = child ? child->getPageRender(2) : nullptr)
            view->gotoPage(m_chosen.page, 0, 0, 0, false);
        return;
    }
    if (!m_finder || m_finder->isSearching())
        return;
    m_finder->setCurrentPath(m_chosenPath);
    // Page and position of a hit count from 1, while the finder is given numbers from 0: the third
    // hit on page 5 becomes page 4, hit 2.
    m_finder->setPageFilter(true, m_chosen.page - 1);
    m_finder->setHitToShow(m_chosen.position - 1);
    // The last argument is KeepWidth turned round: it is true in the same case in which
    // LocalSearchThread::foldWidth folds the text.
    m_finder->startSearch(m_keyword, m_options.match & LocalSearchOptions::MatchCase,
                          !(m_options.match & LocalSearchOptions::KeepWidth));
}
