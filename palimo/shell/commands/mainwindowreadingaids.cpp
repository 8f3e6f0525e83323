// MainWindow and the background analysis: the one task of the process, its results forwarded
// to the document window that shows the document, the analyses queued after an open, the cache
// clearing command, and the worker's stop when the window closes.
#include "shell/window/mainwindow.h"

#include "document/mdichild.h"
#include "foundation/files/documentdigest.h"
#include "readingaids/background/backgroundtask.h"
#include "readingaids/background/backgroundthread.h"
#include "readingaids/popup/pinabletranslateform.h"
#include "readingaids/translation/translatethreadpool.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/settings/settingscenter.h"

#include <QMdiSubWindow>
#include <QTimer>

namespace {
constexpr int kAnalysisDelayMs = 2000;
// How long the close waits for the analysis worker: a running analysis is killed at once when
// it is told to stop, so only a worker held in a system call takes longer, and the program
// must end all the same.
constexpr unsigned long kWorkerStopLimitMs = 5000;

using ResultSlot = void (MdiChild::*)(QString, QString, QString);
} // namespace

void MainWindow::initBackgroundAnalysis() {
    m_backgroundTask = new BackGroundTask(this);
    const auto forward = [this](auto signal, ResultSlot slot) {
        connect(
            m_backgroundTask, signal, this,
            [this, slot](const QString& dirPath, const QString& xmlPath, const QString& fileName) {
                QMdiSubWindow* window = findMdiChild(fileName);
                auto* child = window ? qobject_cast<MdiChild*>(window->widget()) : nullptr;
                if (child)
                    (child->*slot)(dirPath, xmlPath, fileName);
            },
            Qt::QueuedConnection);
    };
    forward(&BackGroundTask::SigCommonDatasFinished, &MdiChild::onCommonDatasFinished);
    forward(&BackGroundTask::SigCreateAuxReadFinished, &MdiChild::onAuxReadingFinished);
    forward(&BackGroundTask::SigCreateImageFinished, &MdiChild::onCreateImageFinished);
    forward(&BackGroundTask::SigAnalysisFailed, &MdiChild::onAnalysisFailed);
    connect(&m_ribbon->settingsCenter(), &SettingsCenter::clearAnalysisCache, m_backgroundTask,
            &BackGroundTask::SigClearAllCache);
}

// A document closed before its analyses are queued gets none; one closed later takes its
// analyses out of the queue (dropDocumentAnalysis), so that the documents still open get theirs
// sooner. The analyses' results are named by the document's digest: they wait for it rather
// than read the whole file a second time.
void MainWindow::queueDocumentAnalysis(const QString& path, int pageCount) {
    QTimer::singleShot(kAnalysisDelayMs, this, [this, path, pageCount] {
        if (!m_backgroundTask || !findMdiChild(path))
            return;
        whenDocumentDigest(this, path, [this, path, pageCount](const DocumentDigest&) {
            if (!m_backgroundTask || !findMdiChild(path))
                return;
            m_backgroundTask->joinQueue(path, 1, pageCount);
            m_backgroundTask->joinQueue(path, 3, pageCount);
            m_backgroundTask->joinQueue(path, 2, pageCount);
        });
    });
}

void MainWindow::dropDocumentAnalysis(const QString& path) {
    if (m_backgroundTask)
        m_backgroundTask->dropDocument(path);
}

void MainWindow::stopBackgroundAnalysis() {
    QThread* worker = m_backgroundTask ? m_backgroundTask->backgroundThread() : nullptr;
    if (!worker)
        return;
    m_backgroundTask->stop();
    // A worker that does not end in time is left behind; it deletes itself if it ever does.
    if (!worker->wait(kWorkerStopLimitMs))
        qWarning("palimo: the background analysis did not stop in time; closing without it");
}

void MainWindow::stopTranslations() {
    MyTranslateThreadPool* pool = MyTranslateThreadPool::instance();
    if (pool->hasRunningTask())
        pool->terminateAll();
}

void MainWindow::onReceiveTranslateUpdateProgress(QString id, int state, int progress,
                                                  QString filename) {
    QMdiSubWindow* window = findMdiChild(filename);
    if (auto* child = window ? qobject_cast<MdiChild*>(window->widget()) : nullptr)
        emit child->translateProgressUpdated(id, state, progress);
}

void MainWindow::onReceiveTranslateDecompressDone(QString filename, QString renderUrl) {
    QMdiSubWindow* window = findMdiChild(filename);
    if (auto* child = window ? qobject_cast<MdiChild*>(window->widget()) : nullptr)
        emit child->translateResultReady(renderUrl);
}

void MainWindow::hideUnpinnedTranslatePopup() {
    PinableTranslateForm* popup = PinableTranslateForm::existing();
    if (popup && !popup->isPinned())
        popup->hide();
}
