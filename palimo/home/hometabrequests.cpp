// HomeTab: the start and recent pages' requests for the main window, their cloud requests
// (served here with a short-lived drive client), the answers routed back by part name and the
// sign-in fan-outs.
#include "home/hometab.h"

#include "accounts/cloudform.h"
#include "accounts/operatorhwcloud.h"
#include "foundation/files/backgroundcopy.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/jsontext.h"
#include "foundation/files/notepaths.h"
#include "home/folders/myfolders.h"
#include "home/recentform.h"
#include "home/startform.h"
#include "readingaids/translate/hometranslateform.h"
#include "web/showurlform.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QPushButton>

void HomeTab::connectPageRequests() {
    // The lambdas below keep these raw pointers. They must be set by now, which holds because
    // finishBuild runs after every page step, and the pages live as long as the tab.
    StartForm* start = m_ui.start_form;
    RecentForm* recent = m_ui.recent_form;
    CloudForm* cloud = m_ui.cloud_form;

    // Opening requests leave with the asking page's part name.
    connect(start, &StartForm::openFile, this,
            [this](QString path, QString position, QString callback) {
                emit openLocalFile(path, position, kStart, callback);
            });
    connect(m_folders, &MyFolders::openFile, this,
            [this](QString path, QString position, QString callback) {
                emit openLocalFile(path, position, kStart, callback);
            });
    connect(recent, &RecentForm::openLocalFileOnRecent, this,
            [this](QString path, QString position, QString callback) {
                emit openLocalFile(path, position, kRecent, callback);
            });
    connect(start, &StartForm::zekSelectLocalFileToOpen, this,
            &HomeTab::requestZekSelectLocalFileToOpen);
    // The signal's second argument is dropped, since the search runs on the start page and nothing
    // is answered under a callback name.
    connect(m_folders, &MyFolders::requestDocumentSearchOnMyfolder, this,
            [this](QString path, QString) { searchInFolder(path); });
    connect(start, &StartForm::zekOpenFileInHWCloud, this,
            [this](QString fileId, QString callback) {
                openCloudFileForPage(fileId, callback, kStart);
            });
    connect(recent, &RecentForm::zekOpenFileInHWCloud, this,
            [this](QString fileId, QString callback) {
                openCloudFileForPage(fileId, callback, kRecent);
            });
    connect(recent, &RecentForm::openHWCDirOnRecent, this,
            [this](QString folderId, QString callback) {
                showCloudFolderForRecent(folderId, callback);
            });
    connect(recent, &RecentForm::requestZekHWCUploadfileToCloud, this,
            [this](QString path, QString parentId, QString callback) {
                uploadForRecent(path, parentId, callback);
            });
    // Runs inside the page's emit. The method itself returns quickly, because the copying is
    // handed to a background thread.
    connect(
        recent, &RecentForm::requestZekHWCSaveFileToLocal, this,
        [this](QString fileId, QString savePath, QString callback) {
            saveCloudFileForRecent(fileId, savePath, callback);
        },
        Qt::DirectConnection);

    // The cloud page.
    connect(cloud, &CloudForm::openHWCFile, this,
            [this](QString path, QString id, QString note, QString position, QString callback) {
                emit openHWCFile(path, id, note, position, callback);
            });
    connect(cloud, &CloudForm::openLocalFile, this,
            [this](QString path, QString position, QString callback) {
                emit openLocalFile(path, position, kCloud, callback);
            });
    // The cloud page's own opening requests are answered straight to it. Those made for the start
    // and recent pages use openHWCFileResultOnOtherPart below, which carries a part name.
    connect(this, &HomeTab::openHWCFileResult, cloud, &CloudForm::onZekHWCOpenFileResult);
    // The middle argument is left out: the main window's signal takes only the path and the note.
    connect(cloud, &CloudForm::deleteLocalHWCFile, this,
            [this](QString path, QString, QString note) { emit deleteLocalHWCFile(path, note); });
    connect(cloud, &CloudForm::onLoginStateChange, this, &HomeTab::onCloudPageLoginStateChange);
    // The start page's recent route renames cloud files.
    connect(cloud, &CloudForm::onFinishUpdateFileNameInHWCloudForOtherPart, this,
            [start](QString callback, QString param, QString module) {
                if (module == kRecent)
                    emit start->returnResultToJs(callback, param);
            });
    connect(cloud, &CloudForm::onOperatorHwcloudFileFinish, this,
            [start, recent](QString fileId, ENUMOPERATORKIND kind, QString) {
                // Only a deletion touches the recent page. The entry is removed before the reload
                // is asked for, so that the reloaded list no longer holds it. The start page
                // reloads its list after every kind of operation.
                if (kind == OperatorDeleted) {
                    recent->removeCloudRecentEntry(fileId);
                    recent->onUpdateRecentFiles(QStringLiteral("changeRecentList"));
                }
                start->notifyPage(QStringLiteral("updateRecentList"));
            });

    // Answers come back by part name.
    connect(this, &HomeTab::openLocalFileResult, this,
            [this](bool ok, QString part, QString callback) {
                routeOpenLocalFileResult(ok, part, callback);
            });
    connect(this, &HomeTab::openHWCFileResultOnOtherPart, this,
            [this](bool ok, QString, QString, QString, QString part, QString callback) {
                routeOpenHWCFileResult(ok, part, callback);
            });
}

void HomeTab::routeOpenLocalFileResult(bool bResult, const QString& partName,
                                       const QString& callback) {
    // Results for parts other than these two, such as "cloud" or "local", pass without effect
    // here. The second argument is -1 for success and failure alike, so a page can go only by
    // bResult.
    if (partName == kStart)
        emit m_ui.start_form->openFileResult(bResult, -1, callback);
    else if (partName == kRecent)
        emit m_ui.recent_form->zekOpenFileResult(bResult, -1, callback);
}

void HomeTab::routeOpenHWCFileResult(bool bResult, const QString& partName,
                                     const QString& callback) {
    // Same routing as for local files, but through each page's cloud signal, so the page can tell
    // the two kinds of answer apart.
    if (partName == kStart)
        emit m_ui.start_form->zekOpenFileInHWCloudResult(bResult, -1, callback);
    else if (partName == kRecent)
        emit m_ui.recent_form->zekOpenFileInHWCloudResult(bResult, -1, callback);
}

// Ends in exactly one of three signals: open the known local copy, report a document that is gone
// from the drive but still on disk, or report failure to the asking page.
void HomeTab::openCloudFileForPage(const QString& fileId, const QString& callbackName,
                                   const QString& partName) {
    OperatorHWCloud client;
    QString localPath, id, position;
    // A hit fills the path, note id and last position. The main window then opens the local file
    // and answers later, using the part name and callback sent along.
    if (client.getLocalFileInfoFromDB(fileId, localPath, id, position)) {
        emit openCloudFileAtLocalOnOtherPart(localPath, fileId, partName, id, position,
                                             callbackName);
        return;
    }
    QString path;
    QString notePath;
    // The recent list is the second source: the drive's records may not know a document that was
    // opened before. The call also fills path.
    if (m_ui.recent_form->isCloudRecentFile(fileId, path)) {
        notePath = getNoteXmlPath(path, true, QString());
        // The file is still on disk, so the main window is told instead of the page. This signal
        // has no part name or callback, and no failure is sent from here.
        if (isFileExist(path)) {
            emit openCloudFileWithFileNotInCloud(fileId, path, notePath);
            return;
        }
    }
    // Both paths are empty if the document was not in the recent list; they are filled if it was
    // listed but its file no longer exists.
    emit openHWCFileResultOnOtherPart(false, fileId, path, notePath, partName, callbackName);
}

void HomeTab::saveCloudFileForRecent(const QString& fileId, const QString& savePath,
                                     const QString& callbackName) {
    OperatorHWCloud client;
    QString localPath, id, position;
    RecentForm* recent = m_ui.recent_form;
    // Without a local record there is nothing to copy, and the page is answered at once with
    // {"result": false} and no path. The later answer carries both path and result.
    if (!client.getLocalFileInfoFromDB(fileId, localPath, id, position)) {
        emit recent->returnResultToJs(callbackName,
                                      getStringFromJsonObject(QJsonObject{{"result", false}}));
        return;
    }
    // The copy reads the whole document: on a thread of its own, the page answered once it has
    // ended.
    const QString note = CloudForm::localCopyNote(localPath, fileId);
    // The first lambda does the copying and holds only strings, by value, because this method has
    // returned by the time it runs. The page is touched only in the second one, which receives the
    // outcome.
    runBackgroundCopy(
        recent,
        [localPath, note, savePath] { return CloudForm::saveLocalCopy(localPath, note, savePath); },
        [recent, callbackName, savePath](bool ok) {
            emit recent->returnResultToJs(
                callbackName,
                getStringFromJsonObject(QJsonObject{{"path", savePath}, {"result", ok}}));
        });
}

void HomeTab::showCloudFolderForRecent(const QString& folderId, const QString& callbackName) {
    OperatorHWCloud client;
    // The lookup gives the parent of folderId, and that parent is what the cloud page lists at the
    // end. An empty result means failure, and the showing page stays as it is.
    const QString parent = client.getParentFolderFromDB(folderId);
    if (parent.isEmpty()) {
        emit m_ui.recent_form->openHWCDirOnRecentResult(false, callbackName);
        return;
    }
    emit m_ui.recent_form->openHWCDirOnRecentResult(true, callbackName);
    // The switch is done by hand here, not through switchTo. A null current button gives a null
    // page, so there may be nothing to hide.
    if (QWidget* shown = pageOf(m_currentButton))
        shown->hide();
    // The old button is unchecked before my_cloud is checked. If the cloud page was already
    // showing, both are the same button, and the reverse order would leave it unchecked.
    if (m_currentButton)
        m_currentButton->setChecked(false);
    // Recording the button lets the next switchTo find and hide the cloud page.
    m_currentButton = m_ui.my_cloud;
    m_ui.cloud_form->show();
    m_ui.my_cloud->setChecked(true);
    m_ui.cloud_form->onZekHWCGetFilesInfoInFolder(parent, QStringLiteral("recentChangeBread"));
}

void HomeTab::uploadForRecent(const QString& localPath, const QString& parentId,
                              const QString& callbackName) {
    // Without a token the main window is asked for a sign-in and the upload is dropped, not
    // queued: the user has to ask again afterwards.
    if (!OperatorHWCloud::hasAccessToken()) {
        emit requestHwcloudLoginInMainWindow();
        return;
    }
    // The part name "recent" brings the result back to the recent page through connectCloudPage.
    uploadFileToCloud(localPath, parentId, callbackName, kRecent);
}

// A search in a common folder runs on the start page, in that one folder. The request is written
// by the JSON writer, so a path holding quotes or backslashes reaches the page intact.
void HomeTab::searchInFolder(const QString& path) {
    // The click switches pages before it returns, so the start page is showing when it gets the
    // request. If it was showing already, switchTo merely checks the button again.
    m_ui.my_start->click();
    // For the folder C:\Docs the text is {"search":false,"searchPath":["C:\\Docs"],"status":true}.
    // The path sits in an array even though there is only one.
    const QJsonObject request{
        {"status", true}, {"search", false}, {"searchPath", QJsonArray{path}}};
    m_ui.start_form->sendSelectedLocation(getStringFromJsonObject(request));
}

void HomeTab::followLoginState(bool bLogIn) {
    m_ui.translate_form->onSigLoginStateChange(bLogIn);
    m_ui.start_form->onSigLoginStateChange(bLogIn);
}

// The change came from outside the cloud page, so that page has to be reloaded as well; the recent
// page only reloads its list.
void HomeTab::onLoginStateChangeNotInCLoudMode(bool bLogIn) {
    followLoginState(bLogIn);
    m_ui.recent_form->onUpdateRecentFiles(QStringLiteral("changeRecentList"));
    m_ui.cloud_form->loadCloudPage();
}

// Here the cloud page itself reports the change, so it is not told again. The recent page gets the
// new state instead of a plain list reload.
void HomeTab::onCloudPageLoginStateChange(bool bLogIn) {
    qInfo() << "loginStatusL:" << bLogIn;
    followLoginState(bLogIn);
    m_ui.recent_form->onSigLoginStateChange(bLogIn);
}

// The sign belongs to the start page alone, whichever page is showing.
void HomeTab::ZekOpenFileShowLoad(bool isShow) {
    m_ui.start_form->ZekOpenFileShowLoad(isShow);
}
