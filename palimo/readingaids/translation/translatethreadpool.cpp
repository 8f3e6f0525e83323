/*
 * Queues translation jobs and answers, by id, which of them are unfinished. start lists the id and
 * joins the job both ways, translateDone to onTaskFinished and terminateTask to its stop, before
 * queueing it. terminateAll ends everything in one blocking call.
 */
#include "readingaids/translation/translatethreadpool.h"

#include "readingaids/translation/translaterunnable.h"

#include <QLoggingCategory>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(translatePoolCategory, "translateThreadPool")

MyTranslateThreadPool::MyTranslateThreadPool() = default;

MyTranslateThreadPool* MyTranslateThreadPool::instance() {
    static auto* pool = new MyTranslateThreadPool();
    return pool;
}

void MyTranslateThreadPool::start(TranslateRunnable* runnable) {
    if (!runnable)
        return;
    const QString id = runnable->id();
    {
        QMutexLocker lock(&m_mutex);
        m_runningIds.append(id);
        // A QPointer turns null once its job is deleted, so each start sweeps out the dead entries
        // and the list does not grow with every job ever run.
        m_started.removeAll(nullptr);
        m_started.append(runnable);
    }
    // Connected before the runnable can finish, so no translateDone is missed.
    connect(runnable, &TranslateRunnable::translateDone, this,
            &MyTranslateThreadPool::onTaskFinished);
    connect(this, &MyTranslateThreadPool::terminateTask, runnable, &TranslateRunnable::stop);
    QThreadPool::start(runnable, 0);
    qCInfo(translatePoolCategory).noquote() << "MyTranslateThreadPool::start: " + id;
}

void MyTranslateThreadPool::onTaskFinished(QString id, int code) {
    qCInfo(translatePoolCategory).noquote() << QStringLiteral("onTaskFinished : %1 : %2").arg(id).arg(code);
    QMutexLocker lock(&m_mutex);
    // Removes one entry only: an id started twice stays listed until both jobs report. An id
    // already cleared by terminateAll is simply not found.
    m_runningIds.removeOne(id);
}

bool MyTranslateThreadPool::translateIsRunning(const QString& id) {
    qCInfo(translatePoolCategory) << "Remain Translate ids...";
    QMutexLocker lock(&m_mutex);
    for (const QString& listed : m_runningIds)
        qCInfo(translatePoolCategory).noquote() << "translate id : " + listed;
    return m_runningIds.contains(id);
}

bool MyTranslateThreadPool::hasRunningTask() {
    QMutexLocker lock(&m_mutex);
    return !m_runningIds.isEmpty();
}

void MyTranslateThreadPool::terminateAll() {
    QList<QPointer<TranslateRunnable>> started;
    {
        // The lock ends with this block, because onTaskFinished needs the same mutex and must not
        // be blocked during waitForDone.
        QMutexLocker lock(&m_mutex);
        started = m_started;
        m_started.clear();
    }
    // Jobs still waiting for a thread never start (their owner deletes them: they are not
    // deleted by the pool).
    for (const QPointer<TranslateRunnable>& runnable : started)
        if (runnable && tryTake(runnable.data()))
            delete runnable.data();
    // Waiting jobs were taken out first, so a thread freed by a stopping job finds none of them to
    // start.
    emit terminateTask();
    waitForDone();
    QMutexLocker lock(&m_mutex);
    m_runningIds.clear();
}
