// OperatorHWCloud: the program's client of Vozari Drive and its OAuth service.
//
// Builds every request sent to the drive, sends it synchronously through HttpRequest (a nested
// event loop, 5,000 ms) and turns each reply into one of its signals before the operation
// returns. Answer signals carry a network flag first: 1 when the service answered, 0 when the
// request failed (network error, HTTP error status, time-out, or an unset host).
//
// Several instances exist at once; they share the process-wide values of HWCloudState (token,
// user, folder ids, local paths). The local mirror of the drive (hwcloudinfo in the user's
// userReadInfo.db) and the refresh-token table (UserTokenTemp in systemData.db) are read and
// written here too (operatorhwcloudmirror.cpp); every statement binds its outside values.
//
// Drive names become local paths only through cloudLocalComponent and confinedLocalPath, which
// every writer or remover of local copies uses. An instance lives on one thread and is used
// there; nothing throws.
#pragma once

#include "accounts/hwcfileinfo.h"
#include "foundation/network/requestpersoninfo.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <memory>

class ShowUrlForm;
class SynchCloudInfoToLocalDB;
class QWidget;

class OperatorHWCloud : public QObject {
    Q_OBJECT
public:
    // The kinds of request (the first number of each request's RequestPersonInfo).
    enum RequestKind {
        KindUserInfo = 0,
        KindUserId = 1,
        KindAppFolderCheck = 2,
        KindAppFolderCreate = 3,
        KindUpload = 5,
        KindDelete = 6,
        KindDownload = 7,
        KindUpdateContent = 8,
        KindSearch = 9,
        KindCreateFolder = 10,
        KindTokenRefresh = 11,
        KindRename = 12,
        KindFolderCheck = 14,
        KindRevoke = 15,
    };

    // The fixed paths and query texts of the drive's endpoints; hosts are settings, read at
    // every request (driveUrl).
    struct Endpoints {
        QString aboutPath = QStringLiteral("/drive/v1/about");
        QString userInfoCall = QStringLiteral("/rest.php?nsp_svc=GOpen.User.getInfo");
        QString filesPath = QStringLiteral("/drive/v1/files");
        QString folderFilesPath = QStringLiteral("/drive/v1/files");
        QString uploadPath = QStringLiteral("/upload/drive/v1/files");
        QString updatePath = QStringLiteral("/upload/drive/v1/files");
        QString authorizePath = QStringLiteral("/oauth2/v3/authorize");
        QString revokePath = QStringLiteral("/oauth2/v3/revoke");
        QString redirectPath = QStringLiteral("/vozod/hmsredirect");
        QString aboutQuery = QStringLiteral("fields=*");
        QString appFolderQuery = QStringLiteral(
            "fields=*&queryParam=\"'root' in parentFolder and recycled = false and "
            "fileName='zekCloudFiles'\"");
        QString searchQuery = QStringLiteral(
            "fields=*&containers=%1&queryParam=\"recycled = false and fileName = '%2'\"");
        QString folderCheckQuery = QStringLiteral(
            "fields=files/id,files/fileName,files/parentFolder,files/mimeType&queryParam="
            "\"directlyRecycled = false and mimeType='application/vnd.vozari-apps.folder' and "
            "fileName='%1'\"");
        QString createFolderQuery = QStringLiteral("fields=*");
        QString multipartQuery = QStringLiteral("fields=*&uploadType=multipart");
        QString itemPath = QStringLiteral("/%1");
        QString contentUpdateQuery = QStringLiteral("uploadType=content&fields=*");
        QString downloadPath = QStringLiteral("/%1?form=content&queryParam=\"recycled = false\"");
        QString renameTail = QStringLiteral("?fields=*");
    };

    explicit OperatorHWCloud(QObject* parent = nullptr);
    // As above, then sets the process-wide local cloud root and systemData.db path; the first two
    // texts are not used.
    OperatorHWCloud(const QString& unused1, const QString& unused2, const QString& localRoot,
                    const QString& systemDbPath, QObject* parent = nullptr);
    ~OperatorHWCloud() override;

    const Endpoints& endpoints() const { return m_endpoints; }
    // The MIME type an upload of a file with this suffix declares (any case); empty when unknown.
    QString mimeTypeForSuffix(const QString& suffix) const;
    // Time limit of one drive request; 5,000 ms unless a test shortens it.
    int requestTimeout() const { return m_requestTimeoutMs; }
    void setRequestTimeout(int ms) { m_requestTimeoutMs = ms; }

    // ---- shared state ----
    static bool hasAccessToken();
    // The base address of a drive host key (ServiceHost::Drive*) followed by path; empty while
    // the host is unset.
    static QString driveUrl(const char* hostKey, const QString& path);

    // ---- requests (operatorhwcloud.cpp) ----
    // Sends one request: headers by kind and method, Bearer unless kind 1, the body; the reply or
    // failure signal is emitted before this returns. An empty URL fails at once.
    void sendRequest(const QString& url, const RequestPersonInfo& info, int method,
                     const QByteArray& body = QByteArray());
    void sendJsonRequest(const QString& url, const RequestPersonInfo& info, int method,
                         const QJsonObject& body);

    // ---- sign-in and tokens (operatorhwcloudsignin.cpp) ----
    // The authorization page's address: the OAuth host's authorize path with its query items.
    static QString authorizeUrl();
    // The maker's redirect page, the one page allowed to hand the tokens over.
    static QString redirectUrl();
    // Opens the authorization page in loginPage over host (nothing when host is null): stores
    // callbackName under "callbackName", limits the token hand-over to the redirect page and
    // connects the page's results to this client (added on every call).
    void showLoginPage(ShowUrlForm* loginPage, QWidget* host, const QString& callbackName,
                       bool fillHost);
    // The user-id request (kind 1): the access token in a form body, no Authorization header.
    void getUserIDFromHWCloud();
    // Stores the sign-in of a user-id reply ("unionID") and reports loginResult.
    void doWithGetUserIDFromHWCloudResult(const QJsonObject& reply);
    // Reuses the access token within 60 s of the last renewal point, else renews it from the
    // stored refresh token (one renewal at a time; a call meanwhile returns at once). The old
    // token stays readable until the renewal ends; failure leaves the drive signed out.
    static void getAndRefreshAccessToken();
    // Time limits of the renewal: the token request (5,000 ms) inside the outer wait (6,000 ms).
    static void setRenewalWaits(int requestMs, int outerMs);
    void logOut(const QString& attach);
    // The revoke request (kind 15); its reply forgets the sign-in.
    void disableTocken(const QString& attach);
    void doWithDisableTockenResult(const QString& attach);

    // ---- uploads (operatorhwclouduploads.cpp) ----
    // The largest file an upload or content update sends.
    static constexpr qint64 kUploadSizeCap = 20971520;
    // The MIME type an upload of this file declares: the lower-case suffix's known type, else
    // "application/" followed by the suffix.
    QString uploadMimeType(const QString& localPath) const;
    // One multipart request (kind 5) into the folder or container parentId; an empty fileName
    // uses the local file's name. Progress while the body goes out, then one
    // uploadFileToHWCloudResult. A file above the cap ({"message": ...}) or one that cannot be
    // read ({}) fails with flag 0 and no request.
    void uploadFileToHWCloud(const QString& localPath, const QString& fileName,
                             const QString& parentId, const QString& attach);
    // Replaces the content of drive file fileId (kind 8, PUT, a multipart body of metadata and
    // content); one udpateFileToHWCloudResult with the updated file object.
    void updateFileToHWCloud(const QString& localPath, const QString& fileName,
                             const QString& fileId, const QString& attach);
    // Mirrors an uploaded document (its row) and copies the document and its note (named
    // "<id>.xml") beside each other under the files root. False when neither exists, the row
    // or path cannot be made, or a copy fails.
    bool recordUploadedFile(const QString& localPath, const QString& notePath,
                            const QJsonObject& fileObject, const QJsonObject& noteObject,
                            bool flag = false);

    // ---- drive operations (operatorhwcloudfiles.cpp) ----
    void getUserInfoFromHWCloud(const QString& attach);
    void searchFilesInHWCloud(const QString& fileName, const QString& container,
                              const QString& attach);
    // The search above, waited for: the reply's "files" (empty when nothing matched or the
    // drive did not answer); true when the drive answered.
    bool searchFiles(const QString& fileName, const QString& container, QJsonArray& files);
    // True when the waited search of the drive for fileName lists the file fileId.
    bool searchFindsFile(const QString& fileName, const QString& fileId);
    // The drive container of the program's note files.
    static QString appDataContainer() { return QStringLiteral("applicationData"); }
    void checkFolderInHWCloud(const QString& folderId, const QString& folderName,
                              const QString& attach, const QString& addition);
    void checkMainFolderInHWCloud();
    // Makes sure the app folder "zekCloudFiles" exists: checks, and creates it only when the
    // drive answered (or the root id was known) and no app folder id is known afterwards.
    void checkAndCreateMainFolderInHWCloud();
    void createDirToHWCloud(const QString& folderName, const QString& parentId);
    void deleteFileFromHWCloud(const QString& fileId, const QString& attach);
    // Writes the content to localPath through a temporary file beside it, so a failed transfer
    // never leaves a partial copy.
    void downloadFileInHWCloud(const QString& fileId, const QString& localPath,
                               const QString& mimeType);
    void updateFileNameInHWCloud(const QString& fileId, const QString& newName,
                                 const QString& attach, const QString& moduleName);

    // ---- mirror database and local paths (operatorhwcloudmirror.cpp) ----
    // Starts a listing sync of the whole drive (folderId empty) or of one folder and runs it to
    // its end inside this call; answered by finishGetDbFromHWCloud. A request while this client
    // already syncs fails at once (finishGetDbFromHWCloud(0, false, attach)).
    void getDbFromHWCloud(const QString& folderId, bool restart, const QString& attach);
    bool needSynchDataToLocal() const;
    void setLastUpdateTime(const QDateTime& time);
    QDateTime lastUpdateTime() const { return m_lastSync; }
    // Rows by name part (byName, LIKE with the key's own "%", "_", "\" taken literally) or by
    // parent folder; every row for an empty key.
    void getFilesInfoFromDB(const QString& key, bool byName, QList<HWCFileInfo>& list);
    // The local copy's path relative to the files root: the stored one, else derived from the
    // folder rows (each name reduced to a safe file name) and stored. Empty when the file's own
    // name is unusable.
    QString getFilePathFromDB(const QString& fileId, const QString& fileName,
                              const QString& parentFolder, bool unused = false);
    bool getLocalFileInfoFromDB(const QString& fileId, QString& localPath, QString& outFileId,
                                QString& lastReadPosInfo);
    QString getParentFolderFromDB(const QString& fileId, bool unused = false);
    // (name, id) pairs from the top-most ancestor to folderId, appended at the front of pairs.
    void getParentFolderTreeFromDB(const QString& folderId, QList<QPair<QString, QString>>& pairs);
    QString getLastReadPosInfoFromDB(const QString& fileId);
    static bool updateFileLastReadPosInfo(const QString& fileId, const QString& lastReadPosInfo);
    bool updateNoteEditTime(const QString& fileId, const QString& editTime);
    static bool deleteFileFromHWCloudDb(const QString& fileId);
    bool insertFileInfoToDB(const QJsonObject& fileObject, const QString& parentFolder,
                            const QString& noteId, const QString& noteEditTime,
                            bool unused = false);
    static bool checkUserTokenTable(const QString& dbPath, const QString& tableName);
    // Sets the per-user mirror paths for userId and creates the user's folders (owner-only);
    // nothing while the local root is unset or the id is no usable folder name.
    static void setUserPaths(const QString& userId);
    // The process-wide local root and systemData.db path (the second constructor's work).
    static void setLocalPaths(const QString& localRoot, const QString& systemDbPath);

    // A drive name as one component of a local path: toSafeFileName's reduction.
    static QString cloudLocalComponent(const QString& driveName);
    // The absolute path of a relative local path under the user's files root, or empty when it
    // would leave that root (or either is empty).
    static QString confinedLocalPath(const QString& relativePath);

signals:
    void loginResult(int iNetResult, bool bLoginSuccesss, QString strParamAttach);
    void logOutResult(int iNetResult, bool bLoginSuccesss, QString strParamAttach);
    void disableTockenResult(int iNetResult, bool bLoginSuccesss, QString strParamAttach);
    void getUserInfoFromHWCloudResult(int iNetResult, QJsonObject jsResult,
                                      QString strParamAttach);
    void finishGetDbFromHWCloud(int iNetResult, bool bSuccess, QString strParamAttach);
    void searchFilesInHWCloudResult(int iNetResult, QJsonObject js, QString strParamAttach);
    void uploadFileToHWCloudResult(int iNetResult, QJsonObject js, QString strParamAttach);
    void udpateFileToHWCloudResult(int iNetResult, QJsonObject js, QString strParamAttach);
    void deleteFileFromHWCloudResult(int iNetResult, bool bDeleteSuccess, QString strParamAttach);
    void udpateFileInfoToHWCloudResult(int iNetResult, bool bUpdateSuccess, QString strFileId,
                                       QString strNewFileNAME, QString strParamAttach,
                                       QString strModuleName);
    void uploadFileToHWCloudProgress(int iNetResult, int iFinishCount, int iTotalCount,
                                     QString strParamAttach);
    void checkMainFolderInHWCloudResult(int iNetResult, bool bExist);
    void checkFolderInHWCloudResult(int iNetResult, bool bExist, QString strFolderId,
                                    QString strParamAttach, QString strParamAddition);
    void createMainFolderInHWCloudResult(int iNetResult, bool bCreateSuccess);
    void downloadFileInHWCloudResult(int iNetResult, bool bDownloadSuccess);
    void createDirToHWCloudResult(int iNetResult, QJsonObject js);
    void deleteLocalHWCFile(QString strFilePath, QString strFileId, QString strNoteFileID);
    void requestClearLocalHWCFolder();

public slots:
    // A result text of the login page: its first JSON object (first "{" through first "}").
    void responseFromLogIn(QString strUrl, QString strResult);
    // The token reply of the redirect page; always ends with loginResult(1, false, "").
    void responseFromLogInWithJson(bool bSuccess, QString strJsonResult);
    void on_response(RequestPersonInfo rInfo, QByteArray bytArrayDatassss);
    void on_response_error(RequestPersonInfo rInfo, QJsonObject jsError);
    void on_response_progress(RequestPersonInfo rInfo, qint64 iHaveFinish, qint64 iTotal);

private:
    void onUserInfoReply(const RequestPersonInfo& info, const QJsonObject& reply);
    void onAppFolderCheckReply(const QJsonObject& reply);
    void onAppFolderCreateReply(const QJsonObject& reply);
    void onDeleteReply(const RequestPersonInfo& info);
    void onDownloadReply(const RequestPersonInfo& info, const QByteArray& body);
    void onFolderCheckReply(const RequestPersonInfo& info, const QJsonObject& reply);
    bool readUploadContent(const QString& localPath, QByteArray& content, const QString& attach,
                           bool update);

    Endpoints m_endpoints;
    QPointer<ShowUrlForm> m_loginPage;
    QMap<QString, QString> m_mimeTypes;
    QDateTime m_lastSync;
    QString m_refreshToken;
    int m_requestTimeoutMs = 5000;
    bool m_syncRunning = false;
};
