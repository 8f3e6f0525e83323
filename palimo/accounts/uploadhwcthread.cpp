/*
 * Sends a document and then its note, mapping both transfers onto one progress scale: the document
 * fills 0 to 50 and the note 50 to 99. Checks that need no request come first, and a failure at
 * any stage calls finish() with a negative code and ends run(). The document must go first because
 * the id the drive returns for it becomes the note's name there. Signal lambdas collect both
 * replies in locals of run(), which are finally passed on together to be recorded.
 */
#include "accounts/uploadhwcthread.h"

#include "accounts/cloudform.h"
#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "web/showurlform.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/notepaths.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The share of a transfer scaled to span percent, from base; nothing for an unknown total.
bool scaled(int done, int total, int span, int base, int& percent) {
    // A zero or negative total leaves percent untouched and returns false, which also avoids
    // dividing by zero.
    if (total <= 0)
        return false;
    // The product is formed in 64 bits because done * span can exceed an int before the division.
    // With done 300, total 1000, span 49 and base 50, 14700 / 1000 gives 14, so percent becomes
    // 64.
    percent = int(qint64(done) * span / total) + base;
    return true;
}
} // namespace

UploadHWCThread::UploadHWCThread(const QString& localPath, const QString& targetFolderId,
                                 const QString& uploadName, const QString& callbackName,
                                 const QString& callPartName, CloudForm* cloudPage)
    : m_localPath(localPath), m_targetFolderId(targetFolderId), m_uploadName(uploadName),
      m_callbackName(callbackName), m_callPartName(callPartName), m_cloudPage(cloudPage) {}

// Echoes the request's own path, folder and callback names beside the result, so the page can
// match the answer to its request. The slot runs directly on the calling thread.
void UploadHWCThread::finish(int result, const QString& resFileId, const QString& fileId,
                             const QString& fileName) {
    QMetaObject::invokeMethod(m_cloudPage, "onUploadFinish", Qt::DirectConnection,
                              Q_ARG(int, result), Q_ARG(QString, resFileId),
                              Q_ARG(QString, fileId), Q_ARG(QString, fileName),
                              Q_ARG(QString, m_localPath), Q_ARG(QString, m_targetFolderId),
                              Q_ARG(QString, m_callbackName), Q_ARG(QString, m_callPartName));
}

void UploadHWCThread::progress(const QString& resFileId, int percent) {
    QMetaObject::invokeMethod(m_cloudPage, "onUploadProgress", Qt::DirectConnection,
                              Q_ARG(int, 1), Q_ARG(QString, resFileId), Q_ARG(int, percent),
                              Q_ARG(QString, m_localPath), Q_ARG(QString, m_targetFolderId),
                              Q_ARG(QString, m_callbackName), Q_ARG(QString, m_callPartName));
}

void UploadHWCThread::run() {
    if (!isFileExist(m_localPath)) {
        finish(-1, QString());
        return;
    }
    const QString resFileId = getFileID(m_localPath);
    // Only a size above the limit is refused; a document of exactly 20889600 bytes goes on.
    if (QFileInfo(m_localPath).size() > kDocumentSizeLimit) {
        finish(-5, resFileId);
        return;
    }
    const QString uploadName =
        m_uploadName.isEmpty() ? QFileInfo(m_localPath).fileName() : m_uploadName;
    if (!OperatorHWCloud::hasAccessToken()) {
        finish(-2, resFileId);
        return;
    }

    OperatorHWCloud client;
    // Without a target the app folder is used, and it is created only if its id is not yet known.
    // The id is read again after that call to pick up what it stored. Writing it to the member
    // makes later progress() and finish() calls report the folder really used.
    if (m_targetFolderId.isEmpty()) {
        if (HWCloudState::appFolderId().isEmpty())
            client.checkAndCreateMainFolderInHWCloud();
        m_targetFolderId = HWCloudState::appFolderId();
    }

    // The client answers before each call returns.
    bool ok = false;
    QString newId, newName;
    QJsonObject documentReply, noteReply;
    // Shared by both transfers: ok always reflects the latest result, while the reply argument
    // keeps the two answers apart.
    auto judge = [&](int net, const QJsonObject& js, QJsonObject& reply) {
        ok = net != 0;
        reply = js;
    };
    {
        auto onProgress = QObject::connect(&client, &OperatorHWCloud::uploadFileToHWCloudProgress,
                                           [&](int, int done, int total, const QString&) {
                                               int p = 0;
                                               if (scaled(done, total, 50, 0, p))
                                                   progress(resFileId, p);
                                           });
        auto onResult = QObject::connect(&client, &OperatorHWCloud::uploadFileToHWCloudResult,
                                         [&](int net, const QJsonObject& js, const QString&) {
                                             judge(net, js, documentReply);
                                             // An empty reply leaves newId and newName empty.
                                             if (ok && !js.isEmpty()) {
                                                 newId = js.value("id").toString();
                                                 newName = js.value("fileName").toString();
                                             }
                                         });
        client.uploadFileToHWCloud(m_localPath, uploadName, m_targetFolderId, QString());
        // This client is used again below and was declared before the locals the lambdas refer to,
        // so it outlives them; the connections must not stay in place.
        QObject::disconnect(onProgress);
        QObject::disconnect(onResult);
    }
    // Brings the bar to the halfway mark even if the transfer never reported a usable total.
    progress(resFileId, 50);
    if (!ok) {
        finish(-3, resFileId);
        return;
    }

    const QString notePath = getNoteXmlPath(m_localPath, false, QString());
    // A document without a note skips this block, leaving ok at the document's own success and
    // noteReply empty.
    if (isFileExist(notePath)) {
        QJsonArray found;
        // Notes are looked up by the document's id, not by its file name; a match decides between
        // updating that file in place and uploading a new one.
        client.searchFiles(newId, OperatorHWCloud::appDataContainer(), found);
        const QString foundId =
            found.isEmpty() ? QString() : found.first().toObject().value("id").toString();
        // This client is destroyed at the end of the block, before the locals its lambdas refer
        // to, so nothing needs disconnecting.
        OperatorHWCloud noteClient;
        if (!foundId.isEmpty()) {
            QObject::connect(&noteClient, &OperatorHWCloud::udpateFileToHWCloudResult,
                             [&](int net, const QJsonObject& js, const QString&) {
                                 judge(net, js, noteReply);
                             });
            noteClient.updateFileToHWCloud(notePath, newId, foundId, QString());
        } else {
            QObject::connect(&noteClient, &OperatorHWCloud::uploadFileToHWCloudProgress,
                             [&](int, int done, int total, const QString&) {
                                 int p = 0;
                                 // A span of 49 from base 50 ends at 99, so the note's transfer
                                 // never shows the job as complete.
                                 if (scaled(done, total, 49, 50, p))
                                     progress(resFileId, p);
                             });
            QObject::connect(&noteClient, &OperatorHWCloud::uploadFileToHWCloudResult,
                             [&](int net, const QJsonObject& js, const QString&) {
                                 judge(net, js, noteReply);
                             });
            noteClient.uploadFileToHWCloud(notePath, newId, OperatorHWCloud::appDataContainer(),
                                           QString());
        }
    }
    progress(resFileId, 99);
    // Reports the same code as a failed document transfer, although here the document is already
    // on the drive.
    if (!ok) {
        finish(-3, resFileId);
        return;
    }
    // Recording comes last because it needs both replies; the new id and name reach the page only
    // once it succeeds.
    if (!client.recordUploadedFile(m_localPath, notePath, documentReply, noteReply, true)) {
        finish(-4, resFileId);
        return;
    }
    finish(1, resFileId, newId, newName);
}
