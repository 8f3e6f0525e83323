// OperatorHWCloud: construction, the request machinery and the dispatch of replies.
#include "accounts/operatorhwcloud.h"

#include "accounts/hwcloudstate.h"
#include "foundation/network/httprequest.h"
#include "foundation/services/clouddrivetables.h"
#include "foundation/services/servicehosts.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QSettings>

namespace {
// Sends the cloud drive's HTTP requests and turns their outcomes into signals. Operations pass
// sendRequest a RequestPersonInfo whose type picks the headers here and, when the reply comes, the
// branch in on_response or on_response_error. Its tags travel with the request and return in the
// signals, so callers can match an answer to their call. Each request waits inside sendRequest, so
// the slots have run before it returns. The access token is shared through HWCloudState, while the
// MIME table, the time limit and the last sync time belong to the instance.
constexpr char kFormContentType[] = "application/x-www-form-urlencoded";
// The boundary must match the delimiter lines of the multipart body exactly, or the server cannot
// split the metadata from the content.
constexpr char kMultipartContentType[] =
    "multipart/related;boundary=OP8XTaXZ0UZs-Sjlefcj2OWskqXWwVQO";

QJsonObject objectOf(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // An array or broken JSON becomes an empty object, so reply handlers see missing keys and need
    // no parse check.
    return document.isObject() ? document.object() : QJsonObject();
}

// The headers of one request by its kind and method, in the order they go out.
void applyHeaders(HttpRequest& request, int kind, int method, const QString& mimeType) {
    using K = OperatorHWCloud::RequestKind;
    // These two carry their fields as a form body and set no header preset.
    if (kind == K::KindUserId || kind == K::KindRevoke) {
        request.addHeader(QStringLiteral("Content-Type"), QString::fromLatin1(kFormContentType));
    } else if ((kind == K::KindUpload && method == HttpRequest::Post) ||
               (kind == K::KindUpdateContent && method == HttpRequest::Put)) {
        // The method is tested together with the kind; an upload or content update sent with
        // another method falls through to the default preset.
        request.setHeaderPreset(5);
        request.addHeader(QStringLiteral("Content-Type"),
                          QString::fromLatin1(kMultipartContentType));
    } else if (kind == K::KindDownload) {
        request.setHeaderPreset(6);
        request.addHeader(QStringLiteral("Content-type"), mimeType);
    } else if (kind == K::KindRename && method == HttpRequest::Patch) {
        request.setHeaderPreset(7);
        // Names the real method for servers or proxies that do not take PATCH directly.
        request.addHeader(QStringLiteral("X-HTTP-Method-Override"), QStringLiteral("PATCH"));
    } else {
        request.setHeaderPreset(4);
    }
}
} // namespace

OperatorHWCloud::OperatorHWCloud(QObject* parent) : QObject(parent) {
    // The list alternates suffix and MIME type. The bound i + 1 drops an unpaired last entry: with
    // five entries, only the pairs at 0 and 2 are read. A repeated suffix keeps its last type.
    for (int i = 0; i + 1 < g_cloudMimeTypes.size(); i += 2)
        m_mimeTypes.insert(g_cloudMimeTypes.at(i).toLower(), g_cloudMimeTypes.at(i + 1));
    QSettings store(QStringLiteral("Update"), QStringLiteral("HWCloud"));
    // Without a stored time the old default makes the last sync look long past. A stored text in
    // another format gives an invalid QDateTime.
    m_lastSync = QDateTime::fromString(
        store.value(QStringLiteral("lastUpdate"), QStringLiteral("1990-01-01 00:00:00")).toString(),
        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

OperatorHWCloud::OperatorHWCloud(const QString&, const QString&, const QString& localRoot,
                                 const QString& systemDbPath, QObject* parent)
    : OperatorHWCloud(parent) {
    // The paths are process-wide, so this call changes them for instances that already exist too.
    setLocalPaths(localRoot, systemDbPath);
}

OperatorHWCloud::~OperatorHWCloud() = default;

QString OperatorHWCloud::mimeTypeForSuffix(const QString& suffix) const {
    // The keys were lowered on loading, so the suffix has to be lowered as well to match.
    return m_mimeTypes.value(suffix.toLower());
}

bool OperatorHWCloud::hasAccessToken() {
    // Tests only that a token is present; one that has expired still gives true.
    return !HWCloudState::accessToken().isEmpty();
}

QString OperatorHWCloud::driveUrl(const char* hostKey, const QString& path) {
    return serviceUrl(QString::fromLatin1(hostKey), path);
}

void OperatorHWCloud::sendRequest(const QString& url, const RequestPersonInfo& info, int method,
                                  const QByteArray& body) {
    if (url.isEmpty()) {
        // An unset host: fail as an unreachable service would, without sending anything.
        on_response_error(info, QJsonObject{{"ERRORNO", int(QNetworkReply::HostNotFoundError)},
                                            {"ERRORMSG", QStringLiteral("service host not set")}});
        return;
    }
    // A stack object is enough because the request below waits. Sending without waiting would
    // destroy it before its reply.
    HttpRequest request;
    // tag1 is read as the MIME type only for downloads; other kinds use it for their own data,
    // such as the file id of a rename.
    applyHeaders(request, info.type, method, info.tag1);
    // The user-id request carries the token in its body instead. Revoke shares the form headers
    // but still gets the Bearer header.
    if (info.type != KindUserId)
        request.addHeader(QStringLiteral("Authorization"),
                          QStringLiteral("Bearer ") + HWCloudState::accessToken());
    connect(&request, &HttpRequest::on_response, this, &OperatorHWCloud::on_response);
    connect(&request, &HttpRequest::on_response_error, this, &OperatorHWCloud::on_response_error);
    connect(&request, &HttpRequest::on_response_progress, this,
            &OperatorHWCloud::on_response_progress);
    request.setBody(body);
    request.requestToServer(info, url, method, m_requestTimeoutMs, true, false);
}

void OperatorHWCloud::sendJsonRequest(const QString& url, const RequestPersonInfo& info,
                                      int method, const QJsonObject& body) {
    sendRequest(url, info, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void OperatorHWCloud::on_response(RequestPersonInfo rInfo, QByteArray bytArrayDatassss) {
    const QJsonObject reply =
        rInfo.type == KindDelete || rInfo.type == KindDownload ? QJsonObject()
                                                               : objectOf(bytArrayDatassss);
    switch (rInfo.type) {
    case KindUserInfo: onUserInfoReply(rInfo, reply); break;
    case KindUserId: doWithGetUserIDFromHWCloudResult(reply); break;
    case KindRevoke: doWithDisableTockenResult(rInfo.tag4); break;
    case KindAppFolderCheck: onAppFolderCheckReply(reply); break;
    case KindAppFolderCreate: onAppFolderCreateReply(reply); break;
    case KindUpload: emit uploadFileToHWCloudResult(1, reply, rInfo.tag4); break;
    case KindDelete: onDeleteReply(rInfo); break;
    case KindDownload: onDownloadReply(rInfo, bytArrayDatassss); break;
    case KindUpdateContent: emit udpateFileToHWCloudResult(1, reply, rInfo.tag4); break;
    case KindSearch: emit searchFilesInHWCloudResult(1, reply, rInfo.tag4); break;
    case KindCreateFolder: emit createDirToHWCloudResult(1, reply); break;
    case KindRename:
        // For a rename, tag1 is the file id, tag3 the new name, tag4 the caller's text and tag2
        // the module name. The failure branch must use the same order.
        emit udpateFileInfoToHWCloudResult(1, true, rInfo.tag1, rInfo.tag3, rInfo.tag4,
                                           rInfo.tag2);
        break;
    case KindFolderCheck: onFolderCheckReply(rInfo, reply); break;
    default: break;
    }
}

// The error object is dropped, so listeners learn from the flag 0 that a request failed but not
// why.
void OperatorHWCloud::on_response_error(RequestPersonInfo rInfo, QJsonObject) {
    switch (rInfo.type) {
    case KindUserInfo: emit getUserInfoFromHWCloudResult(0, QJsonObject(), rInfo.tag4); break;
    case KindAppFolderCheck: emit checkMainFolderInHWCloudResult(0, false); break;
    case KindAppFolderCreate: emit createMainFolderInHWCloudResult(0, false); break;
    case KindUpload: emit uploadFileToHWCloudResult(0, QJsonObject(), rInfo.tag4); break;
    case KindDelete: emit deleteFileFromHWCloudResult(0, false, rInfo.tag4); break;
    case KindDownload: emit downloadFileInHWCloudResult(0, false); break;
    case KindUpdateContent: emit udpateFileToHWCloudResult(0, QJsonObject(), rInfo.tag4); break;
    case KindSearch: emit searchFilesInHWCloudResult(0, QJsonObject(), rInfo.tag4); break;
    case KindCreateFolder: emit createDirToHWCloudResult(0, QJsonObject()); break;
    case KindRename:
        // The page reads the flag as "answered"; a failed rename still counts as one.
        emit udpateFileInfoToHWCloudResult(1, false, rInfo.tag1, rInfo.tag3, rInfo.tag4,
                                           rInfo.tag2);
        break;
    case KindFolderCheck:
        // tag3 is the folder id, tag4 the caller's text and tag2 the addition, so the listener can
        // tell which folder went unchecked.
        emit checkFolderInHWCloudResult(0, false, rInfo.tag3, rInfo.tag4, rInfo.tag2);
        break;
    case KindRevoke: emit disableTockenResult(0, false, rInfo.tag4); break;
    default: break;
    }
}

void OperatorHWCloud::on_response_progress(RequestPersonInfo rInfo, qint64 iHaveFinish,
                                           qint64 iTotal) {
    // Only new uploads report progress; content updates do not. The upload cap of 20971520 bytes
    // keeps both counts far below the int limit of 2147483647, so the casts lose nothing.
    if (rInfo.type == KindUpload)
        emit uploadFileToHWCloudProgress(1, int(iHaveFinish), int(iTotal), rInfo.tag4);
}
