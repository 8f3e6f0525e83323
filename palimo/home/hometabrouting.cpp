// HomeTab: the start and recent pages' requests that the main window serves without an answer
// to the page (show in folder, dropped files, merge and split), and the recent list's changes.
#include "home/hometab.h"

#include "home/recentform.h"
#include "home/startform.h"
#include "readingaids/translate/hometranslateform.h"
#include "shell/mainwindow.h"
#include "web/home/mydownloadform.h"
#include "web/homepanels/advform.h"

void HomeTab::connectMainWindow() {
    StartForm* start = m_ui.start_form;
    RecentForm* recent = m_ui.recent_form;
    MainWindow* window = m_mainWindow;
    if (!window)
        return;
    connect(start, &StartForm::requestOpenFilePos, window, &MainWindow::openFilePos);
    // Links of the start page, the downloads page and the advertisement go to the built-in browser.
    connect(start, &StartForm::openUrlInBrowser, window, &MainWindow::openUrlInBrowser);
    connect(m_ui.mydownload_form, &MyDownloadForm::openUrlInBrowser, window,
            &MainWindow::openUrlInBrowser);
    connect(m_ui.advWidget, &ADVForm::openUrlInBrowser, window, &MainWindow::openUrlInBrowser);
    connect(recent, &RecentForm::requestOpenFilePos, window, &MainWindow::openFilePos);
    auto openDropped = [window](QString path) { window->openFile(path); };
    connect(start, &StartForm::openDragInFileInWeb, window, openDropped);
    connect(recent, &RecentForm::openDragInFileInWeb, window, openDropped);
    connect(start, &StartForm::requestMmergeDocument, window, [window] { window->mergeDocument(); });
    connect(start, &StartForm::requestSplitDocument, window, [window] { window->splitDocument(); });
    // The cloud drive's sign-in as the token thread reports it.
    connect(window, &MainWindow::onLoginStateChange, this,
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
void HomeTab::connectTranslateRecords() {
    HomeTranslateForm* records = m_ui.translate_form;
    MainWindow* window = m_mainWindow;
    connect(window, &MainWindow::onReceiveTranslateProgressChanged, records,
            &HomeTranslateForm::updateTranslateProgressOnTranslate);
    connect(window, &MainWindow::onReceiveAddTranslateSig, records,
            &HomeTranslateForm::addTranslateFilesOnTranslate);
    connect(
        records, &HomeTranslateForm::openLocalFile, window,
        [window](QString path, QString position, QString) { window->openFile(path, position); });
    connect(records, &HomeTranslateForm::openHWCFile, window,
            [window](QString path, QString fileId, QString noteId, QString position, QString) {
                window->openFileInMultiInstanseApp(path, position, true, 1, fileId, noteId);
            });
    connect(records, &HomeTranslateForm::openDragInFileInWeb, window,
            [window](QString path) { window->openFile(path); });
}

void HomeTab::notifyLoginStateChanged() {
    m_ui.start_form->notifyPage(QStringLiteral("toZekloginStateChanged"));
    m_ui.translate_form->onSigMireloLoginStateChange();
}
