#pragma once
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

#include <QPointer>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class OperatorHWCloud;
class QThreadPool;
class ShowUrlForm;

// What ended on a cloud file (onOperatorHwcloudFileFinish).
enum ENUMOPERATORKIND { OperatorDeleted = 0, OperatorRenamed = 1 };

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

    void onLoginResult(int iNetResult, bool bLoginSuccesss, QString strParamAttach);
    void onLogoutResult(int iNetResult, bool bLoginSuccesss, QString strParamAttach);
    void onGetUserInfoFromHWCloudResult(int iNetResult, QJsonObject jsResult,
                                        QString strParamAttach);
    void onFinishGetDbFromHWCloud(int iNetResult, bool bSuccess, QString strParamAttach);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void answer(const QString& callbackName, const QJsonObject& object);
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
};
