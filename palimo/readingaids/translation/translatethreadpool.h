// MyTranslateThreadPool: the one process-wide thread pool of translation jobs, which also keeps
// the ids of the jobs handed to it and not yet finished.
//
// An id enters the list when its TranslateRunnable is started (also while it waits for a free
// thread) and leaves when the runnable reports translateDone; one id may be listed twice. The
// list is guarded by one mutex. start, translateIsRunning, hasRunningTask and terminateAll run
// on the GUI thread, where the pool is created on first use; it is never deleted.
#pragma once

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

class TranslateRunnable;

class MyTranslateThreadPool : public QThreadPool {
    Q_OBJECT
public:
    static MyTranslateThreadPool* instance();

    // Runs the job on a pool thread and lists its id.
    void start(TranslateRunnable* runnable);
    bool translateIsRunning(const QString& id);
    bool hasRunningTask();
    // At program close: drops the jobs that have not started, tells the running ones to stop and
    // waits for all of them, then empties the list.
    void terminateAll();

signals:
    void terminateTask();

public slots:
    void onTaskFinished(QString id, int code);

private:
    MyTranslateThreadPool();

    QMutex m_mutex;
    QStringList m_runningIds;
    QList<QPointer<TranslateRunnable>> m_started;
};
