// LocalDocumentSearch: the start page's way into the local search.
//
// It starts and stops one LocalSearchThread at a time, hands the thread's reports on as its own
// signals on the GUI thread, keeps the results of the last search, and shows a chosen hit: the
// main window opens the document (openLocalFile -> MainWindow::openLocalFileOnSearch) and
// answers with openLocalFileOnSearchResult; 200 ms after a true answer the outline entry, the
// annotation or the page text hit is shown in the active document window. A page text hit is
// found again in the opened document by the front's own ContentFinder, limited to its page; a
// page whose text came from OCR is only scrolled to.
//
// Lives on the GUI thread and needs the main window (MainWindow::instance()) to exist when it
// is made; created by its owner with the owner as parent. Deleting it stops a running search
// and waits for it.
#pragma once

#include "search/local/localsearchtypes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

class ContentFinder;
class LocalSearchThread;

class LocalDocumentSearch : public QObject {
    Q_OBJECT
public:
    explicit LocalDocumentSearch(QObject* parent);
    ~LocalDocumentSearch() override;

    // Empties the results and keeps keyword and options. The newest search always wins: a
    // running one is stopped and nothing it still reports comes out of the front (its results,
    // file names and end are dropped), and the new search starts as soon as its thread is gone.
    void startLocalSearch(const QStringList& folders, const QString& keyword,
                          const LocalSearchOptions& options);
    void stopLocalSearch();
    // Keeps the hit and asks the main window to open the document.
    void jumpToResultDetail(const QString& path, const LocalSearchHit& hit);

    bool isSearching() const { return m_thread != nullptr; }
    const QVector<LocalSearchResult>& results() const { return m_results; }
    bool cleanupDone() const { return m_cleanupDone; }
    ContentFinder* finder() const { return m_finder; }

signals:
    void LocalSearchingFileSignal(QString fileName);
    void LocalSearchResultSignal(LocalSearchResult result);
    void LocalSearchFinishSignal(QStringList errorList, int LocalSearchResultCount);
    void openLocalFile(QString strFilePath, QString strLastOpenPosInfo);

private:
    void OnLocalSearchingFile(const QString& path);
    void OnLocalSearchResult(const LocalSearchResult& result);
    void OnLocalSearchFinish(const QStringList& errorList, int count);
    void onOpenResult(bool opened);
    void showChosenHit();
    void showTextHit();

    void startThread(const QStringList& folders);

    QPointer<LocalSearchThread> m_thread;
    quint64 m_generation = 0; // counts the starts; a thread's reports carry the count it began with
    bool m_startPending = false;
    QStringList m_pendingFolders;
    QString m_keyword;
    LocalSearchOptions m_options;
    QVector<LocalSearchResult> m_results;
    ContentFinder* m_finder = nullptr;
    QString m_chosenPath;
    LocalSearchHit m_chosen;
    bool m_cleanupDone = false;
};
