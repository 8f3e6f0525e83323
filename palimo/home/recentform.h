#pragma once

#include <QStringList>
// RecentForm: the home tab's recent-files page ("最近"): the recent route of the built-in web
// application in a page view, answering the page's calls about the recent list: list, open,
// show in folder, rename (also with a name proposed from the document's literature record),
// remove one or all entries, download a cloud document to a chosen path and upload a local one.
// The rows change only through the main window's recent-file operations; cloud work and
// opening leave as the signals below, which the home tab routes, and their outcomes come back
// through zekOpenFileResult, zekOpenFileInHWCloudResult and openHWCDirOnRecentResult. Every
// answer to the page leaves as returnResultToJs (function name, JSON text).
//
// Ownership: the home tab builds it; the page view is its child. GUI thread only, except a name
// proposal's look-up, which runs on a QThread of its own that ends and deletes itself.
#include <QJsonObject>
#include <QWidget>

class MainWindow;
class ShowUrlForm;

class RecentForm : public QWidget {
    Q_OBJECT
public:
    explicit RecentForm(QWidget* parent = nullptr);

    ShowUrlForm* pageView() const { return m_page; }

    // {"result": true, "message": "成功", "data": {"counts", "recentList"}}, or
    // {"result": false, "message": "失败"} without rows.
    QJsonObject buildRecentFilesJson();
    // Sends the entry of id under name ("size" empty); nothing when there is no such row.
    void sendRecentFileItem(QString id, QString name);
    // Deletes the cloud entry's row and tells the listeners; no reply.
    void removeCloudRecentEntry(QString id);
    // True, with path set, when id's row is a cloud document.
    bool isCloudRecentFile(const QString& id, QString& path);
    // The base name rule of a rename: not "." or "..", 1 to 200 characters, none of the
    // characters a file name cannot hold on the platforms the documents travel to.
    static bool isValidFileName(const QString& path);

signals:
    void openLocalFileOnRecent(QString strFilePath, QString strLastOpenPosInfo,
                               QString callbackName);
    void zekOpenFileResult(bool bResult, int iErrorNo, QString callbackName);
    void zekOpenFileInHWCloud(QString strFileId, QString callbackName);
    void zekOpenFileInHWCloudResult(bool bResult, int iErrorNo, QString callbackName);
    void openHWCDirOnRecent(QString strFolderId, QString callbackName);
    void openHWCDirOnRecentResult(bool bResult, QString callbackName);
    void changeFileNameAtRecentList(QString oldFileId, QString newFileId, QString newFilePath);
    void removeFileAtRecentList(QString strFileId);
    void requestZekHWCUploadfileToCloud(QString strLocalFilePath, QString strParentId,
                                        QString callbackName);
    void requestZekHWCSaveFileToLocal(QString strFileId, QString strSavePath, QString callbackName);
    void returnResultToJs(QString callbackName, QString strParam);
    void requestOpenFilePos(QString strFilePath);
    void openDragInFileInWeb(QString strFilePath);

public slots:
    void clearRecentFiles(QString callbackName);
    void onUpdateRecentFiles(QString callbackName);
    void onZekOpenLocalFile(QString strLocalFilePath, QString callbackName);
    void onZekOpenLocalFileResult(bool bResult, int iErrorNo, QString callbackName);
    void onZekOpenLocalDir(QString strLocalFilePath, QString callbackName);
    void onZekRemoveRecentFile(QString strFilePath, QString callbackName);
    void onZekChangeFileName(QString oldName, QString newName, QString callbackName);
    void onZekAutoChangeFileName(QString oldName, QString callbackName);
    void onZekHWCOpenFile(QString strFileId, QString callbackName);
    void onZekHWCOpenFileResult(bool bResult, int iErrorNo, QString callbackName);
    void onZekHWCOpenDir(QString strFileId, QString callbackName);
    void onZekHWCOpenDirResult(bool bResult, QString callbackName);
    void onZekHWCUploadfileToCloud(QString strLocalFilePath, QString strParentId,
                                   QString callbackName);
    void onZekHWCSaveFileToLocal(QString strFileId, QString strSavePath, QString callbackName);
    void onZekRemoveCloudRecentFile(QString strFileId, QString callbackName);
    void onZekHWCGetSaveFilePath(QString saveFileType, QString strResFileName,
                                 QString callbackName);
    void onSigLoginStateChange(bool isLogin);
    void deleteHwCloudFileInList(QString strFileId, QString strFilePath);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initConnections();
    void reply(const QString& callbackName, const QJsonObject& answer);
    void answerOutcome(bool result, int errorNo, const QString& callbackName);
    // Runs on the proposal's own thread; id was read on the GUI thread.
    void proposeFileName(const QString& id, const QString& oldName, const QString& callbackName);
    MainWindow* mainWindow() const;
    // What the page may touch: a local document of the recent list, or a path the user chose in
    // this page's save dialog.
    bool isRecentLocalFile(const QString& path) const;

    ShowUrlForm* m_page = nullptr;
    QStringList m_chosenSavePaths; // answers of the save dialog, for the copy to local
};
