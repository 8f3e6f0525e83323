// MainWindow and its home tab: the pages' opening requests, answered back with the part name
// of the page that asked, their other requests (folder, links, dropped files, merge, split),
// the translation reports for the records page, the drive's results for the document windows,
// and the cloud page's deletions of local copies.
#include "shell/window/mainwindow.h"

#include "accounts/hwcloudstate.h"
#include "foundation/files/notepaths.h"
#include "foundation/files/safepaths.h"
#include "home/hometab.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

void MainWindow::connectHomeTab(HomeTab* home) {
    // openFile answers 0 for a document it refused (with its message): not opened for the page.
    connect(home, &HomeTab::openLocalFile, this,
            [this, home](QString path, QString position, QString part, QString callback) {
                home->ZekOpenFileShowLoad(true);
                // The engine opens it off the window's thread; the page hears once it has.
                QPointer<HomeTab> asker(home);
                openFileAfterEngine(path, position, [this, asker, part, callback](int result) {
                    if (asker && homeTab() == asker)
                        asker->ZekOpenFileShowLoad(false);
                    emit openLocalFileResult(result > 0, part, callback);
                });
            });
    connect(home, &HomeTab::openHWCFile, this,
            [this](QString path, QString fileId, QString noteId, QString position,
                   QString callback) {
                // The page's error numbers are those of its own local-copy step; a document
                // the window could not open carries none of them.
                openFileAfterEngine(
                    path, position,
                    [this, callback](int result) { emit openHWCFileResult(result > 0, 0, callback); },
                    {1, fileId, noteId});
            });
    connect(home, &HomeTab::requestZekSelectLocalFileToOpen, this, [this](QString callback) {
        const int result = open();
        emit openLocalFileResult(result > 0, QStringLiteral("start"), callback);
    });
    connect(home, &HomeTab::deleteLocalHWCFile, this, &MainWindow::deleteLocalHWCFile);
    connect(home, &HomeTab::requestOpenFilePos, this, &MainWindow::openFilePos);
    connect(home, &HomeTab::openUrlInBrowser, this, &MainWindow::openUrlInBrowser);
    connect(home, &HomeTab::openDragInFileInWeb, this,
            [this](QString path) { openFileAfterEngine(path, QString()); });
    connect(home, &HomeTab::requestMmergeDocument, this, [this] { mergeDocument(); });
    connect(home, &HomeTab::requestSplitDocument, this, [this] { splitDocument(); });
    connect(this, &MainWindow::onReceiveTranslateProgressChanged, home,
            &HomeTab::onReceiveTranslateProgressChangedFromMainWindow);
    connect(this, &MainWindow::onReceiveAddTranslateSig, home,
            &HomeTab::onReceiveAddTranslateSigFromMainWindow);
    // The drive side's results and requests for the document windows.
    connect(home, &HomeTab::uploadFileInfoForLocalResult, this, &MainWindow::onUploadFileResult);
    connect(home, &HomeTab::updateFileNoteInfoForLocalResult, this,
            &MainWindow::onUpdateFileNoteResult);
    connect(home, &HomeTab::openCloudFileWithFileNotInCloud, this,
            [this](QString fileId, QString path, QString note) {
                handleFileNotInCloud(fileId, path, note);
            });
    connect(home, &HomeTab::requestHwcloudLoginInMainWindow, this,
            &MainWindow::showCloudDriveLogin);
    connect(home, &HomeTab::openCloudFileAtLocalOnOtherPart, this,
            &MainWindow::openCloudFileAtLocal);
    connect(this, &MainWindow::openLocalFileResult, home, &HomeTab::openLocalFileResult);
    connect(this, &MainWindow::openHWCFileResult, home, &HomeTab::openHWCFileResult);
}

void MainWindow::deleteLocalHWCFile(QString strFilePath, QString strNoteId) {
    if (strFilePath.isEmpty() || findMdiChild(strFilePath))
        return;
    // The request names a file from the drive's page: only the drive's own local copies go.
    if (!isPathInsideFolder(strFilePath, HWCloudState::localRoot())) {
        qWarning() << "palimo: not a cloud copy, kept:" << strFilePath;
        return;
    }
    removeIfInside(getNoteXmlPath(strFilePath, true, strNoteId), {HWCloudState::localRoot()});
    QFile::remove(strFilePath);
}

void MainWindow::openCloudFileAtLocal(QString strFilePath, QString strFileId, QString strPartName,
                                      QString strNoteId, QString strLastOpenPosInfo,
                                      QString strCallBack) {
    const auto answer = [=](int result) {
        const QString note = getNoteXmlPath(strFilePath, true, QString());
        if (HomeTab* home = homeTab())
            emit home->openHWCFileResultOnOtherPart(result > 0, strFileId, strFilePath, note,
                                                    strPartName, strCallBack);
    };
    openFileAfterEngine(strFilePath, strLastOpenPosInfo, answer, {1, strNoteId});
}
