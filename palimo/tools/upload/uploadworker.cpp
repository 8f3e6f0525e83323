/*
 * Sends one file and turns whatever ends the transfer into a single finished signal. The
 * constructor copies the task's data, start() posts it, and the reply's end, error or destruction
 * leads to report(). m_reply is set only while an outcome is still awaited, so the handler that
 * clears it first settles the result.
 */
#include "tools/upload/uploadworker.h"

#include "tools/convert/rawheaders.h"
#include "tools/upload/uploadtask.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>

UploadWorker::UploadWorker(UploadTask* task, QObject* parent) : QObject(parent), m_task(task) {
    if (task) {
        m_filePath = task->filePath();
        m_url = task->url();
        m_rawHeaderJson = task->rawHeaderJson();
        m_cancelled = task->cancelledMark();
    }
}

void UploadWorker::report(bool success, const QString& text) {
    // The mark is never reset, so a worker reports once in its life.
    if (m_reported)
        return;
    m_reported = true;
    emit finished(m_task, success, text);
}

void UploadWorker::start() {
    if (!m_task) {
        report(false, QStringLiteral("Task is null"));
        return;
    }
    auto* file = new QFile(m_filePath, this);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        report(false, QStringLiteral("无法打开文件"));
        return;
    }
    QNetworkRequest request{QUrl(m_url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
    applyRawHeaders(request, m_rawHeaderJson, RawHeaderNumbers::AsObject);
    m_manager = new QNetworkAccessManager(this);
    m_reply = m_manager->post(request, file);
    // The reply reads from the file during the transfer, so the file must live as long as the
    // reply.
    file->setParent(m_reply);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &UploadWorker::onUploadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &UploadWorker::onFinished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, [this](QNetworkReply::NetworkError code) {
        if (!m_reply)
            return;
        qWarning() << "Upload error:"
                   << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code)
                   << m_reply->errorString();
        // The reply's own finished signal may still follow; onFinished then finds m_reply null and
        // returns.
        onFinished();
    });
    connect(m_reply, &QObject::destroyed, this, [this](QObject* gone) {
        // After a normal end m_reply is already null, so the reply's planned deletion is not taken
        // for a lost connection.
        if (m_reply != gone)
            return;
        qWarning() << "Reply destroyed unexpectedly!";
        m_reply = nullptr;
        report(false, QStringLiteral("网络错误: 连接意外关闭"));
    });
    // A cancel that came before the reply existed.
    if (m_cancelled->load())
        m_reply->abort();
}

void UploadWorker::cancel() {
    // The mark is set before the abort, since the abort can lead straight into onFinished, which
    // reads it to choose the text.
    if (m_cancelled)
        m_cancelled->store(true);
    if (m_reply)
        m_reply->abort();
}

void UploadWorker::onUploadProgress(qlonglong bytesSent, qlonglong bytesTotal) {
    // Multiplying first keeps the fraction: 50 of 200 bytes gives 5000 / 200 = 25, while 50 / 200
    // would give 0. A total of zero or less gives no progress.
    if (m_task && bytesTotal > 0)
        emit progress(m_task, int(bytesSent * 100 / bytesTotal));
}

void UploadWorker::onFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    bool success = false;
    QString text;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    // The cancelled mark is asked first, because an aborted reply also carries an error. Even a
    // reply that succeeded counts as cancelled once the mark is set.
    if (m_cancelled->load()) {
        text = QStringLiteral("任务已取消");
    } else if (reply->error() != QNetworkReply::NoError) {
        text = QStringLiteral("网络错误: %1").arg(reply->errorString());
    } else if (doc.isObject()) {
        const QJsonObject object = doc.object();
        const QJsonValue codeValue = object.value(QStringLiteral("code"));
        // Only a JSON number counts: the string "200" becomes -1 and so a failure.
        const int code = codeValue.isDouble() ? codeValue.toInt() : -1;
        const QString message = object.value(QStringLiteral("message")).toString();
        success = code == 200;
        if (success)
            text = message.isEmpty() ? QStringLiteral("上传成功") : message;
        else
            text = message.isEmpty() ? QStringLiteral("服务器返回错误 code=%1").arg(code) : message;
    } else {
        text = QStringLiteral("返回数据无法解析：%1").arg(QString::fromUtf8(body));
    }
    // This can run inside one of the reply's own signals, so the reply must not be deleted on the
    // spot.
    reply->deleteLater();
    m_manager->deleteLater();
    m_manager = nullptr;
    report(success, text);
}
