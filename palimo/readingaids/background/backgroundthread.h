// BackGroundThread: the worker of the background analysis. Its run loop takes FileOperationTasks
// from a queue, first in first out, and for each runs runnel once (or purges the cache), then
// announces the result file with a finished signal.
//
// Cache folders: <GenericData>/Vosk/ZekFileTemp holds the results of modes 1 and 2
// ("<md5>_datas.xml", "<md5>.xml"), <GenericData>/Vosk/Assistinfo those of mode 3
// ("<md5>.xml"); md5 is the lower-case MD5 of the document's content. A result that exists is
// used as it is; a result stays only from a run that succeeded on the very file the document's
// digest was taken of (the same stamp, fileidentity.h, before and after the run: a file renamed
// over the document meanwhile was what runnel read), and only the 15-day purge, clearAllCache
// and a garbled-text repair remove one after that. A run is ended once it has taken
// runLimitMs: one that never ends stops no other document's analysis.
//
// Threads. The object lives in the thread that created it (the GUI thread): its slots
// (joinbackGroundQueue, onFixGarbledCodeSuccessed, clearAllCache, stop) run there. run and the
// three handlers run on the worker thread and emit the finished signals from it. The queue and
// its waiting flag are guarded by one mutex, never held while a task runs; the stop flag is an
// atomic. A running runnel is killed within about 50 ms of stop; the handler still sends its
// finished signal. One runnel runs at a time, whatever the number of open documents; closing a
// document's window drops its analyses (dropDocument), the running one included, so the queue
// goes on with the next document's. Nothing throws except std::system_error from a mutex that
// cannot be locked.
//
// Ownership. Created without a parent by BackGroundTask; deletes itself (deleteLater) once its
// thread has finished.
#pragma once

#include "foundation/files/fileidentity.h"
#include "readingaids/background/fileoperationtask.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

class QProcess;

class BackGroundThread : public QThread {
    Q_OBJECT
public:
    BackGroundThread();
    ~BackGroundThread() override;

    // The two cache folders (set by BackGroundTask before the thread starts).
    QString commonFolder() const { return m_commonFolder; }
    QString auxReadingFolder() const { return m_auxReadingFolder; }
    void setFolders(const QString& commonFolder, const QString& auxReadingFolder);

    // The program run for each analysis: the application folder + "/runnel" unless a test set
    // another (process-wide; an empty text restores the default).
    static QString runnelProgram();
    static void setRunnelProgram(const QString& program);
    // How long one run may take before it is ended and its document's analysis fails (a few
    // minutes; process-wide, a test sets less; 0 restores the default).
    static int runLimitMs();
    static void setRunLimitMs(int ms);

    // Ends the loop after the current task: sets the stop flag, queues type 5 and wakes the
    // loop. Any thread. Does not wait.
    void stop();

    // The document's window has gone: its analyses still queued are dropped, and one running
    // for it ends (its runnel killed, no result kept, no finished signal), so that the next
    // document's analysis starts at once. Any thread.
    void dropDocument(const QString& fileName);

    // Deletes the folder's visible entries whose last modification is days calendar days ago or
    // more; nothing while the stop flag is set, and it stops between two entries once it is set.
    void purgeFolder(const QString& folder, int days);

    // What the reader says of a document whose analysis ran out of memory.
    static QString outOfMemoryText() { return QStringLiteral("内存不足，文档分析失败"); }
    // ... of one whose run took longer than runLimitMs.
    static QString tookTooLongText() { return QStringLiteral("分析时间过长，文档分析失败"); }
    // ... of one whose file changed while it was analysed: nothing of that run is kept.
    static QString changedFileText() { return QStringLiteral("文档在分析时已被更改，未作分析"); }

signals:
    void SigCommonDatasFinished(QString dirPath, QString xmlPath, QString fileName);
    void SigCreateImageFinished(QString dirPath, QString xmlPath, QString fileName);
    void SigCreateAuxReadFinished(QString dirPath, QString xmlPath, QString fileName);
    // A run for fileName failed for lack of memory (runnel ended 1), took too long, or read
    // another file than the one shown: reason is the text to show (outOfMemoryText,
    // tookTooLongText, changedFileText). Sent before the run's finished signal, which announces
    // no result; the queue goes on with the next task.
    void SigAnalysisFailed(QString dirPath, QString reason, QString fileName);

public slots:
    // Appends {operation, pageCount, fileName} and wakes the loop.
    void joinbackGroundQueue(QString fileName, int operation, int pageCount);
    void onChildProcessOfCommonDatas(FileOperationTask task);
    void onChildProcessOfImages(FileOperationTask task);
    void onChildProcessOfAuxReading(FileOperationTask task);
    // A garbled-text repair of the document finished: its common-data result is dropped and
    // made again (type 1 with the page count the engine now reports).
    void onFixGarbledCodeSuccessed(QString fileName);
    // Deletes every entry of both cache folders not modified in the future.
    void clearAllCache();

protected:
    void run() override;

private:
    // stamp: the document's file the digest naming the result was taken of.
    QString resultPath(const FileOperationTask& task, const QString& folder, const QString& suffix,
                       FileStamp* stamp) const;
    // Runs runnel with the four arguments and waits. A run that did not end by itself with
    // status 0 (stopped, killed, out of memory, past runLimitMs, a full or read-only folder), or
    // that read another file than the one stamped, leaves no result file: what it may have left
    // is removed, so it never stands as the document's analysis and the next opening of the
    // document runs again; out of memory, too long and another file are told
    // (SigAnalysisFailed). False when the run was dropped with its document: nobody is left to
    // tell.
    bool runAnalysis(const QString& document, const FileStamp& stamp, const QString& result,
                     const QString& mode, const QString& repairFolder);
    enum class ChildEnd { Ended, Interrupted, TimedOut };
    // Polls the child every pollMs until it ends; kills it once stop is set or the running task
    // is dropped (Interrupted), or once it has run limitMs (TimedOut).
    ChildEnd waitForChild(QProcess& process, int pollMs, int limitMs);
    bool interrupted() const { return m_stop.load() || m_dropRunning.load(); }

    QString m_commonFolder;
    QString m_auxReadingFolder;
    std::atomic<bool> m_stop{false};
    qint64 m_childPid = -1; // worker thread only

    // The queue: used first in first out; the front task stays queued while it runs.
    std::deque<FileOperationTask> m_queue;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_waiting = false; // the loop may sleep; stop clears it
    // The running (front) task's document has gone; set under the mutex, cleared as the loop
    // takes the next task.
    std::atomic<bool> m_dropRunning{false};
};
