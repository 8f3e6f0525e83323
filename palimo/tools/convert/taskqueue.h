// TaskQueue: runs local conversion tasks one at a time, in arrival order, on one worker thread.
//
// The queue lives on its owner's (GUI) thread; each added task is moved to the worker thread and
// its run() is queued there once the previous task has reported. Progress and ends come back
// queued, so a task's progress reaches the owner before its taskFinished. The queue owns the
// tasks it was given: a finished task is deleted after taskFinished (read it only during that
// call); pending tasks are deleted with the queue. The destructor waits for a running task.
#pragma once

#include "tools/convert/taskcommon.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QThread>

class ConvertTask;

class TaskQueue : public QObject {
    Q_OBJECT
public:
    explicit TaskQueue(QObject* parent = nullptr);
    ~TaskQueue() override;

    // Takes the task (no parent) and runs it after the ones before it.
    void addTask(ConvertTask* task);
    bool isBusy() const { return m_busy; }
    int pendingCount() const { return m_pending.size(); }

signals:
    void taskFinished(ConvertTask* task, QString msg, TaskCommon::ErrorCode errorCode);
    void progress(ConvertTask* task, int percent);

private slots:
    void processNextTask();
    void onTaskFinished(ConvertTask* task, QString msg, TaskCommon::ErrorCode errorCode);

private:
    QList<ConvertTask*> m_pending;
    QHash<QString, ConvertTask*> m_tasks;
    QThread m_thread;
    ConvertTask* m_current = nullptr;
    bool m_busy = false;
};
