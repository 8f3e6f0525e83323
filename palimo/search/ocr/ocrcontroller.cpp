#include "search/ocr/ocrcontroller.h"

#include "foundation/widgets/frame/screenhelpers.h"
#include "search/ocr/ocrworker.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

OcrController::OcrController(QObject* parent, const OcrLimits& limits)
    : QObject(parent), m_thread(new QThread(this)), m_limits(limits) {}

OcrController::~OcrController() {
    cancel();
    m_thread->quit();
    m_thread->wait();
}

void OcrController::startOcr(const QString& inputPath, const QString& outputPath) {
    if (m_worker) {
        m_worker->cancel();
        return;
    }
    auto* worker = new OcrWorker(m_limits);
    worker->inputPath = inputPath;
    worker->outputPath = outputPath;
    // The pictures are rendered as the screen would show them at 100 %.
    worker->dpi = firstScreenRenderDpi();
    worker->parallelPages = m_parallelPages;
    worker->moveToThread(m_thread);
    m_worker = worker;
    connect(worker, &OcrWorker::progress, this, &OcrController::progress);
    connect(worker, &OcrWorker::finished, this,
            [this](bool success, const QString& path, const QString& reason) {
                m_worker = nullptr;
                emit finished(success, path, reason);
            });
    connect(worker, &OcrWorker::finished, worker, &QObject::deleteLater);
    // The thread stays up between runs (a quit queued behind a new start would swallow it); a
    // worker whose thread is stopped before it finished still goes with the thread.
    connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
    if (!m_thread->isRunning())
        m_thread->start();
    QMetaObject::invokeMethod(worker, &OcrWorker::doOcr, Qt::QueuedConnection);
}

OcrWorker* OcrController::worker() const {
    return m_worker;
}

void OcrController::cancel() {
    if (m_worker)
        m_worker->cancel();
}
