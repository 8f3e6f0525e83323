// OperatorHWCloud: the drive operations on files and folders and the handling of their replies.
#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"

#include "foundation/files/fileoperations.h"
#include "foundation/data/dbmana.h"
#include "foundation/network/httprequest.h"
#include "foundation/services/servicehosts.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace {
// checkAndCreateMainFolderInHWCloud passes this name and createDirToHWCloud compares against it,
// so one constant has to serve both, or the app folder would be created as an ordinary one.
constexpr char kAppFolderName[] = "zekCloudFiles";
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// Nothing is put between path and tail, so the tail must bring its own separator, such as the "?"
// before a query.
QString filesUrl(const QString& path, const QString& tail) {
    return OperatorHWCloud::driveUrl(ServiceHost::DriveHost, path + tail);
}

// Text from the drive or a page as one part of an address: a "/", "?", "#" or "&" in it stays
// part of the id or name instead of steering the request elsewhere.
QString encoded(const QString& text) {
    // Percent-encoding works on the UTF-8 bytes and yields plain ASCII, so fromLatin1 loses
    // nothing. A name "a/b" becomes "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// What tag1 to tag3 hold depends on the kind, so a sender and its reply handler must agree on the
// slots. Where tag4 is filled, it is the caller's attach, which the handler passes on in its
// result signal.
RequestPersonInfo record(int kind, const QString& first = QString(),
                         const QString& second = QString(), const QString& third = QString(),
                         const QString& fourth = QString()) {
    RequestPersonInfo info;
    info.type = kind;
    info.tag1 = first;
    info.tag2 = second;
    info.tag3 = third;
    info.tag4 = fourth;
    return info;
}

// A quota figure as the drive gives it (text or number), in GiB.
double gibibytes(const QJsonValue& value) {
    // Going through text lets one expression read both forms: "5368709120" as text or as a number
    // gives 5. A missing or unreadable figure gives 0.
    return value.toVariant().toString().toDouble() / kGiB;
}
} // namespace

void OperatorHWCloud::getUserInfoFromHWCloud(const QString& attach) {
    sendRequest(filesUrl(m_endpoints.aboutPath, "?" + m_endpoints.aboutQuery),
                record(KindUserInfo, {}, {}, {}, attach), HttpRequest::Get);
}

void OperatorHWCloud::onUserInfoReply(const RequestPersonInfo& info, const QJsonObject& reply) {
    // An empty object counts as a failure. The attach is still returned, so the caller can match
    // the answer to its question.
    if (reply.isEmpty()) {
        emit getUserInfoFromHWCloudResult(1, QJsonObject{{"result", false}}, info.tag4);
        return;
    }
    QJsonObject data;
    const QJsonObject user = reply.value("user").toObject();
    QJsonObject person;
    if (!user.isEmpty()) {
        person.insert("id", user.value("userAccount"));
        person.insert("name", user.value("displayName"));
        person.insert("headImg", user.value("profilePhotoLink"));
    }
    // An empty person object is sent when the reply has no user, whereas the two quota keys below
    // are left out when there is no storageQuota.
    data.insert("person", person);
    const QJsonObject quota = reply.value("storageQuota").toObject();
    if (!quota.isEmpty()) {
        double capacity = gibibytes(quota.value("userCapacity"));
        // An unlimited plan reports an absurd capacity; the page shows a small fixed figure.
        if (capacity > 10000000.0)
            capacity = 5;
        data.insert("cloudMemoryAll", capacity);
        // The cap uses the capacity after the replacement above, so usage can't exceed the figure
        // shown: an unlimited plan with 12 GiB used reports 5 of 5.
        data.insert("cloudMemory", qMin(capacity, gibibytes(quota.value("usedSpace"))));
    }
    emit getUserInfoFromHWCloudResult(1, QJsonObject{{"result", true}, {"data", data}}, info.tag4);
}

void OperatorHWCloud::searchFilesInHWCloud(const QString& fileName, const QString& container,
                                           const QString& attach) {
    // Both values go in through one two-argument arg call. With chained calls, an encoded "/" in
    // the first value, "%2F", would be read as the place marker %2 and overwritten by the file
    // name.
    const QString query = m_endpoints.searchQuery.arg(
        container.isEmpty() ? QStringLiteral("drive") : encoded(container), encoded(fileName));
    sendRequest(filesUrl(m_endpoints.filesPath, "?" + query),
                record(KindSearch, container, {}, {}, attach), HttpRequest::Get);
}

// Turns the signal-based search into a plain call by listening for its result while the request
// runs. The return value tells whether a result with a nonzero net arrived, so an unanswered
// search can be told from an empty list.
bool OperatorHWCloud::searchFiles(const QString& fileName, const QString& container,
                                  QJsonArray& files) {
    bool answered = false;
    files = QJsonArray();
    // The request answers before it returns.
    const auto c = connect(this, &OperatorHWCloud::searchFilesInHWCloudResult,
                           [&](int net, const QJsonObject& js, const QString&) {
                               answered = net != 0;
                               files = js.value(QLatin1String("files")).toArray();
                           });
    searchFilesInHWCloud(fileName, container, QString());
    // The lambda holds references to locals of this call, so it must be disconnected before they
    // go out of scope; a later search result would otherwise write to dead stack memory.
    disconnect(c);
    return answered;
}

// Compares ids because a search by name can return other files. An unanswered search also gives
// false; call searchFiles where that difference matters.
bool OperatorHWCloud::searchFindsFile(const QString& fileName, const QString& fileId) {
    QJsonArray files;
    searchFiles(fileName, QString(), files);
    for (const QJsonValue& file : files)
        if (file.toObject().value(QLatin1String("id")).toString() == fileId)
            return true;
    return false;
}

void OperatorHWCloud::checkFolderInHWCloud(const QString& folderId, const QString& folderName,
                                           const QString& attach, const QString& addition) {
    // The drive is asked by name but the reply is checked by id, so the id travels along in tag3.
    sendRequest(
        filesUrl(m_endpoints.filesPath, "?" + m_endpoints.folderCheckQuery.arg(encoded(folderName))),
        record(KindFolderCheck, {}, addition, folderId, attach), HttpRequest::Get);
}

void OperatorHWCloud::onFolderCheckReply(const RequestPersonInfo& info, const QJsonObject& reply) {
    bool exists = false;
    for (const QJsonValue& file : reply.value("files").toArray()) {
        if (file.toObject().value("id").toString() == info.tag3) {
            exists = true;
            break;
        }
    }
    emit checkFolderInHWCloudResult(1, exists, info.tag3, info.tag4, info.tag2);
}

void OperatorHWCloud::checkMainFolderInHWCloud() {
    if (!HWCloudState::rootFolderId().isEmpty()) {
        // The 0 says that no request went out, and the false beside it is no answer about the app
        // folder. checkAndCreateMainFolderInHWCloud therefore reads the id from HWCloudState
        // instead of this flag.
        emit checkMainFolderInHWCloudResult(0, false);
        return;
    }
    sendRequest(filesUrl(m_endpoints.filesPath, "?" + m_endpoints.appFolderQuery),
                record(KindAppFolderCheck), HttpRequest::Get);
}

void OperatorHWCloud::onAppFolderCheckReply(const QJsonObject& reply) {
    const QJsonArray files = reply.value("files").toArray();
    if (!files.isEmpty()) {
        const QJsonObject first = files.first().toObject();
        HWCloudState::setAppFolderId(first.value("id").toString());
        // The root id is learned from the app folder's first parent. A missing parentFolder ends
        // up as an empty string, and a root id stored earlier then stays.
        const QString root = first.value("parentFolder").toArray().first().toString();
        if (!root.isEmpty())
            HWCloudState::setRootFolderId(root);
    }
    // Judged by the shared state, not by this reply alone: an app folder id stored earlier still
    // reports true when the reply lists no files.
    emit checkMainFolderInHWCloudResult(1, !HWCloudState::appFolderId().isEmpty());
}

void OperatorHWCloud::checkAndCreateMainFolderInHWCloud() {
    // Every request here is synchronous: its result is known when the call returns, so no wait
    // of our own is needed (and none can be left waiting).
    const bool rootKnown = !HWCloudState::rootFolderId().isEmpty();
    // Stays 0 both when the root was known and no request was sent, and when no signal arrived.
    // rootKnown, read before the check can set the root, tells the two apart.
    int answered = 0;
    const auto connection = connect(this, &OperatorHWCloud::checkMainFolderInHWCloudResult, this,
                                    [&answered](int net, bool) { answered = net; });
    checkMainFolderInHWCloud();
    disconnect(connection);
    // Stops when the app folder is known, or when the root was unknown and no answer came, since
    // the folder might exist unseen. A known root, or an answered check without a folder, goes on
    // to create it.
    if (!HWCloudState::appFolderId().isEmpty() || (answered == 0 && !rootKnown))
        return;
    // The root id may still be empty here. createDirToHWCloud then leaves out the parent and still
    // recognises the app folder, because it compares with the same empty id.
    createDirToHWCloud(QString::fromLatin1(kAppFolderName), HWCloudState::rootFolderId());
}

void OperatorHWCloud::createDirToHWCloud(const QString& folderName, const QString& parentId) {
    // The name alone is not enough: a folder of that name under another parent is an ordinary one,
    // and its id must not replace the app folder id.
    const bool appFolder = folderName == QLatin1String(kAppFolderName) &&
                           parentId == HWCloudState::rootFolderId();
    QJsonObject body{{"favorite", "true"},
                     {"fileName", folderName},
                     {"description", "folder"},
                     {"mimeType", "application/vnd.vozari-apps.folder"}};
    if (!parentId.isEmpty())
        body.insert("parentFolder", QJsonArray{parentId});
    sendJsonRequest(filesUrl(m_endpoints.folderFilesPath, "?" + m_endpoints.createFolderQuery),
                    record(appFolder ? KindAppFolderCreate : KindCreateFolder), HttpRequest::Post,
                    body);
}

void OperatorHWCloud::onAppFolderCreateReply(const QJsonObject& reply) {
    bool reported = false;
    if (!reply.isEmpty()) {
        HWCloudState::setAppFolderId(reply.value("id").toString());
        emit createMainFolderInHWCloudResult(1, true);
        reported = true;
    }
    // A reply that names no folder is a failure, and always reported: a caller may be waiting.
    if (HWCloudState::appFolderId().isEmpty() || !reported)
        emit createMainFolderInHWCloudResult(1, false);
}

void OperatorHWCloud::deleteFileFromHWCloud(const QString& fileId, const QString& attach) {
    sendRequest(filesUrl(m_endpoints.filesPath, m_endpoints.itemPath.arg(encoded(fileId))),
                record(KindDelete, fileId, {}, {}, attach), HttpRequest::Delete);
}

void OperatorHWCloud::onDeleteReply(const RequestPersonInfo& info) {
    const QString db = HWCloudState::userReadInfoDbPath();
    QString localPath;
    QString noteId;
    bool hadRow = false;
    // The row is read before it is deleted, because the local path is known from nowhere else
    // here.
    QSqlQuery* query = DBMana::select_MT(
        QStringLiteral("SELECT filePath,id FROM hwcloudinfo where id=?"), {info.tag1}, db);
    if (query->next()) {
        hadRow = true;
        localPath = confinedLocalPath(query->value(0).toString());
        noteId = query->value(1).toString();
    }
    DBMana::releaseQuery(query);
    const bool deleted =
        DBMana::exec(QStringLiteral("DELETE FROM hwcloudinfo where id=?"), {info.tag1}, db);
    // The local file is given up only after its row is gone. A stored path that confinedLocalPath
    // refuses arrives here empty and a folder fails isFile, so neither triggers a local delete.
    if (hadRow && deleted && !localPath.isEmpty() && QFileInfo(localPath).isFile())
        emit deleteLocalHWCFile(localPath, info.tag1, noteId);
    emit deleteFileFromHWCloudResult(1, deleted, info.tag4);
}

void OperatorHWCloud::downloadFileInHWCloud(const QString& fileId, const QString& localPath,
                                            const QString& mimeType) {
    // The local path goes into tag2, where onDownloadReply picks it up as the target for the body.
    sendRequest(filesUrl(m_endpoints.filesPath, m_endpoints.downloadPath.arg(encoded(fileId))),
                record(KindDownload, mimeType, localPath), HttpRequest::Get);
}

void OperatorHWCloud::onDownloadReply(const RequestPersonInfo& info, const QByteArray& body) {
    QJsonParseError error;
    QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError) {
        // The drive answers a failed download with its error description.
        emit downloadFileInHWCloudResult(1, false);
        return;
    }
    emit downloadFileInHWCloudResult(1, saveFileWhole(info.tag2, body));
}

void OperatorHWCloud::updateFileNameInHWCloud(const QString& fileId, const QString& newName,
                                              const QString& attach, const QString& moduleName) {
    // The id is encoded because it is part of the address; the new name travels inside the JSON
    // body and must stay as typed.
    sendJsonRequest(
        filesUrl(m_endpoints.filesPath, "/" + encoded(fileId) + m_endpoints.renameTail),
        record(KindRename, fileId, moduleName, newName, attach), HttpRequest::Patch,
        QJsonObject{{"fileName", newName}});
}
