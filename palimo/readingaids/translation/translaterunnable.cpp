/*
 * Runs one translation job on a pool thread and ties it to the main window. run() passes its spec
 * to runTranslateJob, which creates the Translate object on that thread, connects its signals and
 * then starts it. Stop requests travel the other way, through stopRequested to the job.
 */
#include "readingaids/translation/translaterunnable.h"

#include "document/mdichild.h"
#include "readingaids/translation/translate.h"
#include "shell/window/mainwindow.h"

TranslateRunnable::TranslateRunnable(const QString& id, MdiChild* window, const QString& guid,
                                     int version)
    : TranslateRunnable(TranslateJobSpec{window ? window->filePath() : QString(),
                                         window ? window->fileMd5() : QString(), id,
                                         window ? window->isCloudDocument() : 0, version},
                        guid) {
    // The delegated constructor has already copied the window's values; a null window leaves path
    // and MD5 empty.
    m_window = window;
    if (window)
        connect(window, &MdiChild::terminateTranslate, this, &TranslateRunnable::stopRequested);
}

TranslateRunnable::TranslateRunnable(const TranslateJobSpec& spec, const QString& guid)
    : m_spec(spec), m_guid(guid) {
    // Deleted on its own (GUI) thread once run() returned, never under a pending stop().
    setAutoDelete(false);
}

void TranslateRunnable::run() {
    runTranslateJob(m_spec, m_guid, this);
    emit translateDone(m_spec.id, 0);
    deleteLater();
}

void TranslateRunnable::stop() {
    // The window's signal comes back as stopRequested through the constructor's connection, so
    // emitting both would stop the job twice.
    if (m_window)
        emit m_window->terminateTranslate();
    else
        emit stopRequested();
}

bool runTranslateJob(const TranslateJobSpec& spec, const QString& guid,
                     TranslateRunnable* stopSource) {
    Translate job(spec.path, spec.md5, spec.id, guid, spec.kind, spec.version);
    if (stopSource)
        QObject::connect(stopSource, &TranslateRunnable::stopRequested, &job,
                         &Translate::terminateTranslate, Qt::QueuedConnection);
    if (auto* main = qobject_cast<MainWindow*>(MainWindow::instance())) {
        QObject::connect(&job, &Translate::decompressTranslateDone, main,
                         &MainWindow::onReceiveTranslateDecompressDone);
        // Asked before the start, so the answer does not depend on this job's own result.
        if (!job.hasFinishedTranslation(spec.md5)) {
            QObject::connect(&job, &Translate::translateProgressChanged, main,
                             &MainWindow::onReceiveTranslateProgressChanged);
            QObject::connect(&job, &Translate::addTranslateSig, main,
                             &MainWindow::onReceiveAddTranslateSig);
        }
        QObject::connect(&job, &Translate::translateProgressChanged, main,
                         &MainWindow::onReceiveTranslateUpdateProgress);
    }
    // The connections must be in place first, or early signals would be lost.
    job.startTranslate();
    return true;
}
