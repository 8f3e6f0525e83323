// HomeTab: the pages' requests that the main window serves without an answer to the page (show
// in folder, links, dropped files, merge and split), relayed as the home tab's signals; the
// translation records page's requests and reports; the recent list's changes.
#include "home/hometab.h"

#include "home/recentform.h"
#include "home/startform.h"
#include "readingaids/translate/hometranslateform.h"
#include "shell/window/mainwindow.h"
#include "web/home/mydownloadform.h"
#include "web/homepanels/advform.h"

void HomeTab::connectMainWindow() {
    StartForm* start = m_ui.start_form;
    RecentForm* recent = m_ui.recent_form;
    // Requests only the main window serves leave as the home tab's own signals, unchanged.
    connect(start, &StartForm::requestOpenFilePos, this, &HomeTab::requestOpenFilePos);
    connect(recent, &RecentForm::requestOpenFilePos, this, &HomeTab::requestOpenFilePos);
    connect(start, &StartForm::openUrlInBrowser, this, &HomeTab::openUrlInBrowser);
    connect(m_ui.mydownload_form, &MyDownloadForm::openUrlInBrowser, this,
            &HomeTab::openUrlInBrowser);
    connect(m_ui.advWidget, &ADVForm::openUrlInBrowser, this, &HomeTab::openUrlInBrowser);
    connect(start, &StartForm::openDragInFileInWeb, this, &HomeTab::openDragInFileInWeb);
    connect(recent, &RecentForm::openDragInFileInWeb, this, &HomeTab::openDragInFileInWeb);
    connect(start, &StartForm::requestMmergeDocument, this, &HomeTab::requestMmergeDocument);
    connect(start, &StartForm::requestSplitDocument, this, &HomeTab::requestSplitDocument);
    // The cloud drive's sign-in as the token thread reports it.
    if (m_mainWindow)
        connect(m_mainWindow, &MainWindow::onLoginStateChange, this,
                &HomeTab::onLoginStateChangeNotInCLoudMode);
    // A changed recent list shows on the start page too.
    connect(recent, &RecentForm::removeFileAtRecentList, start,
            [start] { start->notifyPage(QStringLiteral("updateRecentList")); });
    connect(recent, &RecentForm::changeFileNameAtRecentList, start,
            [start] { start->notifyPage(QStringLiteral("updateRecentList")); });
    connect(recent, &RecentForm::changeFileNameAtRecentList, m_ui.translate_form,
            &HomeTranslateForm::updateTranslateFilesOnTranslate);
    connectTranslateRecords();
}

// The translation records page: the jobs' progress and new rows, and the documents it opens.
// Its requests carry no part name: the page's callback name travels as one, so the answer
// reaches no page.
void HomeTab::connectTranslateRecords() {
    HomeTranslateForm* records = m_ui.translate_form;
    connect(this, &HomeTab::onReceiveTranslateProgressChangedFromMainWindow, records,
            &HomeTranslateForm::updateTranslateProgressOnTranslate);
    connect(this, &HomeTab::onReceiveAddTranslateSigFromMainWindow, records,
            &HomeTranslateForm::addTranslateFilesOnTranslate);
    connect(records, &HomeTranslateForm::openLocalFile, this,
            [this](QString path, QString position, QString callbackName) {
                emit openLocalFile(path, position, callbackName, QString());
            });
    connect(records, &HomeTranslateForm::openHWCFile, this,
            [this](QString path, QString fileId, QString noteId, QString position, QString) {
                emit openHWCFile(path, fileId, noteId, position, QString());
            });
    connect(records, &HomeTranslateForm::openDragInFileInWeb, this,
            &HomeTab::openDragInFileInWeb);
}

void HomeTab::notifyLoginStateChanged() {
    m_ui.start_form->notifyPage(QStringLiteral("toZekloginStateChanged"));
    m_ui.translate_form->onSigMireloLoginStateChange();
}
