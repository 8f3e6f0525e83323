// MdiChild's described requests: the AI page describes an HTTP request in JSON, the window
// completes it with the service tokens, sends it and answers the page.
#include "document/mdichild.h"

#include "foundation/files/jsontext.h"
#include "foundation/network/httprequest.h"
#include "foundation/process/common.h"
#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QJsonValue>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace {

constexpr int kDefaultTimeoutMs = 5000;

// Tokens go only to the maker's own hosts, and only for a page that came from one.
bool mayReach(const QString& url, const ShowUrlForm* pane) {
    // The page that counts is the one the view shows at the moment of the request, not the address
    // the pane was opened with. The order of the tests matters: the pane and its view are checked
    // for null before the view's address is read, so a missing pane or view refuses the request.
    const QUrl target(url);
    const bool web = target.scheme() == QLatin1String("https") ||
                     target.scheme() == QLatin1String("http");
    return web && isTrustedServiceUrl(target) && pane && pane->view() &&
           isTrustedServiceUrl(QUrl(pane->view()->url()));
}

// The description's headers by their final names; on failure error names the first fault.
QJsonObject collectHeaders(const QJsonObject& given, QString& error) {
    QJsonObject headers;
    // A QJsonObject is walked in key order, so the first fault is the first by name, not by place
    // in the page's text. After a break the headers gathered so far are returned, and the caller
    // drops them because error has changed.
    for (auto it = given.begin(); it != given.end(); ++it) {
        const QString name = it.key();
        const QJsonValue value = it.value();
        // An empty string is how the page asks for a token to be filled in. {"cloudAuth": ""} goes
        // out with g_strCloudAuth, while {"cloudAuth": "x"} reaches the last branch and goes out
        // as "x".
        const bool placeholder = value.isString() && value.toString().isEmpty();
        if (placeholder && name.compare(QLatin1String("cloudAuth"), Qt::CaseInsensitive) == 0) {
            if (g_strCloudAuth.isEmpty()) {
                error = QStringLiteral("requestToServer::g_strCloudAuth is empty!");
                break;
            }
            headers.insert(name, g_strCloudAuth);
        } else if (placeholder &&
                   name.compare(QLatin1String("usertoken"), Qt::CaseInsensitive) == 0) {
            if (g_loginInfo.zektoken.isEmpty()) {
                error = QStringLiteral("requestToServer::g_loginInfo.m_zekToken is empty!");
                break;
            }
            // The page's name for this header is replaced, whereas the header above keeps the
            // page's own spelling.
            headers.insert(QStringLiteral("zektoken"), g_loginInfo.zektoken);
        } else if (!value.isString()) {
            // Numbers, booleans, null and nested values end here: {"n": 5} fails the request,
            // {"n": "5"} passes.
            error = QStringLiteral("Header %1's value parsed error!").arg(name);
            break;
        } else {
            headers.insert(name, value.toString());
        }
    }
    return headers;
}

} // namespace

// The checks run in the order type, url, headers, address. Each later one runs only while error
// still equals succeed, so the page is told the first fault alone, with code 400, and no request
// is created. Any new check must keep that condition or it would overwrite an earlier message.
void MdiChild::requestToServerRaw(QString jsonRequest, QString callbackName) {
    const QString succeed = QStringLiteral("Succeed");
    QString error = succeed;
    const QJsonObject description = getJsonObjectFromString(jsonRequest);

    // Holds for "get" and for any string the comparisons below don't know.
    int kind = HttpRequest::Get;
    const QJsonValue type = description.value(QLatin1String("type"));
    if (!type.isString()) {
        error = QStringLiteral("requestToServer::Type is not defined or parsed error!");
    } else {
        const QString method = type.toString().toLower();
        if (method == QLatin1String("post"))
            kind = HttpRequest::Post;
        else if (method == QLatin1String("put"))
            kind = HttpRequest::Put;
    }
    QString url;
    if (error == succeed) {
        const QJsonValue urlValue = description.value(QLatin1String("url"));
        if (urlValue.isString())
            url = urlValue.toString();
        else
            error = QStringLiteral("requestToServer::Url is not defined or parsed error!");
    }
    QJsonObject headers;
    // Missing headers, or headers that are not an object, count as none and are no fault.
    const QJsonObject given = description.value(QLatin1String("headers")).toObject();
    if (error == succeed && !given.isEmpty())
        headers = collectHeaders(given, error);
    // The default also applies when the timeout is not a whole number, such as "3000" in quotes.
    const int timeoutMs = description.value(QLatin1String("timeout")).toInt(kDefaultTimeoutMs);
    const bool streaming = description.value(QLatin1String("isReadyRead")).toBool(false);
    const QJsonValue data = description.value(QLatin1String("data"));
    const QByteArray body =
        kind == HttpRequest::Post && data.isString() ? data.toString().toUtf8() : QByteArray();
    // This has to stay ahead of the request's creation, as the headers may already hold tokens by
    // now. An empty url has no scheme and is refused here.
    if (error == succeed && !mayReach(url, m_aiAssistantView))
        error = QStringLiteral("requestToServer::Url is not a trusted address!");

    if (error != succeed) {
        sendToAIPage(callbackName, {{"ZekParseJsonErrorResponse", error}, {"code", 400}});
        return;
    }

    // The wait below runs the event loop: the window may close meanwhile, and it takes the
    // request with it. Both are reached only through guards from here on.
    QPointer<MdiChild> self(this);
    auto* request = new HttpRequest(this);
    request->setProperty("url", url);
    QPointer<HttpRequest> guard(request);
    // Shared by the two ending handlers, so that whichever runs can cut the stop connection made
    // on the next line.
    auto listening = std::make_shared<QMetaObject::Connection>();
    *listening = connect(this, &MdiChild::stopRequestRaw, request, [request, url](QString stopped) {
        // The stop signal reaches each request this window has running, and the address picks the
        // ones meant. It is compared as the exact text the page gave, so two requests to one
        // address stop together.
        if (stopped == url)
            emit request->stopRequest();
        qCInfo(commonLogCategory) << "httpRequest ends;";
    });
    // The size is in UTF-8 bytes, not characters: a chunk holding just "中" reports 3.
    connect(request, &HttpRequest::on_response_readyRead, request,
            [self, callbackName](QByteArray chunk) {
                if (self)
                    self->sendToAIPage(callbackName, {{"data", QString::fromUtf8(chunk)},
                                                      {"size", chunk.size()},
                                                      {"status", true}});
            },
            Qt::DirectConnection);
    // In streaming mode the chunks have already carried the data, so the whole reply is not sent a
    // second time.
    connect(request, &HttpRequest::on_response, request,
            [self, callbackName, url, streaming, listening](RequestPersonInfo, QByteArray reply) {
                QObject::disconnect(*listening);
                if (!streaming && self)
                    self->sendToAIPage(callbackName,
                                       {{"url", url}, {"data", QString::fromUtf8(reply)}});
            },
            Qt::DirectConnection);
    // Unlike the reply, a failure is passed on in streaming mode too. The address is added so the
    // page can tell which request failed.
    connect(request, &HttpRequest::on_response_error, request,
            [self, callbackName, url, listening](RequestPersonInfo, QJsonObject failure) {
                QObject::disconnect(*listening);
                failure.insert(QStringLiteral("url"), url);
                if (self)
                    self->sendToAIPage(callbackName, failure);
            },
            Qt::DirectConnection);
    for (auto it = headers.begin(); it != headers.end(); ++it)
        request->addHeader(it.key(), it.value().toString());
    request->setBody(body);
    // The handlers must be connected before this call, because the outcome arrives while it is
    // still waiting.
    request->requestToServer(RequestPersonInfo(), url, kind, timeoutMs, true, streaming);
    // Ended (answered, failed, timed out or stopped): released whatever the outcome.
    if (guard)
        guard->deleteLater();
}
