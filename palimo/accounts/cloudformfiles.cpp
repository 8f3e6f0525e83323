// CloudForm's file operations: opening and saving drive files through their local copies,
// delete, rename, the folder check, choosing and uploading documents, note updates and the
// reports of the upload and note-update jobs.
#include "accounts/cloudform.h"

#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "accounts/updatehwcthread.h"
#include "accounts/uploadhwcthread.h"
#include "foundation/dialogs/dialogseam.h"
#include "foundation/files/backgroundcopy.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/jsontext.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/safepaths.h"
#include "web/showurlform.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QThreadPool>

namespace {
// The folder the download chooser starts in: the documents folder at first, then the folder of
// the last chosen path.
QString& downloadFolder() {
    // Held in one function-local static, so every form in the process shares the remembered folder
    // and it lasts until the program ends. It is returned by reference because
    // onZekHWCGetSaveFilePath assigns to it as well as reading it.
    static QString folder;
    return folder;
}

// The note of a local copy, named after the drive's file id: empty when the id is no plain name
// or the note would leave the files root, as any drive path would.
QString noteBeside(const QString& localPath, const QString& fileId) {
    // An id that cloudLocalComponent would change is refused rather than cleaned: a cleaned id
    // would name a different file, and two ids could end up sharing one note.
    if (fileId.isEmpty() || OperatorHWCloud::cloudLocalComponent(fileId) != fileId)
        return QString();
    // The folder is made relative to the files root because confinedLocalPath takes a path below
    // that root. A copy at <root>/Docs/a.pdf with id 42 gives "Docs/42.xml", so the note lies in
    // the document's folder but carries the id, not the document's name.
    const QString folder =
        QDir(HWCloudState::localFilesRoot()).relativeFilePath(QFileInfo(localPath).absolutePath());
    return OperatorHWCloud::confinedLocalPath(folder + QStringLiteral("/") + fileId +
                                              QStringLiteral(".xml"));
}
} // namespace

// Turns the client's result signal into a return value. It works only because the signal is
// emitted before downloadFileInHWCloud returns; a result that came later would find the connection
// gone and count as a failure, since ok starts out false.
bool CloudForm::download(const QString& fileId, const QString& localPath, const QString& mimeType) {
    bool ok = false;
    auto c = connect(m_client, &OperatorHWCloud::downloadFileInHWCloudResult, this,
                     [&](int net, bool success) { ok = net != 0 && success; });
    m_client->downloadFileInHWCloud(fileId, localPath, mimeType);
    // The lambda holds a reference to the local ok, so the connection must not outlive this call.
    // Left in place, it would also pick up the results of later downloads.
    disconnect(c);
    return ok;
}

int CloudForm::fetchHWCFileToLocal(const QString& fileId, QString& noteId, QString& localPath,
                                   QString& lastReadPosInfo) {
    noteId.clear();
    localPath.clear();
    lastReadPosInfo.clear();
    // The loop does not stop at the first match, so when an id is listed twice the later entry is
    // used.
    int index = -1;
    for (int i = 0; i < m_fileList.size(); ++i)
        if (m_fileList.at(i).id == fileId)
            index = i;
    if (index < 0)
        return 0;
    // A copy of the entry: the derived path is written into the list further down, while record
    // keeps the values the drive listing gave.
    const HWCFileInfo record = m_fileList.at(index);
    int code = 0;
    QString relative = record.filePath;
    if (relative.isEmpty()) {
        relative = m_client->getFilePathFromDB(fileId, record.fileName, record.parentFolder, false);
        lastReadPosInfo = m_client->getLastReadPosInfoFromDB(fileId);
        // Stored back in the list, so the next call for this file skips the lookup in the mirror.
        // A refreshed list without the path simply derives it again.
        m_fileList[index].filePath = relative;
        code = 1;
    }
    if (relative.isEmpty())
        return code;
    // Local copies never leave the user's files root, whatever the drive's names hold.
    localPath = OperatorHWCloud::confinedLocalPath(relative);
    // Without a path inside the files root nothing is asked of the drive and nothing is written.
    if (localPath.isEmpty())
        return 0;

    // Asked by the drive's own name: the local name may be a cleaned form of it.
    if (!m_client->searchFindsFile(record.fileName, fileId)) {
        // The drive decides before the disk does: a file that is gone from the drive gives -1 even
        // when a local copy is still there, and that copy is left alone.
        code = -1;
    } else if (QFileInfo(localPath).isFile()) {
        // An existing copy is taken as it is, without comparing its content or age with the
        // drive's.
        code = 1;
    } else {
        // A copy missing from a known path is fetched again too.
        QDir().mkpath(QFileInfo(localPath).absolutePath());
        // The folder has to exist by now, since the local path mirrors the drive's folders and
        // these may never have been created on this machine.
        code = download(fileId, localPath, record.mimeType) ? 1 : 0;
    }

    if (code > 0) {
        // The document's own id stands in as the note id until the search finds a note, so callers
        // get a usable id for a document that has none yet.
        noteId = fileId;
        // The note is looked for by the document's id in the app data container, and the first hit
        // is used. If document 42 has a note with drive id 77, noteId becomes 77 but the content
        // is stored as 42.xml, which is the name noteBeside gives to every other user of the note.
        const QString notePath = noteBeside(localPath, fileId);
        QJsonArray notes;
        const bool answered = m_client->searchFiles(fileId, OperatorHWCloud::appDataContainer(), notes);
        if (!notes.isEmpty())
            noteId = notes.first().toObject().value("id").toString();
        // No note on the drive, an unanswered search or a refused note path leaves the code at 1,
        // as the document alone is enough. Once a note is known to exist, however, a failed
        // download of it turns the code into 0.
        if (answered && !notes.isEmpty() && !notePath.isEmpty()) {
            QFile::remove(notePath);
            code = download(noteId, notePath, QStringLiteral("text/plain")) ? 1 : 0;
        }
    }
    return code;
}

void CloudForm::onZekHWCOpenFile(QString strFileId, QString callbackName) {
    QString noteId, localPath, readPos;
    const int code = fetchHWCFileToLocal(strFileId, noteId, localPath, readPos);
    if (code < 0) {
        // The file is gone from the drive, so errorNo is -1 and no reader is asked to open
        // anything.
        answer(callbackName, QJsonObject{{"result", false}, {"errorNo", code}});
        return;
    }
    emit openHWCFile(localPath, strFileId, noteId, readPos, callbackName);
}

void CloudForm::onZekHWCOpenFileResult(bool bResult, int iErrorNo, QString callbackName) {
    QJsonObject object{{"result", bResult}};
    // errorNo is present only on failure; a successful answer holds nothing but result.
    if (!bResult)
        object.insert("errorNo", iErrorNo);
    answer(callbackName, object);
}

void CloudForm::onZekHWCGetSaveFilePath(QString saveFileType, QString strResFileName,
                                        QString callbackName) {
    // A type of "pdf" gives the filter "可用文件类型(*.pdf)"; an empty type gives an empty filter.
    const QString filter = saveFileType.isEmpty()
                               ? QString()
                               : QStringLiteral("可用文件类型(*.") + saveFileType + QStringLiteral(")");
    if (downloadFolder().isEmpty())
        downloadFolder() = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen =
        DialogSeam::getSaveFileName(this, QStringLiteral("选择下载位置"),
                                    downloadFolder() + QStringLiteral("/") + strResFileName, filter);
    // A cancelled dialog returns an empty path, so the page gets result false with an empty path
    // and the remembered folder stays as it was.
    answer(callbackName, QJsonObject{{"result", !chosen.isEmpty()}, {"path", chosen}});
    if (!chosen.isEmpty()) {
        downloadFolder() = QFileInfo(chosen).absolutePath();
        // Cleaned here and again in onZekHWCSaveFileToLocal, so that "a/./b.pdf" and "a/b.pdf"
        // count as the same choice. Cleaning on one side only would make valid saves fail. The
        // entry is not used up by a save, so the page may save to the same path again.
        m_chosenSavePaths << QDir::cleanPath(chosen);
        if (m_page)
            m_page->addChosenFile(chosen);
    }
}

QString CloudForm::localCopyNote(const QString& localPath, const QString& fileId) {
    return noteBeside(localPath, fileId);
}

bool CloudForm::saveLocalCopy(const QString& localPath, const QString& note,
                              const QString& savePath) {
    bool ok = copyFileToPath(localPath, savePath, true);
    // The note is optional: an empty path or a missing file leaves the result of the document copy
    // standing.
    if (ok && QFileInfo(note).isFile())
        ok = copyFileToPath(note, getNoteXmlPath(localPath, false, QString()), true);
    return ok;
}

void CloudForm::onZekHWCSaveFileToLocal(QString strFileId, QString strSavePath,
                                        QString callbackName) {
    // The copy is written only where the user chose in the save dialog.
    if (strSavePath.isEmpty() || !m_chosenSavePaths.contains(QDir::cleanPath(strSavePath))) {
        // Refused before the drive is asked for anything; the answer has the same keys as any
        // other failed save.
        answer(callbackName, QJsonObject{{"result", 0},
                                         {"resFileId", strFileId},
                                         {"path", strSavePath},
                                         {"errorNo", 0}});
        return;
    }
    QString noteId, localPath, readPos;
    const int code = fetchHWCFileToLocal(strFileId, noteId, localPath, readPos);
    // Everything is captured by value because this also runs after the slot has returned. On
    // failure errorNo is the fetch code: -1 or 0 when the local copy could not be had, and 1 when
    // it was ready but copying it failed.
    const auto answered = [this, strFileId, strSavePath, callbackName, code](bool ok) {
        QJsonObject object{{"result", ok ? 1 : 0}, {"resFileId", strFileId}, {"path", strSavePath}};
        if (!ok)
            object.insert("errorNo", code);
        answer(callbackName, object);
    };
    if (code < 1) {
        answered(false);
        return;
    }
    // The copy reads the whole document: on a thread of its own, the page answered once it has
    // ended.
    const QString note = noteBeside(localPath, strFileId);
    runBackgroundCopy(
        this,
        [localPath, note, strSavePath] { return saveLocalCopy(localPath, note, strSavePath); },
        answered);
}

void CloudForm::onZekHWCDeleteFile(QString strFileID, QString callbackName) {
    // The lambda needs the connection's handle to end itself, but connect returns that handle only
    // after the lambda has been built. The shared pointer lets it read the value filled in
    // afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_client, &OperatorHWCloud::deleteFileFromHWCloudResult, this,
                          [this, strFileID, connection](int net, bool ok, const QString& attach) {
                              // Ended on the first result, so one request is answered once. The
                              // callback name comes back as attach.
                              disconnect(*connection);
                              answer(attach, QJsonObject{{"result", net != 0 && ok},
                                                         {"resFileID", strFileID}});
                              emit onOperatorHwcloudFileFinish(strFileID, OperatorDeleted,
                                                               QString());
                          });
    m_client->deleteFileFromHWCloud(strFileID, callbackName);
    // Covers a call that returned without a result. A connection left behind would answer the next
    // deletion with this file's id. After a result it does nothing, as the connection has already
    // ended.
    disconnect(*connection);
}

void CloudForm::onZekHWCUpdateFileName(QString strFileId, QString strFileNewName,
                                       QString callbackName, QString moduleName) {
    m_client->updateFileNameInHWCloud(strFileId, strFileNewName, callbackName, moduleName);
}

void CloudForm::onFinishUpdateFileNameInHWCloud(int iNetResult, bool bUpdateSuccess,
                                                QString strFileId, QString strNewFileName,
                                                QString callbackName, QString strModuleName) {
    // The result is true only when the network call went through and the drive accepted the new
    // name. The key is spelled "modleName" in the JSON, so correcting it here would break any
    // reader that uses that spelling.
    const QJsonObject object{{"result", iNetResult != 0 && bUpdateSuccess},
                             {"fileid", strFileId},
                             {"modleName", strModuleName}};
    // A module name means another part of the program asked for the rename, so the answer goes out
    // as a signal and not to the page.
    if (!strModuleName.isEmpty())
        emit onFinishUpdateFileNameInHWCloudForOtherPart(
            callbackName, getStringFromJsonObject(object), strModuleName);
    else
        answer(callbackName, object);
    emit onOperatorHwcloudFileFinish(strFileId, OperatorRenamed, strNewFileName);
}

void CloudForm::onCheckFolderExistInHWCloud(QString strFileId, QString strFileName,
                                            QString callbackName, QString callbackAdditionParam) {
    m_client->checkFolderInHWCloud(strFileId, strFileName, callbackName, callbackAdditionParam);
}

void CloudForm::onCheckFolderInHWCloudResult(int iNetResult, bool bExist, QString strFolderId,
                                             QString strParamAttach, QString strParamAddition) {
    // "fileExist" passes on the drive's word as it came, while "result" also needs a positive
    // network result: with iNetResult 0 and bExist true the page sees result false and fileExist
    // true. "myParams" returns the caller's extra parameter unchanged.
    answer(strParamAttach, QJsonObject{{"result", iNetResult > 0 && bExist},
                                       {"resFolderId", strFolderId},
                                       {"fileExist", bExist},
                                       {"myParams", strParamAddition}});
}

void CloudForm::onZekHWCSelectFileToUpload(QString callbackName) {
    const QString path = DialogSeam::getOpenFileName(
        this, QStringLiteral("选择上传的文件"), QString(),
        QStringLiteral("可用文件类型(*.zek *.pdf *.wem *.zq *.vri *.epub);;ZEK 文件(*.zek);;"
                       "PDF 文件(*.pdf);;ZQ 文件(*.zq);;WEM 文件(*.wem);;VRI 文件(*.vri);;"
                       "EPUB 文件(*.epub)"));
    if (path.isEmpty()) {
        // Cancelling still answers, with the same keys as a real choice, so the page is not left
        // waiting for its callback.
        answer(callbackName, QJsonObject{{"result", false}, {"path", path}, {"resFileId", QString()},
                                         {"fileSize", 0}});
        return;
    }
    // Remembered in cleaned form for the check in onZekHWCUploadfileToCloud, which cleans the path
    // it is given in the same way.
    m_chosenUploads << QDir::cleanPath(path);
    if (m_page)
        m_page->addChosenFile(path);
    // The file's id is its digest's: read off this thread, the page answered once it is in.
    whenFileID(this, path, [this, path, callbackName](const QString& id) {
        answer(callbackName, QJsonObject{{"result", true},
                                         {"path", path},
                                         {"resFileId", id},
                                         {"fileSize", QFileInfo(path).size()}});
    });
}

void CloudForm::onZekHWCUploadfileToCloud(QString strLocalFilePath, QString strParentId,
                                          QString callbackName) {
    // The page uploads a file the user chose, or a local copy of the drive's own.
    const bool chosen = !strLocalFilePath.isEmpty() &&
                        m_chosenUploads.contains(QDir::cleanPath(strLocalFilePath));
    if (!chosen && !isPathInsideFolder(strLocalFilePath, HWCloudState::localFilesRoot())) {
        answer(callbackName, QJsonObject{{"result", false}, {"path", strLocalFilePath}});
        return;
    }
    // The empty part name is what makes the job's reports go to the page's callback; a name would
    // send them to onUploadFileInfoForOtherPart.
    onZekHWCUploadfileToCloudForOther(strLocalFilePath, strParentId, callbackName, QString());
}

void CloudForm::onZekHWCUploadfileToCloudForOther(QString strLocalFilePath, QString strParentId,
                                                  QString callbackName, QString strPartName) {
    // Without a parent the document goes into the app's own folder on the drive.
    const QString parent = strParentId.isEmpty() ? HWCloudState::appFolderId() : strParentId;
    // Only queues the job and returns. When the pool's threads are all busy the upload waits its
    // turn, and the outcome arrives through onUploadProgress and onUploadFinish.
    m_pool->start(new UploadHWCThread(strLocalFilePath, parent, QString(), callbackName,
                                      strPartName, this),
                  0);
}

void CloudForm::onZekHWCUpdatefileNoteToCloudForOther(QString strNotePath, QString strParentId,
                                                      QString strRelatedFilePath,
                                                      QString strRelatedFileId,
                                                      QDateTime lastUpdateTime, QString,
                                                      QString) {
    // The note is identified by its file name without the last suffix: "42.xml" gives "42", which
    // for notes named by noteBeside is the id of the drive document.
    m_pool->start(new UpdateHWCThread(QFileInfo(strNotePath).completeBaseName(), strNotePath,
                                      strRelatedFileId, lastUpdateTime, strParentId,
                                      strRelatedFilePath, QString(), QStringLiteral("local"),
                                      this),
                  0);
}

void CloudForm::onUploadProgress(int iResult, QString strResFileId, int iProgress,
                                 QString strLocalFilePath, QString strParentId,
                                 QString strCallBackName, QString strCallPartName) {
    // Only good progress is passed on; the end of an upload, failed or not, is reported by
    // onUploadFinish.
    if (iResult <= 0)
        return;
    // Result 2 marks an upload still under way. onUploadFinish uses 1 and 0 under the same
    // callback, so a reader can tell progress from the end by this value alone.
    const QJsonObject object{{"result", 2},
                             {"progress", iProgress},
                             {"resFilePath", strLocalFilePath},
                             {"parentId", strParentId},
                             {"resFileId", strResFileId},
                             {"operatorKind", "upload"}};
    if (!strCallPartName.isEmpty())
        emit onUploadFileInfoForOtherPart(strCallPartName, strCallBackName,
                                          getStringFromJsonObject(object));
    else
        answer(strCallBackName, object);
}

void CloudForm::onUploadFinish(int iResult, QString strResFileId, QString strReturnFileId,
                               QString strReturnFileName, QString strLocalFilePath,
                               QString strParentId, QString strCallBackName,
                               QString strCallPartName) {
    // "path" holds the file name the drive returned, not a path on disk; the local file is in
    // "resFilePath".
    QJsonObject object{{"result", iResult > 0 ? 1 : 0},
                       {"path", strReturnFileName},
                       {"resFilePath", strLocalFilePath},
                       {"parentId", strParentId},
                       {"fileId", strReturnFileId},
                       {"resFileId", strResFileId},
                       {"operatorKind", "upload"}};
    // This code alone gets a text for the user, saying that uploads are limited to 20M; other
    // failures carry just result 0.
    if (iResult == -5)
        object.insert("message", QStringLiteral("目前仅支持20M以内的文件上传。"));
    if (!strCallPartName.isEmpty())
        emit onUploadFileInfoForOtherPart(strCallPartName, strCallBackName,
                                          getStringFromJsonObject(object));
    else
        answer(strCallBackName, object);
}

void CloudForm::onUpdateFinish(int iResult, QVariantList argumentsRes,
                               QVariantList argumentsResult, QVariantList argumentsOthers) {
    // QList::value gives an empty QVariant beyond the end, so a list that is too short yields
    // empty strings instead of an invalid access.
    auto at = [](const QVariantList& list, int i) { return list.value(i).toString(); };
    // The lists are read by position, so their order must match what the job packs.
    // argumentsOthers holds the note's path, its parent, the related document's path and id, the
    // callback name, the part name and the note time, in that order from 0 to 6. argumentsRes
    // holds the id and name sent, argumentsResult the id and path returned.
    const QString noteTime = at(argumentsOthers, 6);
    // The listing sync keeps note times on the document's row, so the new time goes there.
    if (!noteTime.isEmpty())
        m_client->updateNoteEditTime(at(argumentsOthers, 3), noteTime);
    // Here result is a boolean, unlike the 0, 1 and 2 of the upload reports; "operatorKind" tells
    // the two kinds of report apart.
    QJsonObject object{{"result", iResult > 0},
                       {"path", at(argumentsResult, 1)},
                       {"fileId", at(argumentsResult, 0)},
                       {"resFilePath", at(argumentsOthers, 0)},
                       {"resFileName", at(argumentsRes, 1)},
                       {"parentId", at(argumentsOthers, 1)},
                       {"resFileId", at(argumentsRes, 0)},
                       {"relationFilePath", at(argumentsOthers, 2)},
                       {"relationFileID", at(argumentsOthers, 3)},
                       {"operatorKind", "update"},
                       {"NoteEditTime", noteTime}};
    if (iResult <= 0)
        object.insert("errorNo", iResult);
    const QString partName = at(argumentsOthers, 5);
    const QString callbackName = at(argumentsOthers, 4);
    // With a part name two messages go out: the page hears of the new time under the fixed
    // callback "changeEditDate", so it can update its list, and then the part receives the full
    // report. Without one, the full report goes to the page's own callback.
    if (!partName.isEmpty()) {
        QJsonObject dateChange{{"result", iResult > 0},
                               {"id", at(argumentsRes, 1)},
                               {"NoteEditTime", noteTime}};
        if (iResult <= 0)
            dateChange.insert("errorNo", iResult);
        answer(QStringLiteral("changeEditDate"), dateChange);
        emit onUpdateFileNoteInfoForOtherPart(partName, callbackName,
                                              getStringFromJsonObject(object));
    } else {
        answer(callbackName, object);
    }
}
