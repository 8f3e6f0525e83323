// HomeTab: the cloud-drive requests of the main window (uploads of the document in front, the
// drive sign-in made elsewhere, documents gone from the drive) and the cloud page's results
// for the other pages.
#include "home/hometab.h"

#include "accounts/cloudform.h"
#include "foundation/files/jsontext.h"
#include "home/recentform.h"
#include "home/startform.h"
#include "web/showurlform.h"

void HomeTab::connectCloudPage() {
    CloudForm* cloud = m_ui.cloud_form;
    RecentForm* recent = m_ui.recent_form;
    StartForm* start = m_ui.start_form;
    connect(cloud, &CloudForm::onUploadFileInfoForOtherPart, this,
            [this, recent, start](QString part, QString callbackName, QString param) {
                // The part name given with the upload decides who gets the result. The two pages
                // receive the raw text under their callback name, while "local" gets a parsed
                // object without one. A result for any other part is dropped here.
                if (part == kRecent)
                    emit recent->returnResultToJs(callbackName, param);
                else if (part == kStart)
                    emit start->returnResultToJs(callbackName, param);
                else if (part == kLocal)
                    emit uploadFileInfoForLocalResult(getJsonObjectFromString(param));
            });
    // Note updates are passed on for "local" alone, and the callback name is not used.
    connect(cloud, &CloudForm::onUpdateFileNoteInfoForOtherPart, this,
            [this](QString part, QString, QString param) {
                if (part == kLocal)
                    emit updateFileNoteInfoForLocalResult(getJsonObjectFromString(param));
            });
    connect(this, &HomeTab::needClearInvalidCloudDataInList, recent,
            &RecentForm::deleteHwCloudFileInList);
}

void HomeTab::uploadFileToCloud(QString localPath, QString parentId, QString callbackName,
                                QString partName) {
    // Returns at once; the result arrives later through onUploadFileInfoForOtherPart, where
    // partName picks the receiver.
    m_ui.cloud_form->onZekHWCUploadfileToCloudForOther(localPath, parentId, callbackName, partName);
}

void HomeTab::updateCloudFileNote(QString notePath, QDateTime lastUpdateTime,
                                  QString relationFilePath, QString relationFileId,
                                  QString parentId, QString callbackName, QString partName) {
    // The cloud page takes these in another order: parentId moves up to second place and the time
    // follows the file id. Most are strings, so the compiler would not notice two of them swapped.
    m_ui.cloud_form->onZekHWCUpdatefileNoteToCloudForOther(notePath, parentId, relationFilePath,
                                                           relationFileId, lastUpdateTime,
                                                           callbackName, partName);
}

void HomeTab::reportCloudLoginSucceeded() {
    m_ui.cloud_form->reportLoginSucceeded();
}

void HomeTab::clearInvalidCloudData(QString fileId, QString filePath, QString notePath) {
    // The recent list is matched by file id and path, so the note path goes no further.
    Q_UNUSED(notePath)
    emit needClearInvalidCloudDataInList(fileId, filePath);
}
