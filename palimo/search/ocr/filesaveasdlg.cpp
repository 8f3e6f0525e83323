#include "search/ocr/filesaveasdlg.h"

#include "foundation/files/fileoperations.h"
#include "search/ocr/savefileasworker.h"
#include "ui_filesaveasdlg.h"

#include <QFile>
#include <QThread>
#include <QTimer>

FileSaveAsDlg::FileSaveAsDlg(QWidget* parent, const OcrLimits& limits)
    : QDialog(parent), ui(new Ui::FileSaveAsDlg), m_limits(limits) {
    ui->setupUi(this);
}

FileSaveAsDlg::~FileSaveAsDlg() {
    endThread();
    delete ui;
}

void FileSaveAsDlg::startSave(void* doc, const QString& targetPath) {
    if (m_thread && m_thread->isRunning())
        return;
    QTimer::singleShot(kStartDelayMs, this, [this, doc, targetPath] { beginExport(doc, targetPath); });
}

void FileSaveAsDlg::beginExport(void* doc, const QString& targetPath) {
    // A dialog closed before its start time exports nothing.
    if (m_closed)
        return;
    m_target = targetPath;
    m_unrecognised.clear();
    m_error.clear();
    m_exported = false;
    m_thread = new QThread(this);
    auto* worker = new SaveFileAsWorker(doc, targetPath, nullptr, m_limits);
    worker->moveToThread(m_thread);
    connect(worker, &SaveFileAsWorker::progress, this, &FileSaveAsDlg::on_save_progress);
    // A failure comes during process(), on this thread, while the worker is still there.
    connect(
        worker, &SaveFileAsWorker::finished, this,
        [this, worker](bool saved) {
            if (!saved)
                m_error = worker->errorText();
        },
        Qt::DirectConnection);
    connect(worker, &SaveFileAsWorker::finished, this, &FileSaveAsDlg::on_save_finish);
    // Emitted on this thread while process() runs, so the list is complete before the end.
    connect(worker, &SaveFileAsWorker::pageNotRecognised, this,
            [this](int page) { m_unrecognised << page; });
    connect(worker, &SaveFileAsWorker::finished, m_thread, &QThread::quit);
    // Also when the thread is stopped before the worker finished (a cancel).
    connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_thread->start();
    worker->process();
}

void FileSaveAsDlg::endThread() {
    if (!m_thread)
        return;
    m_thread->requestInterruption();
    m_thread->quit();
    m_thread->wait();
}

void FileSaveAsDlg::on_save_progress(int iPercent) { ui->progressBar->setValue(iPercent); }

void FileSaveAsDlg::on_save_finish(bool bSuccess) {
    endThread();
    m_exported = bSuccess;
    if (bSuccess)
        accept();
    else
        reject();
}

void FileSaveAsDlg::on_pbt_cancle_clicked() {
    endThread();
    if (isFileExist(m_target))
        QFile::remove(m_target);
    reject();
}

void FileSaveAsDlg::done(int result) {
    m_closed = true;
    QDialog::done(result);
}
