#include "cefschemehandler.h"

#include "cefaddress.h"
#include "qcefresourcehandler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <memory>

namespace {
// Pulls the whole body through the handler's read(); stops early at the announced length.
QByteArray readAll(QCefResourceHandler& handler, qint64 length) {
    QByteArray body;
    char chunk[64 * 1024];
    for (;;) {
        int got = 0;
        if (!handler.read(chunk, int(sizeof chunk), got) || got <= 0)
            break;
        body.append(chunk, got);
        if (length >= 0 && body.size() >= length)
            break;
    }
    return body;
}

// Chromium reads text without a declared charset as windows-1252, and Qt 5.15 takes no charset
// parameter in the reply's content type. Our built-in text is UTF-8: a byte-order mark says so.
void markUtf8(const QString& mimeType, QByteArray& body) {
    const bool text = mimeType.startsWith(QLatin1String("text/")) ||
                      mimeType == QLatin1String("application/javascript") ||
                      mimeType == QLatin1String("application/json");
    if (text && !body.startsWith("\xEF\xBB\xBF"))
        body.prepend("\xEF\xBB\xBF");
}
} // namespace

void CefSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl publicUrl = cefaddress::toPublic(job->requestUrl());
    if (!QCefResourceHandler::isSchemeRegistered(QStringLiteral("qrc")) &&
        !QCefResourceHandler::isSchemeRegistered(QStringLiteral("file"))) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    std::unique_ptr<QCefResourceHandler> handler(QCefResourceHandler::createHandler());
    bool handle = false;
    if (!handler || !handler->open(publicUrl.toString(QUrl::FullyEncoded), handle) || !handle) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QString mimeType;
    int status = 200;
    qint64 length = -1;
    handler->getResponseHeaders(mimeType, status, length);
    if (status >= 400) {
        handler->cancel();
        job->fail(status == 404 ? QWebEngineUrlRequestJob::UrlNotFound
                                : QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    QByteArray body = readAll(*handler, length);
    markUtf8(mimeType, body);
    auto* buffer = new QBuffer(job);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mimeType.isEmpty() ? QByteArrayLiteral("application/octet-stream")
                                  : mimeType.toUtf8(),
               buffer);
}
