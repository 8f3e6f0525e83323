// HttpRequest: the one HTTP client of the program.
//
// A caller makes one (usually a local object), sets headers and a body, connects to the
// response signals and calls requestToServer. With the wait flag the call runs a nested event
// loop on the calling thread until the reply ends or the time-out passes, and emits the outcome
// before it returns; without it the call returns at once and the signals follow later (the
// request is abandoned if the object is destroyed first).
//
// Outcome: exactly one of on_response (body) or on_response_error with the error object
// {"ERRORNO": QNetworkReply::NetworkError number, "ERRORMSG": its text, "RESULT": the reply body
// as UTF-8}; a time-out gives {"ERRORNO": 4, "ERRORMSG": "链接超时"} without "RESULT". HTTP error
// statuses arrive as network errors. TLS peers are verified (Qt's default configuration).
//
// An address without a host (a service whose host is not configured) is never sent: it fails
// with QNetworkReply::ProtocolUnknownError, "服务地址未设置", at once or from the event loop as
// the wait flag says.
//
// Threads: the object serves the thread it lives on; a call from another thread fails at once
// with an error object. Nothing throws; requestToServer always returns 1.
#pragma once

#include "foundation/network/requestpersoninfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Sets a raw header that goes out even when its value is empty. Qt takes a null value as "remove
// the header", and a string that was never set (a service token not made yet) converts to a
// null one: the header would then be missing where the service expects it empty.
void setRawHeaderKeepingEmpty(QNetworkRequest& request, const QByteArray& name,
                              const QByteArray& value);

class HttpRequest : public QObject {
    Q_OBJECT
public:
    enum RequestKind { Get = 1, Post = 2, Put = 3, Delete = 4, Patch = 5 };

    explicit HttpRequest(QObject* parent = nullptr);
    ~HttpRequest() override;

    // Appends a header; headers go out in the order added. "ContentType" and "content-type" set
    // the content-type field, every other name (also "Content-Type") is sent as written.
    void addHeader(const QString& name, const QString& value);
    // Replaces every header by preset 1-7 (httpheaderpresets.h); other numbers change nothing.
    void setHeaderPreset(int preset);
    QList<QPair<QString, QString>> headers() const;

    // The bytes sent with POST, PUT and PATCH.
    void setBody(const QByteArray& body);
    // Keeps the object and makes the body its compact JSON text.
    void setJsonBody(const QJsonObject& object);

    // Sends GET, POST, PUT, DELETE or PATCH (RequestKind) to the URL text (parsed leniently).
    // timeoutMs 0 waits without limit. With `chunked`, each arrival of body bytes is emitted by
    // on_response_readyRead and on_response then carries only what arrived after the last one.
    int requestToServer(const RequestPersonInfo& info, const QString& url, int kind,
                        int timeoutMs = 0, bool wait = true, bool chunked = false);

signals:
    void on_response(RequestPersonInfo info, QByteArray body);
    void on_response_error(RequestPersonInfo info, QJsonObject error);
    void on_response_progress(RequestPersonInfo info, qint64 done, qint64 total);
    void on_response_readyRead(QByteArray chunk);
    // Emitted by a caller (from code that runs during the wait) to abandon the request; it then
    // ends with error number 5 (operation cancelled).
    void stopRequest();

private:
    struct Exchange;

    QNetworkRequest buildRequest(const QString& url) const;
    QNetworkReply* send(QNetworkAccessManager* manager, const QNetworkRequest& request,
                        int kind) const;
    void watch(QNetworkReply* reply, const std::shared_ptr<Exchange>& exchange, bool chunked);
    void settle(QNetworkReply* reply, Exchange& exchange, bool timedOut);
    void deliver(const Exchange& exchange);
    void failAtOnce(const RequestPersonInfo& info, int number, const QString& message);

    QMap<int, QPair<QString, QString>> m_headers;
    QJsonObject m_jsonBody;
    QByteArray m_body;
};
