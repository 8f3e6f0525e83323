#include "tools/convert/downloadworker.h"

#include "tools/convert/downloadtask.h"
#include "tools/convert/rawheaders.h"

#include "foundation/files/fileoperations.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace {
// Beyond this many locked names something else is wrong; the last candidate is tried anyway.
constexpr int kMaxCandidates = 10000;
} // namespace

DownloadWorker::DownloadWorker(const DownloadTask* task, QObject* parent)
    : QObject(parent), m_url(task->url()), m_rawHeaderJson(task->rawHeaderJson()),
      m_targetPath(task->targetPath()), m_cancelled(task->cancelledMark()) {
    m_tempFile.setFileName(task->temporaryPath());
}

QString DownloadWorker::uniqueTargetPath(const QString& targetPath) {
    const QFileInfo target(targetPath);
    QString candidate = targetPath;
    for (int counter = 1; counter <= kMaxCandidates; ++counter) {
        // A link is left for the move, which replaces it in one step without following it.
        if (!QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
            return candidate;
        if (QFile::remove(candidate))
            return candidate;
        candidate = QStringLiteral("%1/%2_%3.%4")
                        .arg(target.absolutePath(), target.completeBaseName(),
                             QString::number(counter), target.suffix());
    }
    return candidate;
}

void DownloadWorker::start() {
    QFile::remove(m_tempFile.fileName());
    // Created new, never opened through a link someone put at the name since.
    if (!m_tempFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        emit finished(false, QStringLiteral("无法创建临时文件"), QString());
        return;
    }
    m_manager = new QNetworkAccessManager(this);
    QNetworkRequest request(QUrl(m_url, QUrl::TolerantMode));
    applyRawHeaders(request, m_rawHeaderJson, RawHeaderNumbers::AsText);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this,
            [this] { m_tempFile.write(m_reply->readAll()); });
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadWorker::progress);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadWorker::onFinished);
    // A cancel that came before the reply existed.
    if (m_cancelled->load())
        m_reply->abort();
}

void DownloadWorker::abort() {
    if (m_reply)
        m_reply->abort();
}

void DownloadWorker::onFinished() {
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (reply->error() == QNetworkReply::NoError)
        m_tempFile.write(reply->readAll());
    const bool written = m_tempFile.error() == QFileDevice::NoError;
    m_tempFile.close();
    bool success = false;
    QString error;
    QString finalPath;
    if (m_cancelled->load()) {
        error = QStringLiteral("任务已取消");
    } else if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString();
    } else if (!written) {
        error = QStringLiteral("写入文件失败");
    } else {
        finalPath = uniqueTargetPath(m_targetPath);
        // A link planted at the name since is replaced, never followed.
        if (moveFileNoFollow(m_tempFile.fileName(), finalPath)) {
            success = true;
        } else {
            error = QStringLiteral("重命名文件失败");
            finalPath.clear();
        }
    }
    if (!success)
        m_tempFile.remove();
    reply->deleteLater();
    emit finished(success, error, finalPath);
}
