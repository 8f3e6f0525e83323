#include "tools/convert/downloadtask.h"

#include <QFile>

DownloadTask::DownloadTask(const QString& url, const QString& rawHeaderJson,
                           const QString& targetPath, const QString& resultCallback,
                           QObject* parent)
    : QObject(parent), m_url(url), m_rawHeaderJson(rawHeaderJson), m_targetPath(targetPath),
      m_resultCallback(resultCallback) {}

QString DownloadTask::temporaryPath() const {
    return QStringLiteral("%1_%2.tmp").arg(m_targetPath, QString::number(quintptr(this)));
}

void DownloadTask::cancel() {
    m_cancelled->store(true);
    emit cancelRequested();
    // The worker may still hold the file open; it removes it again after closing it.
    QFile::remove(temporaryPath());
}
