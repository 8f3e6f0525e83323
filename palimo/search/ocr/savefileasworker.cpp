/*
 * Appends each page's text to m_save in page order and commits once all are written. Failures to
 * open, write or commit share one exit that discards the unnamed file.
 */
#include "search/ocr/savefileasworker.h"

#include "docora.h"
#include "foundation/files/fileoperations.h"

#include <QFile>
#include <QTimer>

#include <cerrno>

SaveFileAsWorker::SaveFileAsWorker(void* doc, const QString& targetPath, QObject* parent,
                                   const OcrLimits& limits)
    : QObject(parent), m_doc(doc), m_target(targetPath), m_limits(limits) {}

bool SaveFileAsWorker::savePage(int page) {
    bool ocrFailed = false;
    const QByteArray bytes = exportPageText(m_doc, page, m_limits, &ocrFailed).toUtf8();
    if (ocrFailed)
        emit pageNotRecognised(page);
    return m_save.write(bytes.constData(), size_t(bytes.size()));
}

void SaveFileAsWorker::process() {
    m_error.clear();
    const auto fail = [this] {
        // errno is read before abandon() and the signal, as either could overwrite it.
        m_error = saveErrorText(errno);
        m_save.abandon();
        emit finished(false);
    };
    if (m_target.isEmpty()) {
        m_error = QStringLiteral("没有选择文件名");
        emit finished(false);
        return;
    }
    if (!m_save.open(QFile::encodeName(m_target).toStdString())) {
        fail();
        return;
    }
    // A count of 0 skips the loop and commits an empty file.
    const int count = docora_9(m_doc);
    for (int i = 1; i <= count; ++i) {
        // A short write (a full disk) must not end as a successful save.
        if (!savePage(i)) {
            fail();
            return;
        }
        // Three pages report 33, 66 and 100.
        emit progress(100 * i / count);
    }
    if (!m_save.commit(true)) {
        fail();
        return;
    }
    // With this as context, the timer fires in the worker's thread and is dropped if the worker is
    // destroyed first.
    QTimer::singleShot(kFinishDelayMs, this, [this] { emit finished(true); });
}
