/*
 * Wraps HttpRequest in calls that wait and hand back a plain result. Each call that needs a
 * configured address checks it first, sets up its request and passes it to runRequest, which turns
 * the two response signals into a bool plus an optional body or error object. The one value shared
 * between calls is the probe time-out, which is atomic.
 */
#include "foundation/network/networkcalls.h"

#include "foundation/network/httprequest.h"
#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"
#include "foundation/services/webpageurls.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkConfigurationManager>
#include <QNetworkReply>

#include <atomic>

namespace {

constexpr int kProbeTimeoutMs = 1500;
constexpr int kFetchTimeoutMs = 5000;

// Read by the network watch's thread too.
std::atomic<int> g_probeTimeoutMs{kProbeTimeoutMs};

// Runs one waiting request; the outcome lands in body or error.
bool runRequest(HttpRequest& request, const QString& url, int kind, int timeoutMs, QByteArray* body,
                QJsonObject* error = nullptr) {
    bool ok = false;
    // Both handlers capture locals by reference, and ok is read as soon as requestToServer
    // returns. They must therefore be connected before the request starts and run before it
    // returns; a later call would write into a dead stack frame. If neither signal arrives, ok
    // stays false and body and error stay untouched.
    QObject::connect(&request, &HttpRequest::on_response,
                     [&](const RequestPersonInfo&, const QByteArray& bytes) {
                         ok = true;
                         if (body)
                             *body = bytes;
                     });
    QObject::connect(&request, &HttpRequest::on_response_error,
                     [&](const RequestPersonInfo&, const QJsonObject& object) {
                         if (error)
                             *error = object;
                     });
    request.requestToServer(RequestPersonInfo(), url, kind, timeoutMs, true, false);
    return ok;
}

// True only for a known configuration that is not active; with no valid default the probe itself
// decides. The state is compared with the whole Active mask because the states share bits: a
// merely Discovered configuration also has some of the Active bits, so a non-zero test would take
// it for active.
bool defaultConfigurationInactive() {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QNetworkConfigurationManager manager;
    const QNetworkConfiguration configuration = manager.defaultConfiguration();
    return configuration.isValid() &&
           (configuration.state() & QNetworkConfiguration::Active) != QNetworkConfiguration::Active;
    QT_WARNING_POP
}

} // namespace

bool isNetworkOnline() {
    if (defaultConfigurationInactive())
        return false;
    const QString site = serviceBaseUrl(QString::fromLatin1(ServiceHost::ProbeSite));
    if (site.isEmpty())
        return false;
    HttpRequest request;
    // The body is dropped, since an answer without error is all the probe needs. The time-out is
    // loaded on each call, so a new value applies from the next probe.
    return runRequest(request, site + QLatin1Char('/'), HttpRequest::Get, g_probeTimeoutMs.load(),
                      nullptr);
}

void setNetworkProbeTimeout(int ms) {
    g_probeTimeoutMs.store(ms > 0 ? ms : kProbeTimeoutMs);
}

bool postEmbeddingPoint(const QString& pointType, const QString& fileType, QByteArray& reply) {
    const QString url = serviceUrl(QString::fromLatin1(ServiceHost::AppService),
                                   QStringLiteral("/vozod/embeddingpoint/collect"));
    if (url.isEmpty())
        return false;
    HttpRequest request;
    request.addHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    request.addHeader(QStringLiteral("CloudAuth"), g_strCloudAuth);
    QJsonObject body;
    body.insert(QStringLiteral("pointtype"), pointType);
    body.insert(QStringLiteral("filetype"), fileType);
    body.insert(QStringLiteral("version"), QString::fromLatin1(kProgramVersion));
    request.setJsonBody(body);
    // reply is written only when the request succeeds; after a failure it keeps what the caller
    // had in it.
    return runRequest(request, url, HttpRequest::Post, kFetchTimeoutMs, &reply);
}

bool postDocumentReadEvent(const QString& documentPath) {
    // Only the part after the last dot counts: "Report.Final.PDF" gives "pdf". The path itself is
    // not sent.
    const QString suffix = QFileInfo(documentPath).suffix().toLower();
    if (suffix.isEmpty())
        return false;
    QByteArray unused;
    return postEmbeddingPoint(QStringLiteral("read"), suffix, unused);
}

QString loadXmlFromUrl(const QString& url) {
    HttpRequest request;
    QByteArray body;
    QJsonObject error;
    if (runRequest(request, url, HttpRequest::Get, kFetchTimeoutMs, &body, &error))
        return QString::fromUtf8(body);
    const int number = error.value(QStringLiteral("ERRORNO")).toInt();
    // valueToKey returns null for a number that is not an enumerator, and the log line then says
    // "time-out".
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(number);
    qDebug() << "reply->error() " << url << " error:" << (name ? name : "time-out");
    return QString();
}
