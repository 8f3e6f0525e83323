// MainWindow's initialisation step: everything visible, built on the first turn of the event
// loop, and the connections between the parts.
#include "shell/window/mainwindow.h"

#include "annotations/attributes/noteattributes.h"
#include "document/mdichild.h"
#include "foundation/dialogs/shareddialogs.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/safepaths.h"
#include "foundation/process/processstate.h"
#include "foundation/services/webpageurls.h"
#include "foundation/widgets/filedrops.h"
#include "foundation/widgets/frame/fullscreenbutton.h"
#include "foundation/widgets/frame/screenhelpers.h"
#include "foundation/widgets/startpolish.h"
#include "foundation/widgets/notices/statustexts.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/themehelper.h"
#include "pageview/view/pagerender.h"
#include "readingaids/readaloud/audioworker.h"
#include "readingaids/translation/translate.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/bar/pagenumberbox.h"
#include "ribbon/settings/settingscenter.h"
#include "ribbon/settings/themeswitch.h"
#include "ribbon/window/mdichildproxy.h"
#include "ribbon/window/windowservices.h"
#include "saribbonbar.h"
#include "saribbonwidgets.h"
#include "search/find/searchdialog.h"
#include "shell/start/winmain.h"
#include "shell/tabs/openerrors.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "tools/word/qword.h"
#include "web/epub/epubhelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <deque>
#include <functional>
#include <memory>

namespace {
// A start with a document waiting takes its later steps after this long at the latest.
constexpr int kLaterStepsWithoutPageMs = 3000;

// The read-aloud player's scratch folder; what a previous run left there is stale.
void clearReadAloudFolder() {
    const QString folder = readAloudFolder();
    if (!folder.isEmpty() && QDir(folder).exists())
        clearDirectory(folder, false);
}

void loadInstallationId() {
    if (!g_installationId.isEmpty())
        return;
    QSettings settings(QStringLiteral("Vosk"), QStringLiteral("palimo"));
    g_installationId = settings.value(QStringLiteral("IDForUser")).toString();
    if (g_installationId.isEmpty())
        g_installationId = createUuidString();
}

QString titleBarTheme() {
    int appearance = ThemeHelper::appearance();
    if (appearance == 0)
        appearance = 3;
    if (appearance == 3)
        appearance = ThemeHelper::systemTheme();
    return themeToString(appearance).toLower();
}
} // namespace

void MainWindow::onInit() {
    if (m_ready)
        return;
    clearReadAloudFolder();
    loadInstallationId();
    // Before any document window exists: new annotations take their colours from it.
    loadNoteAttributeMap();
    buildOpenErrorTable();
    setAcceptDrops(true);

    m_titleBar = new TitleBarWithTab(
        g_platformIndex == 3 ? QStringLiteral("mac") : QStringLiteral("win"), m_centralWidget);
    m_titleBar->setTheme(titleBarTheme());
    m_titleBar->setFixedHeight(35);
    m_titleBar->setMaxRestoreChecked(!isMaximized());

    // The document container first: the ribbon and the document area are made in it.
    createDocumentContainer();
    initMdiArea();
    createStatusBar();
    initFullscreenButton();
    if (g_touchEnabled)
        m_statusBar->setAttribute(Qt::WA_AcceptTouchEvents);
    initCloudStatusIcons();
    m_ribbon = new MainWindowRibbon(this, m_mdiArea, m_documentContainer);
    // A file dropped on the page box is meant for the window, as one dropped on the page.
    for (PageNumberBox* box : {m_ribbon->ribbon().mainPageBox(), m_ribbon->ribbon().viewPageBox()})
        filedrops::sendTo(box->lineEdit(),
                          [this](const QList<QUrl>& urls) { openDroppedFiles(urls, this); });

    createCentralArea();
    initConnect();
    initWindowMenu();
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::onFocusChanged);
    // A command slot the main window lacks leaves its action doing nothing: say which.
    for (const QString& slot : m_ribbon->connectCommands(this))
        qInfo().noquote() << "palimo: no command slot" << slot;
    connectRibbon();
    initPreferenceWiring();
    m_ribbon->holdToolTips(m_titleBar);
    connect(this, &MainWindow::sizeChange, &m_ribbon->ribbon(), &MainRibbon::applyServiceWebSize);
    connect(m_titleBar, &TitleBarWithTab::homeBtnContextMenu, this,
            [this](QPoint at) { homeBtnContextMenu(at, this, this); });
    setAttribute(Qt::WA_StyledBackground);
    initOpening();
    initAccount();
    initCloudDrive();
    initBackgroundAnalysis();
    initOffScreenRender();
    // A document waiting to open comes first: its home page is built behind it, so that the
    // home page's web pages (and the web engine) wait until the home page is looked at, and
    // only once the document's first page is on screen.
    if (m_waitingOpens > 0) {
        m_laterStepsPending = true;
        QTimer::singleShot(kLaterStepsWithoutPageMs, this, [this] {
            if (m_laterStepsPending)
                firstPagePainted();
        });
    } else {
        showHome();
        laterStartSteps();
    }
    // Books are read through the local server; without a free port EPUB pages stay blank.
    m_epubHelper = std::make_unique<EpubHelper>();
    m_epubHelper->startServer();
    // The one word-processor automation object, process-wide (the picture reader sends to it).
    if (!g_qword) {
        g_qword = new QWord();
        m_ownsWordAutomation = true;
    }
    initOtherWeb();
    connectWebPages();
    privacyCheck();
    initUpdateChecks();

    m_ready = true;
    qInfo("palimo: ready");
    emit initialised();
    // What was made here and is not shown polishes itself after the first page: a window still
    // hidden (the dark start) opens its documents only once shown, and the event loop turns
    // before that.
    if (m_laterStepsPending)
        startpolish::hold();
    runWaitingOpens();

    // Changing the flags of a shown window hides it; start-up has usually set them already.
    if (!(windowFlags() & Qt::FramelessWindowHint))
        setFramelessNativeStyle(this);
    if (isMaximized())
        m_centralWidget->layout()->setContentsMargins(5, 5, 5, 5);
}

namespace {
// A step of the start's later ones; true when it wants to run again (a part of it is left).
using LaterStep = std::function<bool()>;

// Runs the first of steps now and the others one a turn of the event loop, while context lives
// and until closing says the close has begun; a step that asks to run again keeps its place.
void runInTurns(QObject* context, const std::shared_ptr<std::deque<LaterStep>>& steps,
                const std::function<bool()>& closing) {
    if (closing())
        return;
    if (!steps->front()())
        steps->pop_front();
    if (!steps->empty())
        QTimer::singleShot(0, context,
                           [context, steps, closing] { runInTurns(context, steps, closing); });
}

LaterStep once(std::function<void()> step) {
    return [step = std::move(step)] {
        step();
        return false;
    };
}
} // namespace

void MainWindow::laterStartSteps(bool inTurns) {
    auto steps = std::make_shared<std::deque<LaterStep>>(std::deque<LaterStep>{
        once([] { startpolish::release(); }),
        // Watching the network starts its bearer plugins, some milliseconds that no first page
        // needs.
        once([this] { initNetworkWatch(); }),
        once([this] { createSearchDialog(); }),
        // Its pages together took longer than a turn may.
        [this] { return buildHomeStep(); },
        // The user's copy of the translation pages' shared resources follows the shipped one.
        once([] { Translate::initTranslate(); }),
        once([this] { emit laterStepsTaken(); }),
    });
    if (!inTurns) {
        for (const LaterStep& step : *steps)
            while (step()) {
            }
        return;
    }
    // After the first page the user may already be reading: none of them holds the window for
    // long, but together they did. A close (a terminating signal right after the first page)
    // takes the web forms the home tab is built on, so no step runs once it has begun.
    runInTurns(this, steps, [this] { return m_webFormCloseCount >= 0; });
}

void MainWindow::firstPagePainted() {
    if (!m_laterStepsPending)
        return;
    m_laterStepsPending = false;
    // Called from a paint: the steps wait for the event loop.
    QTimer::singleShot(0, this, [this] { laterStartSteps(true); });
}

void MainWindow::initMdiArea() {
    m_mdiArea = new StyleMdiArea(m_documentContainer);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabPosition(QTabWidget::North);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setTabShape(QTabWidget::Rounded);
    m_mdiArea->setDocumentMode(true);
    // The document tabs live in the title bar; the area's own tab bar stays hidden.
    m_mdiTabBar = m_mdiArea->findChild<QTabBar*>();
    if (m_mdiTabBar)
        m_mdiTabBar->hide();
    // The current sub-window, not the activated one: the area reports no active window while
    // the main window itself is inactive, and pages must still render then. Connected before
    // the ribbon's state rules, which ask the new window's view, and the view answers only
    // once it is the current one.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        keepAreaWithTab(window);
        m_currentDocumentWindow.store(currentMdiChild());
        updateRibbonForWindow(window);
        hideUnpinnedTranslatePopup();
        // The find pane goes with the documents: a document brought forward shows it again
        // while the find is switched on, and it goes when no document is left. A main window
        // that merely lost the focus also reports no document; the pane stays then.
        if (m_searchDialog && (window || m_mdiArea->subWindowList().isEmpty()))
            m_searchDialog->setVisible(window && m_searchDialog->isShown() &&
                                       m_pageStack->currentWidget() == m_documentContainer);
        if (m_searchDialog && window)
            if (PageRender* view = findCurrentView())
                m_searchDialog->followActiveDocument(view->filePath());
        // The document window checks what depends on being active (a cloud document's network).
        if (auto* child = window ? qobject_cast<MdiChild*>(window->widget()) : nullptr)
            QCoreApplication::postEvent(child, new QEvent(MdiChild::kActivatedEvent));
    });
}

// The title bar's current tab says which document is in front. The area also activates windows
// of its own accord, by its own order: when it is shown again, when the main window is activated
// again, when the focus lands in a document behind the front one (the start of the web engine
// for the first home page does all three while the user may already be clicking a tab). Such an
// activation is turned back to the tab's document. A window without a tab yet is one being
// added, whose tab comes next.
void MainWindow::keepAreaWithTab(QMdiSubWindow* window) {
    if (!window || !m_titleBar || m_pageStack->currentWidget() != m_documentContainer)
        return;
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    if (subs.indexOf(window) + 1 >= m_titleBar->tabCount())
        return;
    QPointer<QMdiSubWindow> chosen = documentWindowAt(m_titleBar->currentTab());
    if (!chosen || chosen == window)
        return;
    QTimer::singleShot(0, this, [this, chosen] {
        if (chosen && chosen == documentWindowAt(m_titleBar->currentTab()) &&
            m_pageStack->currentWidget() == m_documentContainer &&
            m_mdiArea->activeSubWindow() != chosen)
            m_mdiArea->setActiveSubWindow(chosen);
    });
}

QMdiSubWindow* MainWindow::documentWindowAt(int position) const {
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    const int index = position - 1;
    if (index < 0 || !m_mdiTabBar || index >= m_mdiTabBar->count() || index >= subs.size())
        return nullptr;
    return subs.at(index);
}

void MainWindow::initFullscreenButton() {
    m_fullscreenButton = new FullscreenButton();
    m_fullscreenButton->setParent(this);
    m_fullscreenButton->setWindowFlags(m_fullscreenButton->windowFlags() | Qt::FramelessWindowHint);
    m_fullscreenButton->hide();
    m_fullscreenButton->move(-m_fullscreenButton->width(), 0);
}

void MainWindow::createStatusBar() {
    m_statusBar = new QStatusBar(this);
    m_statusBar->showMessage(idleStatusText());
    m_statusBar->setSizeGripEnabled(true);
    m_statusBar->setFixedHeight(30);
    auto* topBorder = new QFrame(m_statusBar);
    topBorder->setFrameShape(QFrame::HLine);
    topBorder->setLineWidth(1);
    topBorder->setGeometry(0, 0, 10000, 1);
}

// The central area: a horizontal splitter holding the page stack. The stack's last page is the
// document container; the home, settings and web pages are inserted before it.
void MainWindow::createDocumentContainer() {
    auto* splitter = new QSplitter(Qt::Horizontal, m_centralWidget);
    m_pageStack = new QStackedWidget(splitter);
    m_documentContainer = new QWidget(m_pageStack);
    m_documentContainer->setObjectName(QStringLiteral("mdiContaint"));
    m_pageStack->addWidget(m_documentContainer);
    splitter->addWidget(m_pageStack);
}

// The ribbon over the document area in the container, and the rest of the central area.
void MainWindow::createCentralArea() {
    auto* splitter = static_cast<QSplitter*>(m_pageStack->parentWidget());
    auto* containerLayout = new QVBoxLayout(m_documentContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->setSpacing(0);
    containerLayout->addWidget(m_ribbon->bar());
    containerLayout->addWidget(m_mdiArea);
    m_mdiArea->raise(); // above the bar, as when both were moved in here
    // Away from the documents the status bar names none of them.
    connect(m_pageStack, &QStackedWidget::currentChanged, this, [this](int index) {
        if (index + 1 < m_pageStack->count() && m_statusBar)
            m_statusBar->showMessage(idleStatusText());
    });
    // The find dialog joins later, hidden (createSearchDialog); the page stack has the width.
    m_centralSplitter = splitter;
    for (QWidget* w : {static_cast<QWidget*>(splitter), static_cast<QWidget*>(m_pageStack)})
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    splitter->setStretchFactor(0, 10);
    connect(this, &MainWindow::openFileSignal, this,
            [this](const QString& path, const QString& position) {
                openFileAfterEngine(path, position);
            });
    layoutCentralWidget(splitter);
}

void MainWindow::layoutCentralWidget(QWidget* centralArea) {
    auto* layout = new QVBoxLayout(m_centralWidget);
    layout->addWidget(m_titleBar);
    layout->addWidget(centralArea, 1);
    layout->addWidget(m_statusBar);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    // A layout shows the widgets added to a shown window only on the next turn of the event
    // loop. A document opened before that (the command line's, right after this step) would
    // go into a hidden area, which makes no window active: the ribbon and the page view would
    // never learn of it.
    for (QWidget* part :
         {static_cast<QWidget*>(m_titleBar), centralArea, static_cast<QWidget*>(m_statusBar)})
        if (isVisible() && !part->testAttribute(Qt::WA_WState_ExplicitShowHide))
            part->show();
}

void MainWindow::initConnect() {
    connectTitleBar();
    connectWindowHandle();
}

// The native window exists only once the window is first shown (or earlier when asked for):
// called from the initialisation step and from every show, it connects once.
void MainWindow::connectWindowHandle() {
    QWindow* handle = windowHandle();
    if (!handle || m_windowHandleConnected)
        return;
    m_windowHandleConnected = true;
    connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
        // Laying the window out again at the new pixel ratio.
        const QSize limit = screen ? screen->availableSize() : size();
        const QSize now = size();
        resize((now + QSize(1, 1)).boundedTo(limit));
        resize(now.boundedTo(limit));
        followScreenDpi(screen);
        updateViewsScreenDpi();
    });
    followScreenDpi(handle->screen());
    updateViewsScreenDpi();
}

void MainWindow::followScreenDpi(QScreen* screen) {
    disconnect(m_screenDpiConnection);
    if (screen)
        m_screenDpiConnection = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                        &MainWindow::updateViewsScreenDpi);
}

void MainWindow::connectRibbon() {
    ThemeSwitch* theme = &m_ribbon->themeSwitch();
    connect(theme, &ThemeSwitch::themeApplied, m_titleBar, &TitleBarWithTab::setTheme);
    // The page views' menus draw pictures of the theme in force.
    connect(theme, &ThemeSwitch::themeApplied, this,
            [this] { forEachPageView([](PageRender* view) { view->refreshMenuIcons(); }); });
    connect(&m_ribbon->settingsCenter(), &SettingsCenter::openDocument, this,
            &MainWindow::openFileWhenReady);
    // The page-edit grid's selection shows in the page-subset box.
    connect(this, &MainWindow::selectChangedInEditPage, &m_ribbon->ribbon(),
            &MainRibbon::onSelectChangedInEditPage);
    connect(this, &MainWindow::updateEditPage, this, &MainWindow::onUpdateEditPage);
    // The application button "文件" opens the file menu below itself.
    MainActions& a = m_ribbon->actions();
    auto* fileMenu = new QMenu(this);
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    fileMenu->addActions({a.openAct, a.saveAct, a.saveAsAct});
    if (g_platformIndex != 0)
        fileMenu->addAction(a.printAct);
    QAbstractButton* fileButton = m_ribbon->bar()->applicationButton();
    connect(fileButton, &QAbstractButton::toggled, this, [fileMenu, fileButton] {
        fileMenu->popup(fileButton->mapToGlobal(fileButton->rect().bottomLeft()));
    });
    connect(m_titleBar, &TitleBarWithTab::clickSysSet, this, [this] {
        QMenu* menu = m_ribbon->actions().settingsCenterMenu;
        if (menu && menu->isEnabled())
            menu->popup(m_titleBar->setBtnMenuPos() + QPoint(-5, 1));
    });
}
