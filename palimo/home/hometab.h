#pragma once
// HomeTab: the home page of the main window: five side buttons (开始, 最近, 我的下载, 翻译,
// 云文档), the advertisement panel and the common folders (MyFolders) on the left, and one page
// at a time on the right. A side button shows its own page; a common-folder button shows the
// folder route in the page view "showURLForm". The favourites page and the two local browser
// pages are built hidden and stay hidden.
//
// Ownership: the main window builds it (MainWindow::showHome) into its page stack and keeps a
// guarded pointer; closing it makes the main window forget it (MainWindow::clearHomeTab). Its
// pages, the panel and MyFolders are its children. GUI thread only; nothing throws.
#include "home/hometabform.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>

class MainWindow;
class MyFolders;
class QPushButton;

class HomeTab : public QWidget {
    Q_OBJECT
public:
    HomeTab(MainWindow* mainWindow, QWidget* parent = nullptr);
    // Built in steps instead: the tab holds nothing yet; each buildStep builds one part of it,
    // and it is whole once buildStep has returned false. The main window builds it so after a
    // start, one turn of the event loop a step, so that the window answers meanwhile.
    enum InStepsTag { InSteps };
    HomeTab(MainWindow* mainWindow, QWidget* parent, InStepsTag);
    ~HomeTab() override;
    // Builds the next part; false once the tab is whole (then at once).
    bool buildStep();

    // "my_start", "my_recent", "my_favorite", "my_cloud", "my_translate", "my_download": shows
    // that page. Any other name only marks the common folder of that name checked.
    void switchToPage(const QString& name);
    void refreshFavorites();
    // A recent entry changed (a document was opened): the recent-files page moves the row of
    // id ("changeListPosition") and the start page reloads its list ("updateRecentList").
    void updateRecentLists(const QString& id);
    // The maker's account signed in or out: the start page and the translation records follow.
    void notifyLoginStateChanged();

    // The cloud drive (hometabcloud.cpp). Uploads a local document, or the note file of a
    // cloud document when the drive's note is older than lastUpdateTime; each answers later
    // through the matching result signal when partName is "local".
    void uploadFileToCloud(QString localPath, QString parentId, QString callbackName,
                           QString partName);
    void updateCloudFileNote(QString notePath, QDateTime lastUpdateTime, QString relationFilePath,
                             QString relationFileId, QString parentId, QString callbackName,
                             QString partName);
    // A drive sign-in made elsewhere (the main window's login page) succeeded.
    void reportCloudLoginSucceeded();
    // Drops a document from the drive lists (the recent page's cloud rows).
    void clearInvalidCloudData(QString fileId, QString filePath, QString notePath);

    const HomeTabForm& form() const { return m_ui; }
    MyFolders* myFolders() const { return m_folders; }
    // The button whose page shows: a side button or a common-folder button; null once removed.
    QPushButton* currentButton() const;
    // The page of a button, by its object name; null for a null button.
    QWidget* pageOf(QPushButton* button) const;
    // A page of the page area by its object name ("start_form", "showURLForm", ...).
    QWidget* page(const char* objectName) const;

signals:
    void jumptoStartForm();
    void checkedButtonChanged(QPushButton* button);
    // The cloud page's results for part "local" (the main window's uploads), parsed.
    void uploadFileInfoForLocalResult(QJsonObject js);
    void updateFileNoteInfoForLocalResult(QJsonObject js);
    // A cloud document is gone from the drive while its local copy still exists.
    void openCloudFileWithFileNotInCloud(QString strFileId, QString strFilePath,
                                         QString strNotePath);
    void needClearInvalidCloudDataInList(QString strFileId, QString strFilePath);
    // An upload was asked for while the drive is not signed in.
    void requestHwcloudLoginInMainWindow();

    // Requests for the main window and its answers, with the part name of the page that asked
    // ("start", "recent", "cloud"; "local" for the document side). The main window connects
    // them when it builds the home tab (mainwindowhomeroutes.cpp).
    void openLocalFile(QString strFilePath, QString strLastOpenPosInfo, QString strPartName,
                       QString strCallBack = QString());
    void openLocalFileResult(bool bResult, QString strPartName, QString strCallBack = QString());
    void openHWCFile(QString strFilePath, QString strFileId, QString strNoteId,
                     QString strLastOpenPosInfo, QString strCallBack = QString());
    void openHWCFileResult(bool bResult, int iErrorNo, QString strCallBack = QString());
    void deleteLocalHWCFile(QString strFilePath, QString strNoteId);
    void requestZekSelectLocalFileToOpen(QString callbackName);
    void openHWCFileResultOnOtherPart(bool bResult, QString strFileId, QString strFilePath,
                                      QString strNotePath, QString strPartName,
                                      QString strCallBack = QString());
    void openCloudFileAtLocalOnOtherPart(QString strFilePath, QString strFileId,
                                         QString strPartName, QString strNoteId,
                                         QString strLastOpenPosInfo,
                                         QString strCallBack = QString());
    // Relayed unchanged from the pages (hometabrouting.cpp) for the main window.
    void openUrlInBrowser(QString strUrl);
    void requestOpenFilePos(QString strFilePath);
    void openDragInFileInWeb(QString strFilePath);
    void requestMmergeDocument(QString callbackName);
    void requestSplitDocument(QString callbackName);
    // The main window's translation reports, for the translation records page.
    void onReceiveTranslateProgressChangedFromMainWindow(QString id, int state, int progress);
    void onReceiveAddTranslateSigFromMainWindow(QString json);

public slots:
    // The start page's loading sign while a document opens for a page.
    void ZekOpenFileShowLoad(bool isShow);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void switchTo(QPushButton* buttonSender);
    void switchTo();
    // The cloud drive's sign-in changed, as the main window heard it from the token thread.
    void onLoginStateChangeNotInCLoudMode(bool bLogIn);

private:
    // The part names of the pages asking the main window and the cloud page.
    static inline const QString kStart = QStringLiteral("start");
    static inline const QString kRecent = QStringLiteral("recent");
    static inline const QString kCloud = QStringLiteral("cloud");
    static inline const QString kLocal = QStringLiteral("local");

    // What follows the widget tree: the common folders, the connections, the first page.
    void finishBuild();
    // The side buttons, top to bottom.
    QList<QPushButton*> sideButtons() const;
    void connectPages();
    // The pages' requests that the main window serves without an answer to the page, relayed
    // (hometabrouting.cpp).
    void connectMainWindow();
    void connectTranslateRecords();
    // The cloud page's results for the other pages (hometabcloud.cpp).
    void connectCloudPage();
    // The start and recent pages' requests, the cloud requests served for them with a
    // short-lived drive client, the answers routed by part name and the sign-in fan-outs
    // (hometabrequests.cpp).
    void connectPageRequests();
    void routeOpenLocalFileResult(bool bResult, const QString& partName, const QString& callback);
    void routeOpenHWCFileResult(bool bResult, const QString& partName, const QString& callback);
    void openCloudFileForPage(const QString& fileId, const QString& callbackName,
                              const QString& partName);
    void saveCloudFileForRecent(const QString& fileId, const QString& savePath,
                                const QString& callbackName);
    void showCloudFolderForRecent(const QString& folderId, const QString& callbackName);
    void uploadForRecent(const QString& localPath, const QString& parentId,
                         const QString& callbackName);
    void searchInFolder(const QString& path);
    void onCloudPageLoginStateChange(bool bLogIn);
    // What both sign-in changes tell the translation records and the start page.
    void followLoginState(bool bLogIn);

    HomeTabForm m_ui;
    MainWindow* m_mainWindow = nullptr;
    MyFolders* m_folders = nullptr;
    QPointer<QPushButton> m_currentButton;
    std::deque<std::function<void()>> m_buildSteps; // what is left to build
};
