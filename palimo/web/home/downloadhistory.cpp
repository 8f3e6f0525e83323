// The download history of the "#/download" page. No service request is specified for it, so
// the page reads one configured address; the token goes only to a trusted service host.
#include "web/home/mydownloadform.h"

#include "foundation/files/jsontext.h"
#include "foundation/network/httprequest.h"
#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"
#include "web/showurlform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Upper limit in milliseconds passed with the request.
constexpr int kHistoryWaitMs = 5000;

// Only the two texts a row shows, so nothing else of the reply reaches the page.
QString historyAnswer(const QByteArray& body) {
    // A body that is not JSON, or has no "list" array, turns into an empty array here, so failures
    // can pass an empty QByteArray and get {"list":[]}. An entry that is not an object still
    // yields a row, with both texts empty.
    QJsonArray rows;
    const QJsonArray list = QJsonDocument::fromJson(body).object().value("list").toArray();
    for (const QJsonValue& value : list) {
        const QJsonObject row = value.toObject();
        rows.append(QJsonObject{{"title", row.value("title").toString()},
                                {"date", row.value("date").toString()}});
    }
    return getCompactStringFromJsonObject(QJsonObject{{"list", rows}});
}

} // namespace

QString MyDownloadForm::historyUrl() {
    return serviceSetting(QStringLiteral("downloadHistoryUrl"));
}

void MyDownloadForm::answerDownloadHistory(const QString& period, const QString& callbackName) {
    // The reply may come after the page host is gone; the QPointer is then null and the answer is
    // dropped.
    QPointer<ShowUrlForm> page = m_showUrlForm;
    const auto answer = [page, callbackName](const QString& text) {
        if (page)
            emit page->sigSendMessageToJS(callbackName, text);
    };
    QUrl url(historyUrl());
    // Without a usable web address the callback is still answered, at once and without a request.
    if (!url.isValid() || url.isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        answer(historyAnswer(QByteArray()));
        return;
    }
    // Starting from the address's own query keeps its parameters: "?a=1" becomes
    // "?a=1&period=month".
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("period"), period);
    url.setQuery(query);
    auto* request = new HttpRequest(this);
    // When either condition fails the request still goes out, only without the token.
    if (isTrustedServiceUrl(url) && !g_strCloudAuth.isEmpty())
        request->addHeader(QStringLiteral("CloudAuth"), g_strCloudAuth);
    // The form is the context object, so no handler runs after its destruction. The request is
    // deleted later because it is still emitting this signal.
    connect(request, &HttpRequest::on_response, this,
            [request, answer](RequestPersonInfo, QByteArray body) {
                answer(historyAnswer(body));
                request->deleteLater();
            });
    connect(request, &HttpRequest::on_response_error, this,
            [request, answer](RequestPersonInfo, QJsonObject) {
                answer(historyAnswer(QByteArray()));
                request->deleteLater();
            });
    request->requestToServer(RequestPersonInfo(), url.toString(), HttpRequest::Get, kHistoryWaitMs,
                             false);
}
