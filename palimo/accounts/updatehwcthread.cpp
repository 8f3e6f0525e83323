/*
 * Replaces a note on the drive in a fixed order: check the local file, confirm the document is
 * still there, look up the existing note, settle a time conflict, delete the old note, then upload
 * the local one. A step that fails hands its own code to finish() and ends run(), so each later
 * step can rely on the earlier ones. One client serves the whole run, and its delete and upload
 * results arrive through signals whose lambdas write into locals of run() while the call is still
 * in progress.
 */
#include "accounts/updatehwcthread.h"

#include "accounts/cloudform.h"
#include "accounts/operatorhwcloud.h"
#include "web/showurlform.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/fileoperations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

UpdateHWCThread::UpdateHWCThread(const QString& noteName, const QString& notePath,
                                 const QString& documentId, const QDateTime& lastUpdateTime,
                                 const QString& parentFolderId, const QString& documentPath,
                                 const QString& callbackName, const QString& callPartName,
                                 CloudForm* cloudPage)
    : m_noteName(noteName), m_notePath(notePath), m_documentId(documentId),
      m_lastUpdateTime(lastUpdateTime), m_parentFolderId(parentFolderId),
      m_documentPath(documentPath), m_callbackName(callbackName), m_callPartName(callPartName),
      m_cloudPage(cloudPage) {}

bool UpdateHWCThread::askOverwrite() {
    // Any answer other than No counts as consent, and No is the default button.
    auto ask = [] {
        return DialogSeam::question(nullptr, QStringLiteral("上传异常"),
                                    QStringLiteral("云上存在更新的数据，继续执行云上数据会被覆盖。\n是否覆盖?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
               QMessageBox::No;
    };
    // A blocking queued call to the thread that makes it would deadlock, so the GUI thread asks
    // directly, as does a process without an application object.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return ask();
    bool goOn = false;
    // The pool thread stays blocked until the GUI event loop has run the lambda, so goOn is still
    // alive when it is written by reference.
    QMetaObject::invokeMethod(app, [&] { goOn = ask(); }, Qt::BlockingQueuedConnection);
    return goOn;
}

void UpdateHWCThread::finish(int result, const QString& newNoteId, const QString& newNoteName,
                             const QString& newNoteTime) {
    // m_cloudNoteId is empty if the job ends before the search finds a note; the new-note values
    // are filled only for result 1.
    const QVariantList res{m_cloudNoteId, m_noteName};
    const QVariantList created{newNoteId, newNoteName};
    const QVariantList others{m_notePath,     m_parentFolderId, m_documentPath, m_documentId,
                              m_callbackName, m_callPartName,   newNoteTime};
    // With a direct connection the page's slot runs on the calling pool thread, before finish()
    // returns.
    QMetaObject::invokeMethod(m_cloudPage, "onUpdateFinish", Qt::DirectConnection,
                              Q_ARG(int, result), Q_ARG(QVariantList, res),
                              Q_ARG(QVariantList, created), Q_ARG(QVariantList, others));
}

void UpdateHWCThread::run() {
    OperatorHWCloud client;
    if (m_noteName.isEmpty() || !isFileExist(m_notePath)) {
        finish(0);
        return;
    }

    if (!client.searchFindsFile(QFileInfo(m_documentPath).fileName(), m_documentId)) {
        finish(-1);
        return;
    }
    QString cloudNoteTime;
    QJsonArray files;
    client.searchFiles(m_noteName, OperatorHWCloud::appDataContainer(), files);
    if (!files.isEmpty()) {
        m_cloudNoteId = files.first().toObject().value("id").toString();
        cloudNoteTime = files.first().toObject().value("editedByMeTime").toString();
    }

    const QString localTime = m_lastUpdateTime.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzzZ"));
    // Both times are compared as fixed-width text, most significant field first, so text order is
    // time order: 10:00:05.000Z sorts after 10:00:04.999Z. Equal times also ask. An invalid local
    // time formats as empty and, like a missing cloud time, skips the question.
    if (!localTime.isEmpty() && !cloudNoteTime.isEmpty() && !(cloudNoteTime < localTime) &&
        !askOverwrite()) {
        finish(-3);
        return;
    }

    if (!m_cloudNoteId.isEmpty()) {
        bool deleted = false;
        // The lambda refers to a local of this block while the client lives on, so it must be
        // disconnected before the block ends.
        auto c = QObject::connect(&client, &OperatorHWCloud::deleteFileFromHWCloudResult,
                                  [&](int net, bool ok, const QString&) { deleted = net > 0 && ok; });
        client.deleteFileFromHWCloud(m_cloudNoteId, QString());
        QObject::disconnect(c);
        if (!deleted) {
            finish(-4);
            return;
        }
    }

    QJsonObject created;
    bool uploaded = false;
    {
        auto c = QObject::connect(&client, &OperatorHWCloud::uploadFileToHWCloudResult,
                                  [&](int net, const QJsonObject& js, const QString&) {
                                      uploaded = net > 0 && !js.isEmpty();
                                      created = js;
                                  });
        client.uploadFileToHWCloud(m_notePath, m_noteName, OperatorHWCloud::appDataContainer(),
                                   QString());
        QObject::disconnect(c);
    }
    if (!uploaded) {
        finish(-5);
        return;
    }
    const QString newId = created.value("id").toString();
    const QString newName = created.value("fileName").toString();
    const QString newTime = created.value("editedByMeTime").toString();
    // The upload has succeeded by now, but a note stored under another name is reported as -7,
    // without its new id.
    if (newName != m_noteName) {
        finish(-7);
        return;
    }
    finish(1, newId, newName, newTime);
}
