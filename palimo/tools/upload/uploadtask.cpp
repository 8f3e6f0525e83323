/*
 * Holds the data of one upload and carries a cancel as both a shared mark and a signal.
 */
#include "tools/upload/uploadtask.h"

#include <QUuid>

UploadTask::UploadTask(const QString& filePath, const QString& url, const QString& rawHeaderJson,
                       const QString& resultCallback, const QString& taskId, int retriesLeft,
                       QObject* parent)
    : QObject(parent), m_filePath(filePath), m_url(url), m_rawHeaderJson(rawHeaderJson),
      m_taskId(taskId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : taskId),
      m_resultCallback(resultCallback), m_retriesLeft(retriesLeft) {}

void UploadTask::cancel() {
    // The mark comes before the signal, so a worker without a reply can still find it.
    m_cancelled->store(true);
    emit cancelRequested();
}
