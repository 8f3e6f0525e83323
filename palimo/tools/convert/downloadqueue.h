// DownloadQueue: runs the conversion page's downloads, a limited number at a time, each in a
// DownloadWorker on a thread of its own.
//
// GUI thread only. Every added task reports exactly once through taskFinished (a cancelled
// pending task at once, with an empty final path) and is deleted after that report; the owner
// reads it only during the call. allTasksFinished() follows when nothing is pending or running.
// Adding a download removes leftover temporary files this queue made in the target's folder
// (never one of a running download, never any other file). Destroying the queue cancels and
// waits for the running downloads.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class DownloadTask;
class DownloadWorker;
class QThread;

class DownloadQueue : public QObject {
    Q_OBJECT
public:
    explicit DownloadQueue(QObject* parent = nullptr);
    ~DownloadQueue() override;

    void setMaxConcurrent(int n) { m_maxConcurrent = qMax(n, 1); }
    int maxConcurrent() const { return m_maxConcurrent; }

    // Takes the task (it gets the queue as parent).
    void addTask(DownloadTask* task);
    // Cancels the first pending, else the first running download of that url and target.
    void cancelTask(const QString& url, const QString& targetPath);
    void cancelAll();

    int pendingCount() const { return m_pending.size(); }
    int activeCount() const { return m_active.size(); }

signals:
    void taskFinished(DownloadTask* task, bool success, QString errorString, QString finalPath);
    void allTasksFinished();
    void taskProgress(DownloadTask* task, qlonglong received, qlonglong total);

private slots:
    void onTaskFinished(DownloadTask* task, bool success, QString errorString, QString finalPath);

private:
    struct Running {
        DownloadTask* task;
        DownloadWorker* worker;
        QThread* thread;
    };

    void startNext();
    void clearLeftovers(const QString& folder);
    void stopWorker(DownloadTask* task);
    static void endPending(DownloadTask* task);

    QList<DownloadTask*> m_pending;
    QList<DownloadTask*> m_active;
    QList<Running> m_running;
    QSet<QString> m_madeTemporaries;
    int m_maxConcurrent = 3;
};
