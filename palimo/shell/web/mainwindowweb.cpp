// MainWindow's web pages: the process-wide pop-up and background forms, the services panel's
// open request, the built-in browser and clearing the browser's cookies and cache.
#include "shell/window/mainwindow.h"

#include "docora.h"
#include "foundation/dialogs/popupinstances.h"
#include "foundation/files/fileoperations.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/themehelper.h"
#include "qcefcontext.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/settings/settingscenter.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/browser/browsermanager.h"
#include "web/browser/browserwindow.h"
#include "web/browser/tabwidget.h"
#include "web/downloads/downloadmanagerwidget.h"
#include "web/showurlform.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QStackedWidget>

BrowserWindow* MainWindow::browserWindow() const {
    return m_browserWindow;
}

ShowUrlForm* MainWindow::backgroundForm() const {
    return m_backgroundForm;
}

void MainWindow::initOtherWeb() {
    getSharedShowUrlForm(this); // made hidden, as a child of this window
    if (!m_backgroundForm) {
        m_backgroundForm = new ShowUrlForm(nullptr, false, false);
        m_backgroundForm->isBackgroundForm = true;
        m_backgroundForm->hide();
    }
}

void MainWindow::connectWebPages() {
    connect(&m_ribbon->settingsCenter(), &SettingsCenter::openUrlInBrowser, this,
            &MainWindow::openUrlInBrowser);
    connect(m_titleBar, &TitleBarWithTab::openUrlPage, this, &MainWindow::openUrlInBrowser);
}

void MainWindow::onWebWidgetOpenUrl(QString json) {
    const QJsonObject request = QJsonDocument::fromJson(json.toUtf8()).object();
    for (const char* key : {"type", "url", "repeat"})
        if (!request.contains(QLatin1String(key)))
            return;
    openUrlInBrowser(request.value(QLatin1String("url")).toString());
}

void MainWindow::openUrlInBrowser(QString url) {
    if (!m_browserManager) {
        m_browserManager = new BrowserManager(this);
        DownloadManagerWidget* downloads = m_browserManager->downloadManagerWidget();
        connect(downloads, &DownloadManagerWidget::openLocalFile, this,
                [this](QString path) { openFileAfterEngine(path, QString()); });
        connect(downloads, &DownloadManagerWidget::openLocalFileDir, this,
                &MainWindow::openFilePos);
        connect(downloads, &DownloadManagerWidget::openUrlInBrowser, this,
                [this, downloads](QString address) {
                    const QMetaObject::Connection announce =
                        connect(this, &MainWindow::sendQCEFWebViewToDownloadManager, downloads,
                                &DownloadManagerWidget::getQCEFViewFromMainwindow);
                    openUrlInBrowser(address);
                    disconnect(announce);
                });
    }
    const bool existed = m_browserWindow != nullptr;
    if (!existed)
        createBrowserWindow();
    TabWidget* tabs = m_browserWindow->tabWidget();
    if (existed) {
        tabs->createTab();
        emit sendQCEFWebViewToDownloadManager(tabs->currentWebView(), m_browserWindow);
    }
    tabs->setUrl(url);
    if (m_webTabMode) {
        m_titleBar->showWebPage(true);
        m_pageStack->setCurrentWidget(m_browserWindow);
    } else if (m_browserSubWindow) {
        m_titleBar->setCurrentTab(m_mdiArea->subWindowList().indexOf(m_browserSubWindow) + 1);
    }
}

// The browser window joins the window as a document-area sub-window with its own tab, or, in
// tab mode, as the page-stack page right after home.
void MainWindow::createBrowserWindow() {
    BrowserWindow* browser = m_browserManager->createWindow(true, m_pageStack);
    m_browserWindow = browser;
    connect(browser, &BrowserWindow::openDragInFileInWeb, this,
            [this](QString path) { openFileAfterEngine(path, QString()); });
    connect(browser, &QObject::destroyed, this, [this, browser] {
        if (m_closing)
            return;
        if (m_webPage == browser)
            m_webPage = nullptr;
        // A new browser window is made only once this pointer is null, so it holds this window
        // or nothing. It is not compared: by now the window is only a QWidget, and reading the
        // pointer back as a browser window is undefined.
        m_browserWindow.clear();
    });
    if (m_webTabMode) {
        m_pageStack->insertWidget(1, browser);
        m_webPage = browser;
        m_titleBar->showWebPage(true);
        m_pageStack->setCurrentWidget(browser);
        connect(browser, &BrowserWindow::requestClose, m_titleBar, &TitleBarWithTab::closeWebPage);
        return;
    }
    QMdiSubWindow* sub = addDocumentWindow(browser, QIcon(ThemeHelper::picPath() + "web.png"),
                                           QStringLiteral("网页浏览"));
    sub->setObjectName(QStringLiteral("web-browser"));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_browserSubWindow = sub;
    // Through the tab's own close road, so the title bar and the sub-windows stay in step.
    connect(browser, &BrowserWindow::requestClose, this, [this, sub] { closeSubWindowTab(sub); });
}

void MainWindow::focusOutEvent(QFocusEvent* event) {
    QMainWindow::focusOutEvent(event);
    QWidget* form = existingSharedShowUrlForm();
    if (!form || !form->isVisible())
        return;
    QWidget* holder = form->parentWidget();
    // Borrowed by another window (the sign-in page over a dialog): it must not linger once
    // the main window is left. The cloud page keeps its own.
    if (holder && holder != this && qstrcmp(holder->metaObject()->className(), "CloudForm") != 0)
        form->hide();
}

bool MainWindow::clearCache() {
    QCefContext* context = QCefContext::instance();
    if (context)
        context->deleteAllCookies();
    if (context && ensureDirExists(context->cefConfig()->cachePath(), false))
        clearBrowserCache();
    docora_126(0, 7);
    return context != nullptr;
}

// Through the browser's own profile: the runtime opens no remote-debugging port to ask.
void MainWindow::clearBrowserCache() {
    if (QCefContext* context = QCefContext::instance())
        context->clearCache();
}
