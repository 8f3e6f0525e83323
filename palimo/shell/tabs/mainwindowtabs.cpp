// MainWindow's tabs and pages: the page stack, the title bar's tab positions and the document
// area's sub-windows kept in step through opens, closes, moves and switches.
//
// Page stack: [home, opened pages..., document container]; the container is always last.
// Title-bar position p stands for document index p - 1, which is sub-window p - 1 of the
// document area and tab p - 1 of the area's own (hidden) tab bar.
#include "shell/window/mainwindow.h"

#include "foundation/widgets/themehelper.h"

#include "document/mdichild.h"
#include "foundation/widgets/frame/fullscreenbutton.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/hometab.h"
#include "pageview/view/pagerender.h"
#include "ribbon/actions/actionstaterules.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/window/mdichildproxy.h"
#include "saribbonbar.h"
#include "search/find/searchdialog.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/window/framelessresizer.h"
#include "shell/window/nativeframefilter.h"
#include "web/showurlform.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>

namespace {
// The home page stays first; opened pages go just before the document container.
int insertionIndex(QStackedWidget* stack, int pageKind) {
    return pageKind == MainWindow::HomePage ? 0 : stack->count() - 1;
}
} // namespace

// The title bar's, the full-screen bar's and the frame's connections, made by the
// initialisation step.
void MainWindow::connectTitleBar() {
    installEventFilter(m_titleBar);
    new FramelessResizer(this, m_centralWidget);
#ifdef Q_OS_WIN
    qApp->installNativeEventFilter(new NativeFrameFilter(this, m_titleBar, m_centralWidget));
#endif
    connect(m_titleBar, &TitleBarWithTab::clickMinWindow, this, &MainWindow::minimizedWindow);
    connect(m_titleBar, &TitleBarWithTab::clickMaxWindow, this, &MainWindow::maximizedWindow);
    connect(m_titleBar, &TitleBarWithTab::clickNormalWindow, this, &MainWindow::maximizedWindow);
    connect(m_titleBar, &TitleBarWithTab::doubleClickTitle, this, &MainWindow::maximizedWindow);
    connect(m_titleBar, &TitleBarWithTab::clickClose, this, &MainWindow::closeWindow);
    connect(m_titleBar, &TitleBarWithTab::clickHome, this, &MainWindow::onClickHome);
    connect(m_titleBar, &TitleBarWithTab::clickWeb, this, &MainWindow::onClickWeb);
    connect(m_titleBar, &TitleBarWithTab::clickSetting, this, &MainWindow::onClickSetting);
    connect(m_titleBar, &TitleBarWithTab::closeWeb, this, [this] { closeNotMdiPage(WebPage); });
    connect(m_titleBar, &TitleBarWithTab::closeSetting, this,
            [this] { closeNotMdiPage(SettingPage); });
    connect(m_titleBar, &TitleBarWithTab::currentTabChanged, this, &MainWindow::onTitleTabChanged);
    connect(m_titleBar, &TitleBarWithTab::checkCloseMdiChild, this,
            &MainWindow::checkCloseMdiChild);
    connect(m_titleBar, &TitleBarWithTab::closeMdiChild, this, &MainWindow::onCloseMdiChild,
            Qt::DirectConnection);
    connect(m_titleBar, &TitleBarWithTab::closeTab, this, &MainWindow::closeTab);
    connect(m_titleBar, &TitleBarWithTab::tabMoved, this, &MainWindow::tabMoved);
    connect(m_titleBar, &TitleBarWithTab::tabDoubleClicked, this, &MainWindow::tabBarDoubleClicked);
    // A document tab dragged out of the bar (tabMoveOut) keeps its place: giving it a window of
    // its own would take a second palimo process, and the single-instance guard turns that into
    // a message to this one, so the document would only be closed. A second main window in this
    // process is not had either: one window owns the library database, the settings and the
    // engine's document events.
    connect(m_titleBar, &TitleBarWithTab::tabContextMenu, this, &MainWindow::tabBarContextMenu);
    connect(m_titleBar, &TitleBarWithTab::requestMoveMainWindow, this,
            [this](int x, int y) { window()->move(window()->pos() + QPoint(x, y)); });
    connect(m_fullscreenButton, &FullscreenButton::clickOnFBtn, this,
            [this] { setFullscreen(false); });
    connect(m_fullscreenButton, &FullscreenButton::preNextPagePart, this,
            &MainWindow::scrollToPreOrNextPagePart, Qt::UniqueConnection);
    connect(this, &MainWindow::documentActivated, this, &MainWindow::followActivatedDocument);
    connect(this, &MainWindow::documentClosing, this, &MainWindow::markDocumentClosing,
            Qt::DirectConnection);
    connectTabKeys();
}

// Ctrl+Tab and Ctrl+Shift+Tab, wherever the keyboard is in the window (a page view, the start
// page, a book): window-wide shortcuts run before the focused widget sees the key, so one piece
// serves every place; the document area's own cycling is kept off (StyleMdiArea). Full screen
// shows no tabs to step through.
void MainWindow::connectTabKeys() {
    const struct {
        QKeySequence key;
        int step;
    } keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}};
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(k.key, this);
        shortcut->setContext(Qt::WindowShortcut);
        const int step = k.step;
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            if (!window()->isFullScreen())
                m_titleBar->switchActiveWinowWithTabShortCut(step);
        });
    }
}

QMdiSubWindow* MainWindow::addDocumentWindow(QWidget* widget, const QIcon& icon,
                                             const QString& title) {
    // The document area must be showing (not the home tab) for the new window to become active.
    m_pageStack->setCurrentWidget(m_documentContainer);
    // A widget built in its sub-window (newDocumentSubWindow) only takes its place there.
    auto* made = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    QMdiSubWindow* sub = nullptr;
    if (made && !made->widget() && m_mdiArea->subWindowList().contains(made)) {
        made->setWidget(widget);
        sub = made;
    } else {
        sub = m_mdiArea->addSubWindow(widget);
    }
    sub->setWindowTitle(title);
    sub->showMaximized();
    m_titleBar->addTab(icon, title);
    // addTab made the new tab current; its currentTabChanged has activated the sub-window.
    m_pageStack->setCurrentWidget(m_documentContainer);
    return sub;
}

QMdiSubWindow* MainWindow::newDocumentSubWindow() {
    // As the document area makes its own for a widget given to it. The area takes it in while
    // it is empty: taking in a sub-window, even one already its child, styles it again whole.
    // The area is brought forward first, as for any new document window, so that the new
    // sub-window becomes the active one when shown.
    m_pageStack->setCurrentWidget(m_documentContainer);
    auto* sub = new QMdiSubWindow(m_mdiArea->viewport());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_mdiArea->addSubWindow(sub);
    return sub;
}

void MainWindow::insertNotMdiPage(int iPageKind, QWidget* page) {
    QPointer<QWidget>* slot = pageSlot(iPageKind);
    if (!slot || !page || *slot)
        return;
    *slot = page;
    m_pageStack->insertWidget(insertionIndex(m_pageStack, iPageKind), page);
}

QPointer<QWidget>* MainWindow::pageSlot(int pageKind) {
    switch (pageKind) {
    case HomePage:
        return &m_homePage;
    case WebPage:
        return &m_webPage;
    case SettingPage:
        return &m_settingPage;
    default:
        return nullptr;
    }
}

void MainWindow::clearHomeTab() {
    if (!m_homePage)
        return;
    // A closed home tab left in the stack would stand before the new one built in its place.
    m_pageStack->removeWidget(m_homePage);
    m_homePage->deleteLater();
    m_homePage = nullptr;
}

bool MainWindow::homeIsVisible() const {
    return m_homePage != nullptr;
}

void MainWindow::onClickHome() {
    if (!m_homePage)
        showHome();
    else
        showStackPage(m_homePage, true);
}

void MainWindow::onClickWeb() {
    showStackPage(m_webPage, true);
}

void MainWindow::onClickSetting() {
    showStackPage(m_settingPage, true);
}

void MainWindow::showStackPage(QWidget* page, bool hideTranslatePopup) {
    if (page)
        m_pageStack->setCurrentWidget(page);
    // No document is in front now; each hides its progress boxes, which are windows of their
    // own, and remembers whether the translation box showed.
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        if (auto* child = qobject_cast<MdiChild*>(sub->widget()))
            child->setActive(false);
    if (m_searchDialog)
        m_searchDialog->hide();
    if (hideTranslatePopup)
        hideUnpinnedTranslatePopup();
    setServicePanelVisible(false);
    emit stackPageShown(page);
}

// The services panel on the ribbon's "服务" tab is a web view: it goes with the document area.
void MainWindow::setServicePanelVisible(bool visible) {
    QWidget* panel = m_ribbon ? m_ribbon->ribbon().servicePage() : nullptr;
    if (panel && panel->parentWidget())
        panel->parentWidget()->setVisible(visible);
}

// The document area came back without a tab change: its current document is in front again.
void MainWindow::documentAreaShownAgain() {
    if (MdiChild* child = currentMdiChild())
        child->setActive(true);
    setServicePanelVisible(true);
}

void MainWindow::perCenterSetCurrentMainTab(const QString& page, const QString& tab) {
    if (page != QLatin1String("home"))
        return;
    m_titleBar->setCurrentIndex(0, false);
    showStackPage(m_homePage, true);
    if (auto* home = homeTab(); home && !tab.isEmpty())
        home->switchToPage(tab);
}

void MainWindow::closeNotMdiPage(int iPageKind) {
    if (iPageKind != WebPage && iPageKind != SettingPage)
        return;
    QPointer<QWidget>* slot = pageSlot(iPageKind);
    if (*slot) {
        m_pageStack->removeWidget(*slot);
        (*slot)->close();
        (*slot)->deleteLater();
        *slot = nullptr;
    }
    if (m_mdiTabBar && m_mdiTabBar->count() > 0 && m_mdiTabBar->currentIndex() >= 0) {
        m_pageStack->setCurrentIndex(m_pageStack->count() - 1);
        m_titleBar->setCurrentIndex(m_mdiTabBar->currentIndex() + 1, true);
        // The tab was current already, so no tab change brings the document back.
        documentAreaShownAgain();
    } else {
        m_pageStack->setCurrentIndex(0);
        m_titleBar->setCurrentIndex(0, false);
    }
}

void MainWindow::closeWebTab() {
    QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    if (!active || active->objectName() != QLatin1String("web-browser") || !m_webPage ||
        !m_webPage->isVisible())
        return;
    active->close();
    m_webPage = nullptr;
}

void MainWindow::onTitleTabChanged(int position) {
    // A document shows the container; position 0 the first opened page, else page 0 (home).
    if (position != 0)
        m_pageStack->setCurrentWidget(m_documentContainer);
    else
        m_pageStack->setCurrentIndex(m_pageStack->count() > 2 ? 1 : 0);
    if (position != 0)
        setServicePanelVisible(true);
    QMdiSubWindow* target = documentWindowAt(position);
    if (!target)
        return;
    QMdiSubWindow* previous = m_mdiArea->activeSubWindow();
    if (previous && previous != target) {
        auto* left = qobject_cast<MdiChildProxy*>(previous->widget());
        if (PageRender* view = left ? left->getPageRender(2) : nullptr)
            view->setActiveView(false);
    }
    if (m_mdiArea->activeSubWindow() != target)
        m_mdiArea->setActiveSubWindow(target);
    emit documentActivated(target);
}

// The document whose tab became current picks up what changed while it was behind: layout,
// the left area's shared state, its reading position; the ribbon serves only documents.
void MainWindow::followActivatedDocument(QMdiSubWindow* window) {
    auto* proxy = window ? qobject_cast<MdiChildProxy*>(window->widget()) : nullptr;
    if (m_ribbon)
        m_ribbon->bar()->setEnabled(proxy && proxy->isPageDocument());
    auto* child = qobject_cast<MdiChild*>(proxy);
    // Only the current document is in front: it alone shows its translation view and its
    // progress boxes. A new document's window was active before its tab came, so every other
    // one is told, not only the one that was active.
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (auto* other = qobject_cast<MdiChild*>(sub->widget()); other && other != child) {
            other->setActive(false);
            other->setTranslateAreaVisible(false);
        }
    }
    if (!child)
        return;
    if (PageRender* view = child->getPageRender(2))
        view->setActiveView(true);
    emit child->refreshZekfile(true);
    child->checkModeWhenChangeTab();
    child->setActive(true);
    child->setTranslateAreaVisible(true);
    if (PageRender* view = child->getPageRender(2))
        view->gotoLastReadPosition(true);
}

// A document closing from its tab is marked, so late events leave it alone, and the packages
// unpacked to it are forgotten.
void MainWindow::markDocumentClosing(QMdiSubWindow* window) {
    auto* child = window ? qobject_cast<MdiChild*>(window->widget()) : nullptr;
    if (!child)
        return;
    child->markClosing();
    const QString path = child->filePath();
    if (path.isEmpty())
        return;
    dropDocumentAnalysis(path);
    for (auto it = m_yktPackages.begin(); it != m_yktPackages.end();)
        it = it.value() == path ? m_yktPackages.erase(it) : std::next(it);
}

void MainWindow::checkCloseMdiChild(int position) {
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    if (position < 1 || position > subs.size())
        return;
    // A document whose whole-document OCR runs closes only when the user confirms.
    if (confirmCloseDocumentWhileOcr(subs.at(position - 1)))
        m_titleBar->doCloseMdiChild(position);
}

void MainWindow::onCloseMdiChild(int position) {
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    m_titleBar->m_cancelClose = false;
    if (position < 1 || position > subs.size())
        return;
    // A running translation is mentioned first; only the box's first button lets the tab go.
    // A tab that stays is not marked as closing, or it would ignore its later events.
    auto* document = qobject_cast<MdiChildProxy*>(subs.at(position - 1)->widget());
    if (document && document->showTranslatingTip() % 10 != 0) {
        m_titleBar->m_cancelClose = true;
        return;
    }
    emit documentClosing(subs.at(position - 1));
}

void MainWindow::closeTab(int position) {
    const int index = position - 1;
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    if (index < 0 || index >= subs.size() || !m_mdiTabBar)
        return;
    // The find results of a closing document would point into nothing.
    auto* window = qobject_cast<MdiChildProxy*>(subs.at(index)->widget());
    PageRender* view = window ? window->getPageRender(2) : nullptr;
    if (m_searchDialog && view && view->filePath() == m_searchDialog->currentFilePath())
        m_searchDialog->clearResults();
    emit m_mdiTabBar->tabCloseRequested(index);
}

void MainWindow::tabMoved(int from, int to) {
    if (!m_mdiTabBar || from < 0 || to < 0 || from >= m_mdiTabBar->count() ||
        to >= m_mdiTabBar->count())
        return;
    m_mdiTabBar->moveTab(from, to);
}

void MainWindow::tabBarDoubleClicked(int index) {
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    if (index < 0 || index >= subs.size() || !subs.at(index)->widget())
        return;
    // Through the title bar's own close road, so its tab goes with the sub-window.
    emit m_titleBar->requestCloseTab(index + 1);
}

void MainWindow::tabBarContextMenu(int index, QPoint point) {
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    if (point.isNull() || index < 0 || index >= subs.size() || !subs.at(index)->widget())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tabContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    // Each close goes through the tab's close road, so every document is asked and the title
    // bar, the page stack and the sub-windows stay in step. The sub-windows are captured now:
    // positions shift while tabs close.
    QList<QPointer<QMdiSubWindow>> others;
    for (QMdiSubWindow* sub : subs)
        others.append(sub);
    const QPointer<QMdiSubWindow> chosen = others.takeAt(index);
    addOpenFolderEntry(menu, qobject_cast<MdiChildProxy*>(subs.at(index)->widget()));
    QAction* closeOne = menu->addAction(ThemeHelper::themedIcon(QStringLiteral("window_close.png")),
                                        QStringLiteral("关闭标签页"));
    connect(closeOne, &QAction::triggered, this, [this, chosen] { closeSubWindowTab(chosen); });
    QAction* closeOthers = menu->addAction(QStringLiteral("关闭其他标签页"));
    connect(closeOthers, &QAction::triggered, this, [this, others] {
        // From the last one down, so the positions of those still to close do not shift.
        for (int i = others.size() - 1; i >= 0; --i)
            closeSubWindowTab(others.at(i));
    });
    menu->popup(point);
}

// A local document's menu starts with its folder; cloud copies live in the drive's mirror,
// which is not the user's to browse.
void MainWindow::addOpenFolderEntry(QMenu* menu, MdiChildProxy* document) {
    PageRender* view = document ? document->getPageRender(2) : nullptr;
    if (!view || view->fileKind() != 0)
        return;
    const QString path = QFileInfo(view->filePath()).canonicalFilePath();
    QAction* open = menu->addAction(QStringLiteral("打开文件位置"));
    open->setToolTip(QFileInfo(path).absolutePath());
    connect(open, &QAction::triggered, this, [this, path] { openFilePos(path); });
}

void MainWindow::closeSubWindowTab(QMdiSubWindow* window) {
    const int index = m_mdiArea->subWindowList().indexOf(window);
    if (window && index >= 0)
        emit m_titleBar->requestCloseTab(index + 1);
}

void MainWindow::setActiveSubWindow(QMdiSubWindow* window) {
    const int index = window ? m_mdiArea->subWindowList().indexOf(window) : -1;
    if (index < 0)
        return;
    // Its tab's change switches the page stack and the area and tells the document.
    if (m_titleBar)
        m_titleBar->setCurrentIndex(index + 1, true);
    // The tab was current already (the area may have lost its active window meanwhile).
    if (m_mdiArea->activeSubWindow() != window) {
        m_mdiArea->setActiveSubWindow(window);
        auto* document = qobject_cast<MdiChildProxy*>(window->widget());
        if (PageRender* view = document ? document->getPageRender(2) : nullptr)
            view->setActiveView(true);
    }
}

void MainWindow::setActiveSubWindow(QWidget* window) {
    setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window));
}

// Made once the actions exist; no control of the frameless window opens it.
void MainWindow::initWindowMenu() {
    m_windowMenu = new QMenu(QStringLiteral("窗口(&W)"), this);
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);
    updateWindowMenu();
}

void MainWindow::updateWindowMenu() {
    if (!m_windowMenu || !m_ribbon)
        return;
    const MainActions& a = m_ribbon->actions();
    m_windowMenu->clear();
    m_windowMenu->addAction(a.closeAllAct);
    m_windowMenu->addSeparator();
    m_windowMenu->addAction(a.tileAct);
    m_windowMenu->addAction(a.cascadeAct);
    m_windowMenu->addSeparator();
    m_windowMenu->addAction(a.nextWindowAct);
    m_windowMenu->addAction(a.previousWindowAct);
    m_windowMenu->addAction(a.windowSeparatorAct);
    const QList<QMdiSubWindow*> subs = m_mdiArea->subWindowList();
    a.windowSeparatorAct->setVisible(!subs.isEmpty());
    const MdiChild* active = activeMdiChild();
    int number = 0;
    for (QMdiSubWindow* sub : subs) {
        auto* child = qobject_cast<MdiChild*>(sub->widget());
        if (!child)
            continue;
        if (++number >= 9)
            break;
        PageRender* view = child->getPageRender(0);
        QAction* entry = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(
            QString::number(number), view ? view->getFileBaseName() : QString()));
        entry->setCheckable(true);
        entry->setChecked(child == active);
        const QPointer<QMdiSubWindow> target(sub);
        connect(entry, &QAction::triggered, this,
                [this, target] { setActiveSubWindow(static_cast<QWidget*>(target.data())); });
    }
}

void MainWindow::updateWindowActions(bool hasMdiChild) {
    if (m_ribbon)
        m_ribbon->stateRules().setWindowActionsEnabled(hasMdiChild);
}
