/*
 * Posts a file through Qt's network manager, reading it from the open QFile. Ownership forms a
 * chain: the file belongs to the multipart body and the body to the reply, so deleteLater() on the
 * reply in the finished handler frees all three.
 */
#include "crashreportsender.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

CrashReportSender::CrashReportSender(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

bool CrashReportSender::send(const QUrl& url, const QString& fieldName, const QString& filePath,
                             Done done, int timeoutMs) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "https" && scheme != "http"))
        return false;
    auto* file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return false;
    }
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // setBodyDevice() takes no ownership, and the file must stay open until the upload ends, so it
    // lives as long as the body.
    file->setParent(multi);
    QHttpPart part;
    // The file name is ours (the dump id); quotes cannot occur in it, but keep it clean anyway.
    QString name = QFileInfo(filePath).fileName();
    name.remove('"').remove('\r').remove('\n');
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(fieldName, name));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    part.setBodyDevice(file);
    multi->append(part);

    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = m_manager->post(request, multi);
    multi->setParent(reply);
    // With this as context, the handler is dropped when the sender is destroyed. A time-out or
    // refused connection also arrives here, as a reply error, and gives ok = false.
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        if (done)
            done(ok, body);
    });
    return true;
}
