#include "search/ocr/savefileasworker.h"

#include "docora.h"

#include <QTimer>

SaveFileAsWorker::SaveFileAsWorker(void* doc, const QString& targetPath, QObject* parent,
                                   const OcrLimits& limits)
    : QObject(parent), m_doc(doc), m_target(targetPath), m_limits(limits) {}

bool SaveFileAsWorker::savePage(int page) {
    bool ocrFailed = false;
    const QByteArray bytes = exportPageText(m_doc, page, m_limits, &ocrFailed).toUtf8();
    if (ocrFailed)
        emit pageNotRecognised(page);
    return m_file.write(bytes) == bytes.size();
}

void SaveFileAsWorker::process() {
    if ((QFile::exists(m_target) && !QFile::remove(m_target)) || m_target.isEmpty()) {
        emit finished(false);
        return;
    }
    m_file.setFileName(m_target);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        emit finished(false);
        return;
    }
    const int count = docora_9(m_doc);
    for (int i = 1; i <= count; ++i) {
        if (!savePage(i) || !m_file.flush()) {
            // A short write (a full disk) must not end as a successful save.
            m_file.close();
            m_file.remove();
            emit finished(false);
            return;
        }
        emit progress(100 * i / count);
    }
    m_file.close();
    QTimer::singleShot(kFinishDelayMs, this, [this] { emit finished(true); });
}
