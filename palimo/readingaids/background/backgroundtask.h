// BackGroundTask: the public face of the background analysis, owned by the main window.
//
// Construction creates and starts the worker (BackGroundThread), creates the two cache folders
// and, 200 ms later, queues the start-up purge. The main window queues three analyses for each
// opened document (joinQueue types 1, 3, 2) and forwards the three finished signals to the
// document window showing fileName; each carries the cache folder, the result file (which may
// not exist when the analysis failed) and the document path.
//
// Threads. GUI thread only; the worker's signals arrive here queued. The destructor stops the
// worker without waiting for it; whoever must be sure it is gone calls stop() and waits on
// backgroundThread() first. Nothing throws.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class BackGroundThread;

class BackGroundTask : public QObject {
    Q_OBJECT
public:
    explicit BackGroundTask(QObject* parent = nullptr);
    ~BackGroundTask() override;

    // Emits SigJoinbackGroundQueue(path, type, arg).
    void joinQueue(const QString& path, int type, int arg);
    // Emits SigFixGarbledCodeSuccessed(path).
    void fixGarbledCodeSuccessed(const QString& path);
    // Tells the worker to end after its current task (a running runnel is killed).
    void stop();
    // The document's window has gone: its analyses are dropped, a running one killed.
    void dropDocument(const QString& path);
    // The worker; null once it has finished and been scheduled for deletion.
    BackGroundThread* backgroundThread() const { return m_thread; }

signals:
    void SigCommonDatasFinished(QString dirPath, QString xmlPath, QString fileName);
    void SigCreateImageFinished(QString dirPath, QString xmlPath, QString fileName);
    void SigCreateAuxReadFinished(QString dirPath, QString xmlPath, QString fileName);
    // An analysis of fileName failed for lack of memory; reason is the text to show.
    void SigAnalysisFailed(QString dirPath, QString reason, QString fileName);
    void SigJoinbackGroundQueue(QString fileName, int operation, int pageCount);
    void SigFixGarbledCodeSuccessed(QString fileName);
    // Emitted by the main window when the user clears the caches.
    void SigClearAllCache();

private:
    QPointer<BackGroundThread> m_thread;
};
