#include "shell/window/mainwindow.h"

#include "accounts/workgetaccesstocken.h"
#include "foundation/files/engineopen.h"
#include "foundation/widgets/startpolish.h"
#include "foundation/files/safepaths.h"

#include "web/epub/epubhelper.h"
#include "search/find/contentfinder.h"
#include "search/find/searchdialog.h"

#include "foundation/data/dbmana.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/services/accounttables.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "pageview/view/pagerender.h"
#include "print/printengine.h"
#include "foundation/dialogs/dialogseam.h"
#include "ribbon/window/mdichildproxy.h"
#include "ribbon/window/windowservices.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "shell/window/documentregistry.h"
#include "search/autofix/autofixcounter.h"
#include "shell/repair/fontrepairworker.h"
#include "shell/web/mainwindowbridgehost.h"
#include "shell/start/readerengine.h"
#include "shell/start/urlscheme.h"
#include "readingaids/translation/translate.h"
#include "tools/word/qword.h"
#include "web/browser/browserwindow.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStackedWidget>
#include "winsparkle.h"

#include <QStandardPaths>
#include <QToolBar>
#include <QTimer>

#include <atomic>
#include <memory>
#include <utility>

namespace {
std::atomic<MainWindow*> g_instance{nullptr};
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setupUi();
    setObjectName(QStringLiteral("mainwindow"));
    g_instance.store(this);
    // A window closed earlier in this process (tests make several) no longer turns engine
    // events away from this one.
    g_mainWindowClosing.store(false);
    m_publicDatabase = std::make_unique<PublicDatabase>();
    if (!m_publicDatabase->open())
        qWarning() << "MainWindow: the application database cannot be opened";
    QDir().mkpath(QFileInfo(systemDataDbPath()).absolutePath());
    // It holds the drive's refresh tokens.
    keepFileOwnerOnly(systemDataDbPath());
    DBMana::init(systemDataDbPath());
    m_supportedSuffixes =
        QStringList{QStringLiteral(".zek"), QStringLiteral(".pdf"), QStringLiteral(".epub"),
                    QStringLiteral(".vri"), QStringLiteral(".zq"),  QStringLiteral(".wem"),
                    QStringLiteral(".ykt"), QStringLiteral(".ofd")};
    // Every web view asks this window whether a local file its page asks for is a document, and
    // hands it here to open in a tab where the page's owner takes no such documents itself; the
    // files dropped onto a page come here as one drop, as those dropped onto the window. A
    // window closed earlier in the process (tests make several) answers and opens no more.
    QCefViewImpl::setSupportedFileTest([window = QPointer<MainWindow>(this)](const QString& url) {
        return window && window->isSupportedFile(url);
    });
    QCefViewImpl::setDocumentOpener([window = QPointer<MainWindow>(this)](const QString& path) {
        if (window)
            window->openFileAfterEngine(path, QString());
    });
    QCefViewImpl::setDropOpener(
        [window = QPointer<MainWindow>(this)](const QList<QUrl>& urls, QWidget* parent) {
            if (window)
                window->openDroppedFiles(urls, parent);
        });
    connect(this, &MainWindow::openLocalFileOnSearch, this,
            [this](const QString& path, const QString& position) {
                openFileAfterEngine(path, position, [this](int result) {
                    emit openLocalFileOnSearchResult(result != 0);
                });
            });
    // Every account change, whoever reports it (the start-up check, the sign-in window, a
    // sign-out), picks the message wording for the signed-in or signed-out state.
    connect(this, &MainWindow::uidValid, this, [](bool valid) { chooseCurrentMessages(valid); });
    m_fixObj = createFontRepairWorker();
    connectFixObj();
    connect(this, &MainWindow::printMessage, this, &MainWindow::onPrintMessage,
            Qt::QueuedConnection);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::cleanup);
    QTimer::singleShot(0, this, &MainWindow::onInit);
}

MainWindow::~MainWindow() {
    win_sparkle_cleanup();
    stopUpdateThread();
    // A running find ends while every window it may report to still stands.
    if (m_searchDialog) {
        m_searchDialog->stopSearch();
        m_searchDialog->finder()->waitForWorker();
    }
    // Engine threads stop finding document windows before any of them goes, and the document
    // area's last activation reports (while its windows go) find no main window any more.
    DocumentRegistry::instance().clear();
    // Opens begun for requests that never came to open (closed before it was ready).
    dropEngineDocumentsOpenedAhead();
    // A window destroyed without the closing sequence (tests, a failed start) must not leave
    // the analysis worker or translation jobs running into the application's teardown.
    stopTranslations();
    stopBackgroundAnalysis();
    releaseOffScreenRender();
    // The print worker reports to this window; it stops before the window goes.
    PrintEngine::stopPrint();
    // The repair worker joins its thread; its last report finds no window.
    delete m_fixObj;
    m_fixObj = nullptr;
    delete m_autoFixCounter;
    m_autoFixCounter = nullptr;
    if (m_mdiArea)
        m_mdiArea->disconnect(this);
    // The widgets going below clear the focus; that report must not reach this half-gone object.
    disconnect(qApp, &QApplication::focusChanged, this, &MainWindow::onFocusChanged);
    if (m_ready)
        releaseCloudStatusIcons();
    closeEpubWindows();
    if (m_epubHelper)
        m_epubHelper->stopServer();
    m_epubHelper.reset();
    m_bridgeHost.reset(); // uninstalls itself
    delete m_backgroundForm; // top-level: no parent takes it along
    // The browser goes with the document area after this object's members: its destroyed
    // report must not reach them.
    if (m_browserWindow)
        m_browserWindow->disconnect(this);
    // So do web forms counted for a close: their end must not call into this object.
    for (ShowUrlForm* form : ShowUrlForm::liveInstances())
        form->disconnect(this);
    if (m_ownsWordAutomation) {
        delete g_qword;
        g_qword = nullptr;
    }
    MainWindow* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

QWidget* MainWindow::instance() {
    return g_instance.load();
}

SqliteHelp* MainWindow::getSqliteHelp(QWidget* mainWindow) {
    auto* window = qobject_cast<MainWindow*>(mainWindow);
    return window && window->m_publicDatabase ? window->m_publicDatabase->sqliteHelp() : nullptr;
}

QString MainWindow::systemDataDbPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/systemData.db");
}

void MainWindow::setupUi() {
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MainWindow"));
    resize(974, 654);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setWindowIcon(QIcon(QStringLiteral(":/icons/res/palimo_icon.png")));
    setAutoFillBackground(false);
    setLocale(QLocale(QLocale::Chinese, QLocale::China));
    setAnimated(true);
    m_centralWidget = new QWidget(this);
    m_centralWidget->setObjectName(QStringLiteral("centralWidget"));
    m_centralWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCentralWidget(m_centralWidget);
    setWindowTitle(QStringLiteral("palimo"));
}

QString MainWindow::lastReadPosition(const QString& path) const {
    return m_publicDatabase ? m_publicDatabase->getLastReadPos(path) : QString();
}

void MainWindow::openSecondryAppFile(QString fileName) {
    qInfo().noquote() << "openSecondryAppFile:" << fileName;
    // A link clicked in a browser while the program runs arrives here; it is taken apart as on
    // the command line.
    if (handleUrlSchemeLink(this, fileName)) {
        showAndActivate();
        return;
    }
    // What is no file is passed over; whether it is one is found off this thread (the file may
    // lie on a file system that answers slowly). The files open in the order they came: a
    // look that ends early waits for those of the paths before it.
    if (!fileName.isEmpty()) {
        m_secondStartLooks.find(fileName, this, [this, fileName](const FoundPath& found) {
            if (!found.isFile)
                return;
            openFileWhenReady(fileName);
            // The window may have been hidden since it was brought forward (the start's own
            // steps change its flags); the documents are shown in it.
            showAndActivate();
        });
    }
    showAndActivate();
}

void MainWindow::openFileWhenReady(const QString& path) {
    if (path.isEmpty())
        return;
    // Opened from the event loop as soon as the window is ready and shown (at once when it is,
    // else when it says so), several in the order asked: a start with a document on its command
    // line waits for nothing else.
    // Meanwhile the engine opens the first of them, the one whose page the user waits for; the
    // others open after it, one by one, as before. An open that went another way (the document
    // was open already, or refused) leaves it untaken, and it is closed again.
    const QString ahead = m_ready || m_waitingOpens > 0 ? QString() : openAheadOfWindow(path);
    if (!ahead.isEmpty())
        m_openingAhead = ahead;
    ++m_waitingOpens;
    const auto open = [this, path, ahead] {
        --m_waitingOpens;
        // The position is stored under the path the document is opened by, which the open
        // ahead found.
        FoundPath found;
        const bool led =
            !ahead.isEmpty() && engineOpenAheadFound(ahead, &found) && !found.canonical.isEmpty();
        emit openRequested(path, lastReadPosition(led ? found.canonical : path));
        // A start: what the document's first page does not show is polished after it.
        if (m_laterStepsPending)
            startpolish::hold();
        if (!ahead.isEmpty())
            dropEngineDocumentsOpenedAhead(ahead);
        if (m_waitingOpens == 0)
            showStartPageWhenNothingOpened();
        focusFrontDocument();
    };
    m_opensAwaitingWindow.append(open);
    if (m_ready && isVisible())
        QTimer::singleShot(0, this, &MainWindow::runWaitingOpens);
}

// The opens of a start found nothing to show (a file gone, a damaged one, a folder): the user
// is on the start page, as after a start without a document, not before an empty document area.
void MainWindow::showStartPageWhenNothingOpened() {
    if (!m_mdiArea->subWindowList().isEmpty() || m_pageStack->currentWidget() != m_documentContainer)
        return;
    showHome();
    if (m_laterStepsPending) {
        m_laterStepsPending = false;
        laterStartSteps();
    }
}

// The keys go to the page the user reads (Page Down, the arrows), not to the window around it.
void MainWindow::focusFrontDocument() {
    QMdiSubWindow* front = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    if (!front || m_pageStack->currentWidget() != m_documentContainer)
        return;
    auto* document = qobject_cast<MdiChildProxy*>(front->widget());
    PageRender* view = document ? document->getPageRender(2) : nullptr;
    if (view)
        view->setFocus(Qt::OtherFocusReason);
    else if (front->widget())
        front->widget()->setFocus(Qt::OtherFocusReason);
}

// A document window added to the document area while the main window is hidden (the dark
// theme's start shows the window only after its splash picture) marks itself active, yet the
// area takes no active window, and nothing makes it active later: the ribbon, the status bar
// and the page view would never learn of the document. So an open waits for the shown window.
// It need not wait for the splash picture over it: a message the open shows closes the picture
// first (the start hands it to DialogSeam::closeBeforeModalStep).
void MainWindow::runWaitingOpens() {
    if (!m_ready || !isVisible())
        return;
    // The engine still opens the first document (a file system that answers slowly): the opens
    // wait for it on the event loop, so that the window answers meanwhile.
    if (!m_openingAhead.isEmpty()) {
        whenEngineDocumentOpenedAhead(m_openingAhead, this, [this] {
            m_openingAhead.clear();
            runWaitingOpens();
        });
        return;
    }
    const QList<std::function<void()>> opens = std::exchange(m_opensAwaitingWindow, {});
    for (const std::function<void()>& open : opens)
        open();
}

void MainWindow::showAndActivate() {
    if (windowState() & Qt::WindowMaximized)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
    // Before the event loop turns: the window's first paint then shows the documents waiting
    // for it, not an empty document area painted once more when they come. Nothing without
    // them, or before the initialisation step.
    runWaitingOpens();
}

void MainWindow::minimizedWindow() {
    window()->showMinimized();
}

void MainWindow::maximizedWindow() {
    // An open tool-bar extension pop-up would stay where the old geometry put it.
    closeToolbarExtensions(findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly));
    QWidget* top = window();
    if (top->isMaximized())
        top->showNormal();
    else
        top->showMaximized();
    update();
}

void MainWindow::onFocusChanged(QWidget* old, QWidget* now) {
    if (now || !old || old->window() != this || m_closing || g_mainWindowClosing.load())
        return;
    // Bringing a document up for another instance put the window on top; once the user leaves
    // the program it is an ordinary window again.
    if (windowFlags() & Qt::WindowStaysOnTopHint) {
        setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
        show();
    }
}

void MainWindow::switchLayoutDirection() {
    QApplication::setLayoutDirection(QApplication::layoutDirection() == Qt::LeftToRight
                                         ? Qt::RightToLeft
                                         : Qt::LeftToRight);
}
