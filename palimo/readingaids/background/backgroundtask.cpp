/*
 * Runs the document analyses on one worker thread and relays their results to the GUI thread.
 * Requests go out as queued signals and enter the worker's queue when the event loop delivers
 * them, while stopping and dropping call the worker directly. Results return as queued signals,
 * re-emitted here unchanged.
 */
#include "readingaids/background/backgroundtask.h"

#include "readingaids/background/backgroundthread.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimer>

namespace {
constexpr int kStartupPurgeDelayMs = 200;
} // namespace

BackGroundTask::BackGroundTask(QObject* parent) : QObject(parent) {
    qRegisterMetaType<FileOperationTask>("FileOperationTask");
    // No parent, because destroying a QThread that still runs aborts the program; the worker must
    // be able to outlive this object.
    auto* thread = new BackGroundThread();
    m_thread = thread;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString common = data + QStringLiteral("/Vosk/ZekFileTemp");
    const QString auxReading = data + QStringLiteral("/Vosk/Assistinfo");
    // Must precede start(): run() reads both folders without a lock, and setFolders also clears
    // the stop flag.
    thread->setFolders(common, auxReading);
    // With their parents: on a new account neither the data folder nor "Vosk" exists yet, and
    // runnel could not write a single result.
    for (const QString& folder : {common, auxReading})
        if (!QDir(folder).exists())
            QDir().mkpath(folder);
    // Type 4 removes cache entries last modified 15 or more days ago. With the thread as context,
    // the timer lapses if the worker is deleted first.
    QTimer::singleShot(kStartupPurgeDelayMs, thread,
                       [thread] { thread->joinbackGroundQueue(QString(), 4, 0); });

    connect(this, &BackGroundTask::SigJoinbackGroundQueue, thread,
            &BackGroundThread::joinbackGroundQueue, Qt::QueuedConnection);
    connect(this, &BackGroundTask::SigFixGarbledCodeSuccessed, thread,
            &BackGroundThread::onFixGarbledCodeSuccessed, Qt::QueuedConnection);
    connect(thread, &BackGroundThread::SigCommonDatasFinished, this,
            &BackGroundTask::SigCommonDatasFinished, Qt::QueuedConnection);
    connect(thread, &BackGroundThread::SigCreateImageFinished, this,
            &BackGroundTask::SigCreateImageFinished, Qt::QueuedConnection);
    connect(thread, &BackGroundThread::SigCreateAuxReadFinished, this,
            &BackGroundTask::SigCreateAuxReadFinished, Qt::QueuedConnection);
    connect(thread, &BackGroundThread::SigAnalysisFailed, this, &BackGroundTask::SigAnalysisFailed,
            Qt::QueuedConnection);
    connect(this, &BackGroundTask::SigClearAllCache, thread, &BackGroundThread::clearAllCache,
            Qt::QueuedConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Cleared on finish, ahead of QPointer's own reset on deletion, so later calls skip an ended
    // worker.
    connect(thread, &QThread::finished, this, [this] { m_thread = nullptr; });
    thread->start(QThread::InheritPriority);
}

BackGroundTask::~BackGroundTask() {
    if (m_thread)
        m_thread->stop();
}

void BackGroundTask::joinQueue(const QString& path, int type, int arg) {
    emit SigJoinbackGroundQueue(path, type, arg);
}

void BackGroundTask::fixGarbledCodeSuccessed(const QString& path) {
    emit SigFixGarbledCodeSuccessed(path);
}

void BackGroundTask::stop() {
    if (m_thread)
        m_thread->stop();
}

void BackGroundTask::dropDocument(const QString& path) {
    // Direct, so a running analysis is flagged at once and its next 50 ms poll kills the child.
    if (m_thread)
        m_thread->dropDocument(path);
}
