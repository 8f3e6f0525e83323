#pragma once
// WorkerThread: the background half of page extraction. It turns a list of pages of one
// document into new documents through the engine's save entry (278): one document holding all
// pages, or one document per page in a new output folder. The extraction dialog owns one worker
// for its whole life, fills the job fields while the worker is idle and starts it again for
// every extraction.
//
// run() executes on the worker's thread; the engine calls the progress call-back there too.
// The stop flag is process-wide and atomic; the dialog raises it under m_mutex. Nothing throws.
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <atomic>

extern std::atomic<bool> g_extractStopped;

// The engine's progress call-back of an extraction: reports the part on the current worker and
// answers 0 once a stop is requested.
int extractProgressCallback(int nPageCount, int nCurPage);

class WorkerThread : public QThread {
    Q_OBJECT
public:
    explicit WorkerThread(QObject* parent = nullptr);
    ~WorkerThread() override;

    // The worker the engine's call-back reports to: the newest one still alive, or null.
    static WorkerThread* current();

    bool m_oneFile = true;
    QString m_sourcePath;
    // One file: the new document. Per page: the output folder, which must not exist yet; when
    // its name is taken by the time the run starts, the next free number after m_folderBase is
    // used (m_folderBase, m_folderBase + "1", ...) and m_outputPath names the folder made.
    QString m_outputPath;
    QString m_folderBase;
    QVector<int> m_pages;
    QMutex m_mutex;

signals:
    void tasksFinishPart(int nPageCount, int nCurPage);
    void progressUpdated(int progress);
    void taskFinished(bool bForceStop, bool bSuccess, QString strSaveInfo);

protected:
    void run() override;

private:
    // Creates the per-page output folder exclusively; false when no folder could be made.
    bool claimOutputFolder();
    // Deletes the files this run wrote (never anything else in the folder), walking the bar
    // back from lastProgress to 0.
    void removeOutputFiles(int lastProgress);

    QStringList m_written;
};
