/*
 * Carries each download from m_pending through m_active to its report. startNext() takes tasks
 * from the front while slots are free and gives each a worker and thread, recorded in m_running.
 * When the worker ends, that pair is stopped and deleted first; the end is then re-emitted as the
 * task's own finished signal, which leads to onTaskFinished(), the report and the next start. A
 * pending task that is cancelled joins this path at the task's signal, without a worker.
 */
#include "tools/convert/downloadqueue.h"

#include "tools/convert/downloadtask.h"
#include "tools/convert/downloadworker.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

DownloadQueue::DownloadQueue(QObject* parent) : QObject(parent) {
    qRegisterMetaType<DownloadTask*>();
}

DownloadQueue::~DownloadQueue() {
    // Every active task is marked cancelled before the first wait() blocks. Worker and thread are
    // deleted only after wait(), since a QThread must not be destroyed while it runs. The tasks
    // themselves are children of the queue and go with it.
    for (DownloadTask* task : qAsConst(m_active))
        task->cancel();
    for (const Running& run : qAsConst(m_running)) {
        run.thread->quit();
        run.thread->wait();
        delete run.worker;
        delete run.thread;
    }
}

void DownloadQueue::addTask(DownloadTask* task) {
    if (!task)
        return;
    task->setParent(this);
    clearLeftovers(QFileInfo(task->targetPath()).absolutePath());
    connect(task, &DownloadTask::finished, this,
            [this, task](bool success, const QString& error, const QString& finalPath) {
                onTaskFinished(task, success, error, finalPath);
            });
    connect(task, &DownloadTask::progress, this,
            [this, task](qlonglong received, qlonglong total) {
                emit taskProgress(task, received, total);
            });
    m_pending << task;
    startNext();
}

void DownloadQueue::clearLeftovers(const QString& folder) {
    QSet<QString> running;
    for (const DownloadTask* task : qAsConst(m_active))
        running.insert(task->temporaryPath());
    // erase() returns the next iterator, so the loop advances by itself only when an entry is
    // kept.
    for (auto it = m_madeTemporaries.begin(); it != m_madeTemporaries.end();) {
        if (QFileInfo(*it).absolutePath() == folder && !running.contains(*it)) {
            QFile::remove(*it);
            it = m_madeTemporaries.erase(it);
        } else {
            ++it;
        }
    }
}

void DownloadQueue::onTaskFinished(DownloadTask* task, bool success, QString errorString,
                                   QString finalPath) {
    m_active.removeOne(task);
    // A temporary file that is still on disk keeps its entry, so that a later clearLeftovers() for
    // its folder can try again.
    if (!QFileInfo::exists(task->temporaryPath()))
        m_madeTemporaries.remove(task->temporaryPath());
    emit taskFinished(task, success, errorString, finalPath);
    task->deleteLater();
    startNext();
}

void DownloadQueue::startNext() {
    // With a limit of 3 and five tasks added, three start and two wait until an active one ends.
    while (!m_pending.isEmpty() && m_active.size() < m_maxConcurrent) {
        DownloadTask* task = m_pending.takeFirst();
        m_active << task;
        m_madeTemporaries.insert(task->temporaryPath());
        auto* thread = new QThread;
        auto* worker = new DownloadWorker(task);
        worker->moveToThread(thread);
        m_running.append({task, worker, thread});
        connect(thread, &QThread::started, worker, &DownloadWorker::start);
        connect(task, &DownloadTask::cancelRequested, worker, &DownloadWorker::abort);
        connect(worker, &DownloadWorker::progress, task, &DownloadTask::progress);
        connect(worker, &DownloadWorker::finished, this,
                [this, task](bool success, const QString& error, const QString& finalPath) {
                    // Runs on the queue's thread. The worker must be gone before the task reports,
                    // because onTaskFinished() schedules the task's deletion and may start the
                    // next download.
                    stopWorker(task);
                    emit task->finished(success, error, finalPath);
                });
        thread->start();
    }
    if (m_pending.isEmpty() && m_active.isEmpty())
        emit allTasksFinished();
}

void DownloadQueue::stopWorker(DownloadTask* task) {
    for (int i = 0; i < m_running.size(); ++i) {
        if (m_running[i].task != task)
            continue;
        const Running run = m_running.takeAt(i);
        run.thread->quit();
        run.thread->wait();
        // The worker's thread has ended, so its objects are deleted from here.
        delete run.worker;
        delete run.thread;
        return;
    }
}

// The task must already be out of m_pending: the signal runs onTaskFinished() and startNext()
// directly, which could otherwise start it.
void DownloadQueue::endPending(DownloadTask* task) {
    task->cancel();
    emit task->finished(false, QStringLiteral("任务已取消"), QString());
}

void DownloadQueue::cancelTask(const QString& url, const QString& targetPath) {
    for (DownloadTask* task : qAsConst(m_pending)) {
        if (task->url() == url && task->targetPath() == targetPath) {
            // Changing the list inside its own loop works only because the function returns before
            // the iterator is used again.
            m_pending.removeOne(task);
            endPending(task);
            return;
        }
    }
    for (DownloadTask* task : qAsConst(m_active)) {
        if (task->url() == url && task->targetPath() == targetPath) {
            task->cancel();
            return;
        }
    }
}

void DownloadQueue::cancelAll() {
    while (!m_pending.isEmpty())
        endPending(m_pending.takeFirst());
    // Copied after the pending loop, because ending a pending task runs startNext(), which may
    // move another one into m_active; that one is then cancelled here too.
    const QList<DownloadTask*> active = m_active;
    for (DownloadTask* task : active)
        task->cancel();
}
