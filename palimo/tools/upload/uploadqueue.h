// UploadQueue: runs the conversion page's uploads, a limited number at a time, each attempt in
// an UploadWorker on a thread of its own.
//
// GUI thread only. A failed attempt that was not cancelled is tried again at the end of the
// pending list (at most four attempts); only the last one is reported through taskFinished,
// after which the task is deleted (read it only during the call). Cancelled pending tasks are
// dropped without a report; cancelled running ones report "任务已取消" and are not retried.
// Destroying the queue cancels and waits for the running uploads.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QThread;
class UploadTask;
class UploadWorker;

class UploadQueue : public QObject {
    Q_OBJECT
public:
    explicit UploadQueue(QObject* parent = nullptr);
    ~UploadQueue() override;

    // Takes the task; a null task is ignored.
    void addTask(UploadTask* task);
    // Cancels the first running, else drops the first pending upload of that url and file.
    void cancelTask(const QString& url, const QString& filePath);
    void cancelAll();
    // n below 2 means one at a time.
    void setMaxConcurrent(int n) { m_maxConcurrent = n < 2 ? 1 : n; }
    int maxConcurrent() const { return m_maxConcurrent; }

    int pendingCount() const { return m_pending.size(); }
    int activeCount() const { return m_activeIds.size(); }

signals:
    void taskProgress(UploadTask* task, int percent);
    void taskFinished(UploadTask* task, bool success, QString errorString);

public slots:
    void startNext();
    void onWorkerFinished(UploadTask* task, bool success, QString errorString);

private:
    struct Running {
        UploadTask* task;
        UploadWorker* worker;
        QPointer<QThread> thread;
    };

    QList<UploadTask*> m_pending;
    QSet<QString> m_activeIds;
    QHash<QString, Running> m_workers;
    int m_maxConcurrent = 1;
};
