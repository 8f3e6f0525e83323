#pragma once

#include <QStringList>
// CloudForm: the home tab's cloud-drive page. It hosts the built-in drive page in a page view and
// answers the page's calls about the user's drive: the signed-in test and the sign-in dialogue
// (the authorization page shown over the form), sign-out, user and quota information, the
// refresh of the local mirror, folder listings and the name search over the mirror. Answers go
// to the page as JSON text through returnResultToJs. The form owns one drive client and a pool
// of three threads for the upload and note-update jobs.
//
// The local waits (signed-in test, a listing with a due refresh) are bounded: when no result
// arrives within a little more than the client's own time limit the page gets {"result": false}.
// GUI thread only.
#include "accounts/hwcfileinfo.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>

class OperatorHWCloud;
class QThreadPool;
class ShowUrlForm;

// What ended on a cloud file (onOperatorHwcloudFileFinish).
enum ENUMOPERATORKIND { OperatorDeleted = 0, OperatorRenamed = 1 };
Q_DECLARE_METATYPE(ENUMOPERATORKIND)

class CloudForm : public QWidget {
    Q_OBJECT
public:
    explicit CloudForm(QWidget* parent = nullptr);
    ~CloudForm() override;

    // Loads the built-in drive page into the page view.
    void loadCloudPage();
    // The token thread found a valid token: answers the pending signed-in question once per
    // sign-in.
    void reportLoginSucceeded();

    ShowUrlForm* pageView() const { return m_page; }
    ShowUrlForm* loginPage() const { return m_loginPage; }
    OperatorHWCloud* client() const { return m_client; }
    QThreadPool* pool() const { return m_pool; }
    const QList<HWCFileInfo>& fileList() const { return m_fileList; }
    // Time limit of the local waits; a little above the client's own 5,000 ms (tests shorten it).
    void setWaitLimit(int ms) { m_waitLimitMs = ms; }

signals:
    void openLocalFile(QString strFilePath, QString strLastOpenPosInfo, QString callbackName);
    void openHWCFile(QString strFilePath, QString strFileId, QString strNoteId,
                     QString strLastOpenPosInfo, QString callbackName);
    void deleteLocalHWCFile(QString strFilePath, QString strFileId, QString strNoteId);
    void returnResultToJs(QString callbackName, QString strParam);
    void requestClearLocalHWCFolder();
    void onUploadFileInfoForOtherPart(QString strPartName, QString callbackName, QString strParam);
    void onUpdateFileNoteInfoForOtherPart(QString strPartName, QString callbackName,
                                          QString strParam);
    void onFinishUpdateFileNameInHWCloudForOtherPart(QString callbackName, QString strParam,
                                                     QString strModleName);
    void onOperatorHwcloudFileFinish(QString strFileId, ENUMOPERATORKIND operatorKind,
                                     QString strMoreInfo);
    void onLoginStateChange(bool bLogIn);

public slots:
    void onZekIsHWCLogIn(QString callbackName);
    void onZekHWCLogIn(QString callbackName);
    void onZekHWCLogOut();
    void onZekOpenLocalFile(QString strLocalFilePath, QString callbackName);
    void onZekHWCGetUserInfo(QString callbackName);
    void onZekHWCSynchdataToLocal(QString callbackName);
    void onZekHWCGetFilesInfoInFolder(QString strFolderId, QString callbackName);
    void onZekHWCSearchFiles(QString strSearch, QString callbackName);

    // File operations (cloudformfiles.cpp).
    void onZekHWCOpenFile(QString strFileId, QString callbackName);
    void onZekHWCOpenFileResult(bool bResult, int iErrorNo, QString callbackName);
    void onZekHWCGetSaveFilePath(QString saveFileType, QString strResFileName,
                                 QString callbackName);
    void onZekHWCSaveFileToLocal(QString strFileId, QString strSavePath, QString callbackName);
    void onZekHWCDeleteFile(QString strFileID, QString callbackName);
    void onZekHWCUpdateFileName(QString strFileId, QString strFileNewName, QString callbackName,
                                QString moduleName);
    void onCheckFolderExistInHWCloud(QString strFileId, QString strFileName, QString callbackName,
                                     QString callbackAdditionParam);
    void onZekHWCSelectFileToUpload(QString callbackName);
    void onZekHWCUploadfileToCloud(QString strLocalFilePath, QString strParentId,
                                   QString callbackName);
    void onZekHWCUploadfileToCloudForOther(QString strLocalFilePath, QString strParentId,
                                           QString callbackName, QString strPartName);
    // Uploads the note of cloud document strRelatedFileId when the drive's note is older than
    // lastUpdateTime (or the user agrees to overwrite it).
    void onZekHWCUpdatefileNoteToCloudForOther(QString strNotePath, QString strParentId,
                                               QString strRelatedFilePath,
                                               QString strRelatedFileId, QDateTime lastUpdateTime,
                                               QString callbackName, QString strPartName);
    void onFinishUpdateFileNameInHWCloud(int iNetResult, bool bUpdateSuccess, QString strFileId,
                                         QString strNewFileName, QString callbackName,
                                         QString strModuleName);
    void onCheckFolderInHWCloudResult(int iNetResult, bool bExist, QString strFolderId,
                                      QString strParamAttach, QString strParamAddition);

    void onLoginResult(int iNetResult, bool bLoginSuccesss, QString strParamAttach);
    void onLogoutResult(int iNetResult, bool bLoginSuccesss, QString strParamAttach);
    void onGetUserInfoFromHWCloudResult(int iNetResult, QJsonObject jsResult,
                                        QString strParamAttach);
    void onFinishGetDbFromHWCloud(int iNetResult, bool bSuccess, QString strParamAttach);

public:
    // The reports of the upload and note-update jobs, called by name on their pool thread: they
    // only build JSON, touch the mirror through its per-thread connection and emit signals.
    Q_INVOKABLE void onUploadProgress(int iResult, QString strResFileId, int iProgress,
                                      QString strLocalFilePath, QString strParentId,
                                      QString strCallBackName = QString(),
                                      QString strCallPartName = QString());
    Q_INVOKABLE void onUploadFinish(int iResult, QString strResFileId, QString strReturnFileId,
                                    QString strReturnFileName, QString strLocalFilePath,
                                    QString strParentId, QString strCallBackName = QString(),
                                    QString strCallPartName = QString());
    Q_INVOKABLE void onUpdateFinish(int iResult, QVariantList argumentsRes,
                                    QVariantList argumentsResult, QVariantList argumentsOthers);

    // The local-copy step: finds the listed file, checks the drive still has it, downloads the
    // document when its path was derived just now, and fetches its note beside it. Returns the
    // code (-1 gone from the drive, 0 failed or not listed, 1 ready).
    int fetchHWCFileToLocal(const QString& fileId, QString& noteId, QString& localPath,
                            QString& lastReadPosInfo);
    // Copies the local copy of a drive file to savePath, then its note (localCopyNote, when there
    // is one) to the note path of the copy. False when a copy fails. Reads
    // the whole document: never on the GUI thread.
    static bool saveLocalCopy(const QString& localPath, const QString& note,
                              const QString& savePath);
    // The note saveLocalCopy copies along for the local copy of drive file fileId. GUI thread.
    static QString localCopyNote(const QString& localPath, const QString& fileId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void answer(const QString& callbackName, const QJsonObject& object);
    bool download(const QString& fileId, const QString& localPath, const QString& mimeType);
    QJsonObject fileListJson() const;

    ShowUrlForm* m_page = nullptr;
    // Guarded: closing the program closes every web form, which then deletes itself.
    QPointer<ShowUrlForm> m_loginPage;
    OperatorHWCloud* m_client = nullptr;
    QThreadPool* m_pool = nullptr;
    QList<HWCFileInfo> m_fileList;
    QString m_pendingLoginCallback;
    bool m_loginReported = false;
    int m_waitLimitMs = 6000;
    QString m_systemDbPath;
    QString m_localRoot;
    // What the page may touch beyond the drive's local root: the paths the user chose in its
    // save and upload dialogs.
    QStringList m_chosenSavePaths;
    QStringList m_chosenUploads;
};
