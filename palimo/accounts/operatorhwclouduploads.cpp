// OperatorHWCloud: uploads of documents and notes, content updates, and recording an uploaded
// document in the mirror with its local copies.
#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"

#include "foundation/files/fileoperations.h"
#include "foundation/network/httprequest.h"
#include "foundation/services/servicehosts.h"

#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
// By the multipart format, the request's Content-Type header has to name this same string, and the
// content must not contain it as a delimiter line.
constexpr char kBoundary[] = "OP8XTaXZ0UZs-Sjlefcj2OWskqXWwVQO";

// A value as a JSON string (quotes and backslashes escaped; other text as UTF-8, unchanged).
QByteArray jsonString(const QString& value) {
    // QJsonDocument takes only an array or an object at the top, so the value is wrapped in a
    // one-element array and the brackets are cut off again: ["a"] becomes "a", quotes included.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The multipart body: a metadata part and the content part. The parent folder is left out of
// the metadata when empty (a content update names no parent).
QByteArray multipartBody(const QString& name, const QString& mimeType, const QString& parentId,
                         const QByteArray& content) {
    // Each part opens with this delimiter, a blank line separates its headers from its data, and
    // the delimiter followed by two more dashes closes the body. The CRLF line ends are part of
    // the format.
    const QByteArray dash = QByteArrayLiteral("--") + kBoundary;
    QByteArray body = dash + "\r\nContent-Type: application/json\r\n\r\n{\r\n";
    body += "\"fileName\":" + jsonString(name) + ",\r\n";
    body += "\"mimeType\":" + jsonString(mimeType);
    // The comma is written together with the parent, so the object stays valid JSON when the
    // parent is left out.
    if (!parentId.isEmpty())
        body += ",\r\n\"parentFolder\":[" + jsonString(parentId) + "]";
    body += "\r\n}\r\n" + dash + "\r\nContent-Type: application/octet-stream\r\n\r\n";
    // Appended as raw bytes without any text conversion, so binary documents arrive unchanged.
    body += content;
    body += "\r\n" + dash + "--\r\n";
    return body;
}

// Request data that travels with the call: an upload leaves the first two tags empty, a content
// update fills them with the name and the file id, and tag4 carries the caller's attach value.
RequestPersonInfo record(int kind, const QString& first, const QString& second,
                         const QString& attach) {
    RequestPersonInfo info;
    info.type = kind;
    info.tag1 = first;
    info.tag2 = second;
    info.tag4 = attach;
    return info;
}
} // namespace

// Looks only at the text after the last dot, in lower case. A suffix without a known type is
// turned into one: if abc is unknown, Notes.ABC gives application/abc.
QString OperatorHWCloud::uploadMimeType(const QString& localPath) const {
    const QString suffix = QFileInfo(localPath).suffix().toLower();
    const QString known = mimeTypeForSuffix(suffix);
    return known.isEmpty() ? QStringLiteral("application/") + suffix : known;
}

// Returns false only after emitting the failure itself, on the signal that update selects, so
// callers just return and must not report again. The content is then left untouched.
bool OperatorHWCloud::readUploadContent(const QString& localPath, QByteArray& content,
                                        const QString& attach, bool update) {
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        // Nothing to send: an empty drive file would be reported as a success.
        if (update)
            emit udpateFileToHWCloudResult(0, QJsonObject(), attach);
        else
            emit uploadFileToHWCloudResult(0, QJsonObject(), attach);
        return false;
    }
    // Checked before reading, so an oversized file is never loaded into memory. A file of exactly
    // the cap passes.
    if (file.size() > kUploadSizeCap) {
        const QJsonObject tooLarge{{"message", QStringLiteral("目前仅支持20M以内的文件上传。")}};
        if (update)
            emit udpateFileToHWCloudResult(0, tooLarge, attach);
        else
            emit uploadFileToHWCloudResult(0, tooLarge, attach);
        return false;
    }
    content = file.readAll();
    return true;
}

void OperatorHWCloud::uploadFileToHWCloud(const QString& localPath, const QString& fileName,
                                          const QString& parentId, const QString& attach) {
    const QString name = fileName.isEmpty() ? QFileInfo(localPath).fileName() : fileName;
    QByteArray content;
    if (!readUploadContent(localPath, content, attach, false))
        return;
    sendRequest(driveUrl(ServiceHost::DriveHost,
                         m_endpoints.uploadPath + "?" + m_endpoints.multipartQuery),
                record(KindUpload, {}, {}, attach), HttpRequest::Post,
                multipartBody(name, uploadMimeType(localPath), parentId, content));
}

// Passes an empty parent, so the metadata has no parentFolder. The id becomes part of the URL path
// and is escaped for that: a slash in it turns into %2F instead of starting a new segment.
void OperatorHWCloud::updateFileToHWCloud(const QString& localPath, const QString& fileName,
                                          const QString& fileId, const QString& attach) {
    const QString name = fileName.isEmpty() ? QFileInfo(localPath).fileName() : fileName;
    QByteArray content;
    if (!readUploadContent(localPath, content, attach, true))
        return;
    sendRequest(driveUrl(ServiceHost::DriveHost, m_endpoints.updatePath +
                                                     m_endpoints.itemPath.arg(QString::fromLatin1(QUrl::toPercentEncoding(fileId))) + "?" +
                                                     m_endpoints.contentUpdateQuery),
                record(KindUpdateContent, name, fileId, attach), HttpRequest::Put,
                multipartBody(name, uploadMimeType(localPath), QString(), content));
}

// Writes the row first and then copies the files to the place worked out for it. A false return
// after the insert leaves the row in the table, so false does not mean that nothing was recorded.
bool OperatorHWCloud::recordUploadedFile(const QString& localPath, const QString& notePath,
                                         const QJsonObject& fileObject,
                                         const QJsonObject& noteObject, bool flag) {
    const bool haveFile = QFileInfo(localPath).isFile();
    const bool haveNote = QFileInfo(notePath).isFile();
    if (!haveFile && !haveNote)
        return false;
    // An empty or missing array yields an undefined value here, not an error, and the parent is
    // then empty.
    const QJsonValue firstParent = fileObject.value("parentFolder").toArray().first();
    const QString parent = firstParent.isString() ? firstParent.toString() : QString();
    const QString id = fileObject.value("id").toString();
    if (!insertFileInfoToDB(fileObject, parent, noteObject.value("id").toString(),
                            noteObject.value("editedByMeTime").toString(), flag))
        return false;
    const QString target =
        confinedLocalPath(getFilePathFromDB(id, fileObject.value("fileName").toString(), parent));
    if (target.isEmpty())
        return false;
    const QString folder = QFileInfo(target).absolutePath();
    QDir().mkpath(folder);
    // With only a note at hand the document copy is skipped and the note is still stored.
    if (haveFile && !copyFileToPath(localPath, target, true))
        return false;
    if (!haveNote)
        return true;
    // The note lies beside the document and is named after the document's drive id, not its title:
    // id A1 gives A1.xml as the name passed on.
    const QString noteName = cloudLocalComponent(id + QStringLiteral(".xml"));
    return !noteName.isEmpty() && copyFileToPath(notePath, folder + '/' + noteName, true);
}
