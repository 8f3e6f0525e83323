/*
 * Keeps waiting uploads in a list and moves them to worker threads while the limit allows. addTask
 * feeds the list and startNext empties it; a worker's finished signal leads to onWorkerFinished,
 * which frees the slot, reports or queues a retry, and calls startNext again. The task id ties an
 * entry of m_activeIds to its entry in m_workers.
 */
#include "tools/upload/uploadqueue.h"

#include "tools/upload/uploadtask.h"
#include "tools/upload/uploadworker.h"

#include <QThread>

UploadQueue::UploadQueue(QObject* parent) : QObject(parent) {
    // The workers' signals cross threads, and a queued call can carry the pointer only once its
    // type is registered.
    qRegisterMetaType<UploadTask*>();
}

UploadQueue::~UploadQueue() {
    qDeleteAll(m_pending);
    for (const Running& run : qAsConst(m_workers)) {
        run.task->cancel();
        if (run.thread) {
            // The worker quits its thread once the aborted reply has ended.
            run.thread->wait();
        }
    }
}

void UploadQueue::addTask(UploadTask* task) {
    if (!task)
        return;
    task->setParent(this);
    m_pending << task;
    startNext();
}

void UploadQueue::startNext() {
    // setMaxConcurrent only stores the limit, so a raised limit takes effect at the next call of
    // this method.
    while (m_activeIds.size() < m_maxConcurrent && !m_pending.isEmpty()) {
        UploadTask* task = m_pending.takeFirst();
        if (!task)
            continue;
        m_activeIds.insert(task->taskId());
        // The worker gets no parent, because an object with a parent cannot be moved to another
        // thread.
        auto* worker = new UploadWorker(task);
        auto* thread = new QThread;
        worker->moveToThread(thread);
        m_workers.insert(task->taskId(), {task, worker, thread});
        connect(thread, &QThread::started, worker, &UploadWorker::start);
        connect(task, &UploadTask::cancelRequested, worker, &UploadWorker::cancel);
        connect(worker, &UploadWorker::progress, this, &UploadQueue::taskProgress);
        connect(worker, &UploadWorker::finished, this, &UploadQueue::onWorkerFinished);
        connect(worker, &UploadWorker::finished, worker, &QObject::deleteLater);
        connect(worker, &UploadWorker::finished, thread, &QThread::quit);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }
}

void UploadQueue::onWorkerFinished(UploadTask* task, bool success, QString errorString) {
    if (!task)
        return;
    // A retry keeps the same id, so the old entries must go before startNext inserts them again.
    m_activeIds.remove(task->taskId());
    m_workers.remove(task->taskId());
    // With 3 retries at first, failures lead to tasks with 2, 1 and 0 left; the one with 0 is
    // reported.
    if (success || task->isCancelled() || task->retriesLeft() < 1) {
        emit taskFinished(task, success, errorString);
    } else {
        // The page hears only of the last attempt.
        m_pending << new UploadTask(task->filePath(), task->url(), task->rawHeaderJson(),
                                    task->resultCallback(), task->taskId(),
                                    task->retriesLeft() - 1, this);
    }
    task->deleteLater();
    startNext();
}

void UploadQueue::cancelTask(const QString& url, const QString& filePath) {
    for (const Running& run : qAsConst(m_workers)) {
        if (run.task->url() == url && run.task->filePath() == filePath) {
            run.task->cancel();
            return;
        }
    }
    for (UploadTask* task : qAsConst(m_pending)) {
        if (task->url() == url && task->filePath() == filePath) {
            // This changes the list being walked, so the loop must be left at once.
            m_pending.removeOne(task);
            task->deleteLater();
            return;
        }
    }
}

void UploadQueue::cancelAll() {
    while (!m_pending.isEmpty()) {
        UploadTask* task = m_pending.takeFirst();
        task->cancel();
        task->deleteLater();
    }
    for (const Running& run : qAsConst(m_workers))
        run.task->cancel();
}
