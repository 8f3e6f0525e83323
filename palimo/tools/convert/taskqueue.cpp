/*
 * Feeds one worker thread from the owner's thread: m_current is the task handed over, and m_busy
 * stays true until processNextTask() finds nothing pending. Each end arrives in onTaskFinished(),
 * which reports it and hands over the next.
 */
#include "tools/convert/taskqueue.h"

#include "tools/convert/converttask.h"

TaskQueue::TaskQueue(QObject* parent) : QObject(parent) {
    TaskCommon::registerMetaTypes();
    m_thread.start();
}

TaskQueue::~TaskQueue() {
    m_thread.quit();
    m_thread.wait();
    // The thread has ended: whatever it still held is deleted from here.
    if (m_current)
        delete m_current;
    qDeleteAll(m_pending);
}

void TaskQueue::addTask(ConvertTask* task) {
    if (!task)
        return;
    // Must be called from the thread the task lives on, and fails for a task with a parent.
    task->moveToThread(&m_thread);
    connect(task, &ConvertTask::finished, this, &TaskQueue::onTaskFinished, Qt::QueuedConnection);
    connect(task, &ConvertTask::progress, this, &TaskQueue::progress, Qt::QueuedConnection);
    m_pending << task;
    m_tasks.insert(task->taskId(), task);
    if (!m_busy)
        processNextTask();
}

void TaskQueue::processNextTask() {
    if (m_pending.isEmpty()) {
        m_busy = false;
        m_current = nullptr;
        return;
    }
    m_busy = true;
    m_current = m_pending.takeFirst();
    QMetaObject::invokeMethod(m_current, &ConvertTask::run, Qt::QueuedConnection);
}

void TaskQueue::onTaskFinished(ConvertTask* task, QString msg, TaskCommon::ErrorCode errorCode) {
    m_tasks.remove(task->taskId());
    emit taskFinished(task, msg, errorCode);
    if (task == m_current)
        m_current = nullptr;
    // The task lives on the worker thread, so its deletion happens there, in that thread's event
    // loop.
    task->deleteLater();
    processNextTask();
}
