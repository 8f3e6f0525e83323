// The main window's web pages: the process-wide forms, the services panel's open request, the
// built-in browser as a sub-window or a page, clearing the browser's cache, and the page
// bridge's host members that hand requests to the window->
#include "dialoganswers.h"
#include "document/mdichild.h"
#include "documentwindowfixture.h"
#include "foundation/dialogs/popupinstances.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "pageview/view/pagerender.h"
#include "pdffixture.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "pageview/tests/viewtestsupport.h"
#include "urlcatcher.h"
#include "web/bridgehost.h"
#include "web/browser/browsermanager.h"
#include "web/browser/browserwindow.h"
#include "home/hometab.h"
#include "home/startform.h"
#include "web/home/mydownloadform.h"
#include "web/homepanels/advform.h"
#include "web/browser/tabwidget.h"
#include "web/browser/tests/fakeview.h"
#include "web/downloads/downloadmanagerwidget.h"
#include "web/memberrightsinfodialog.h"
#include "web/showurlform.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <eventwait.h>

namespace {

// Tests here run against the window and the temporary folder of the base fixture, with fake views
// in place of real web pages, so a test reads the addresses a tab was sent to from the views'
// records.
class MainWindowWebTest : public DocumentWindowTest {
protected:
    // The trace variable belongs to the whole process. Left set, it would carry over into the
    // tests that run after this one.
    void TearDown() override {
        qunsetenv("DOCORA_TRACE");
        DocumentWindowTest::TearDown();
    }

    // Each entry is the object name, a colon and the title, in the area's own order, so one list
    // comparison checks how many sub-windows there are as well as what they are called.
    QStringList subWindowNames() const {
        QStringList names;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            names << sub->objectName() + ":" + sub->windowTitle();
        return names;
    }
    // Lines of the engine's call record for entry.
    static QStringList traced(const QString& path, const QString& entry) {
        // Each read covers the record so far, so the counts add up over a test: one call gives 1,
        // the next 2. The entry comes as text and is compared as a number.
        return viewtest::linesOf(viewtest::traceLines(path, 0), entry.toInt());
    }

    // As a member it exists before SetUp runs and outlives TearDown. Its list keeps the views in
    // the order they were made, which is how the tests tell the first tab from later ones.
    FakeTabViews views;
};

TEST_F(MainWindowWebTest, InitialisationMakesTheSharedPopUpAndTheBackgroundForm) {
    QWidget* shared = existingSharedShowUrlForm();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->parentWidget(), window.get());
    EXPECT_FALSE(shared->isVisible());
    ShowUrlForm* background = window->backgroundForm();
    ASSERT_NE(background, nullptr);
    // With no parent widget the form is top-level, and Qt's parent ownership does not delete it
    // along with the main window.
    EXPECT_EQ(background->parentWidget(), nullptr);
    EXPECT_TRUE(background->isBackgroundForm);
    EXPECT_FALSE(background->isVisible());
    window->initOtherWeb(); // made once
    EXPECT_EQ(existingSharedShowUrlForm(), shared);
    EXPECT_EQ(window->backgroundForm(), background);

    // Lent to another window, the pop-up hides when the main window loses the focus; over
    // the main window itself it stays.
    QWidget other;
    other.show();
    // Changing the parent hides a widget in Qt, so show() has to follow each setParent() here for
    // the visibility checks to mean anything.
    shared->setParent(&other);
    shared->show();
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // The event is sent directly and handled before sendEvent returns, so the result does not
    // depend on which window the desktop has really given the focus.
    QCoreApplication::sendEvent(window.get(), &out);
    EXPECT_FALSE(shared->isVisible());
    // The pop-up must go back to the main window before the local widget leaves scope, because a
    // QWidget deletes its children and would take the process-wide form with it.
    shared->setParent(window.get());
    shared->show();
    QCoreApplication::sendEvent(window.get(), &out);
    EXPECT_TRUE(shared->isVisible());
    shared->hide();
}

TEST_F(MainWindowWebTest, TheServicesPanelOpensAnAddressOnlyWithAllThreeKeys) {
    // The ribbon hands the page's "openURL" message to the window's slot by this name.
    const struct {
        const char* json;
        bool opens;
    } cases[] = {
        {R"({"url": "https://a.example.org/"})", false},
        {R"({"type": 1, "url": "https://a.example.org/"})", false},
        {R"({"type": 1, "repeat": 0})", false},
        {R"({"url": "https://a.example.org/", "repeat": 0})", false},
        {"not json", false},
        {R"({"type": 1, "url": "https://a.example.org/", "repeat": 0})", true},
    };
    // The order of the rows matters: the one that opens comes last, since the browser window then
    // stays and every row expecting none after it would fail.
    for (const auto& c : cases) {
        // The slot is looked up by its text name at run time, and invokeMethod returns false when
        // no slot with that name and argument fits. A renamed slot thus fails here instead of at
        // compile time.
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onWebWidgetOpenUrl",
                                              Q_ARG(QString, QString::fromUtf8(c.json))));
        EXPECT_EQ(window->browserWindow() != nullptr, c.opens) << c.json;
    }
    // A single view for six messages shows that the five refused ones did not create a view
    // either.
    ASSERT_EQ(views.made.size(), 1);
    EXPECT_EQ(views.made.at(0)->navigations, QStringList{"https://a.example.org/"});
}

TEST_F(MainWindowWebTest, TheBrowserIsATabbedSubWindowAndALaterAddressGetsANewAnnouncedTab) {
    QList<QPair<QCefView*, BrowserWindow*>> announced;
    QObject::connect(
        window.get(), &MainWindow::sendQCEFWebViewToDownloadManager,
        [&](QCefView* view, BrowserWindow* browser) { announced << qMakePair(view, browser); });
    window->openUrlInBrowser("https://a.example.org/");
    BrowserWindow* browser = window->browserWindow();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(subWindowNames(), QStringList{"web-browser:网页浏览"});
    EXPECT_EQ(window->titleBar()->tabCount(), 2); // the placeholder and the browser's tab
    EXPECT_EQ(window->mdiArea()->activeSubWindow()->widget(), browser);
    // The first address opens the window without the signal; only tabs added to a browser that
    // already exists are announced to the listener.
    EXPECT_EQ(announced.count(), 0);

    window->openUrlInBrowser("https://b.example.org/");
    EXPECT_EQ(window->browserWindow(), browser);
    ASSERT_EQ(views.made.size(), 2);
    EXPECT_EQ(browser->tabWidget()->count(), 2);
    EXPECT_EQ(views.made.at(1)->navigations, QStringList{"https://b.example.org/"});
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).first, views.made.at(1));
    EXPECT_EQ(announced.at(0).second, browser);

    // The downloads panel asks for its list page: the new tab is registered with the panel.
    DownloadManagerWidget* downloads = window->browserManager()->downloadManagerWidget();
    // The signal is emitted on the panel's behalf. The request makes the third view, index 2, and
    // that view must end up registered. The fourth address below adds another view, yet index 2
    // must stay the registered one.
    emit downloads->openUrlInBrowser("https://c.example.org/");
    ASSERT_EQ(views.made.size(), 3);
    EXPECT_EQ(downloads->registeredView(), views.made.at(2));
    window->openUrlInBrowser("https://d.example.org/"); // the panel's hook is gone again
    EXPECT_EQ(downloads->registeredView(), views.made.at(2));

    // Closing the browser takes its tab along; the next address makes a new window->
    QPointer<BrowserWindow> closing(browser);
    // The QPointer turns null by itself once the window is destroyed, which gives the wait
    // something to watch. From then on the plain pointer dangles and must not be used.
    emit browser->requestClose();
    // Qt's own wait: it also runs the deferred deletion.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, testsupport::kEventDeadlineMs));
    EXPECT_EQ(window->browserWindow(), nullptr);
    EXPECT_TRUE(subWindowNames().isEmpty());
    EXPECT_EQ(window->titleBar()->tabCount(), 1);
    window->openUrlInBrowser("https://e.example.org/");
    EXPECT_NE(window->browserWindow(), nullptr);
    EXPECT_EQ(subWindowNames(), QStringList{"web-browser:网页浏览"});
}

TEST_F(MainWindowWebTest, InTabModeTheBrowserIsThePageAfterHomeAndComesBackAfterClosing) {
    // The mode is set before the first address, so the browser is created as a page of the stack
    // and no sub-window appears in the document area.
    window->setWebTabMode(true);
    window->openUrlInBrowser("https://a.example.org/");
    BrowserWindow* browser = window->browserWindow();
    ASSERT_NE(browser, nullptr);
    // Home is page 0, so the browser at 1 sits between it and the document container. Closing
    // takes the stack back to two pages, and the next browser must be inserted at 1 again, not
    // appended.
    EXPECT_EQ(window->pageStack()->indexOf(browser), 1);
    EXPECT_EQ(window->pageStack()->currentWidget(), browser);
    EXPECT_TRUE(subWindowNames().isEmpty());

    QPointer<BrowserWindow> closing(browser);
    emit browser->requestClose();
    // Qt's own wait: it also runs the deferred deletion.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, testsupport::kEventDeadlineMs));
    EXPECT_EQ(window->browserWindow(), nullptr);
    EXPECT_EQ(window->pageStack()->count(), 2); // home and the document container

    window->openUrlInBrowser("https://b.example.org/");
    ASSERT_NE(window->browserWindow(), nullptr);
    EXPECT_EQ(window->pageStack()->indexOf(window->browserWindow()), 1);
    EXPECT_EQ(window->pageStack()->currentIndex(), 1);
    // The closed browser must have left the manager's list too; otherwise this would count two.
    EXPECT_EQ(window->browserManager()->windows().size(), 1);
}

// The panel is a window of its own: moving the main window must carry it along under the
// browser's tool bar, not leave it where the window was.
TEST_F(MainWindowWebTest, TheDownloadsPanelFollowsTheBrowsersToolBarWhenTheWindowMoves) {
    window->openUrlInBrowser("https://a.example.org/");
    BrowserWindow* browser = window->browserWindow();
    ASSERT_NE(browser, nullptr);
    DownloadManagerWidget* panel = window->browserManager()->downloadManagerWidget();
    auto* toolBar = browser->findChild<QToolBar*>();
    auto* button = browser->findChild<QToolButton*>("downloadsToolBtn");
    ASSERT_NE(toolBar, nullptr);
    ASSERT_NE(button, nullptr);
    // This is the point at the tool bar's lower right end in screen coordinates, worked out afresh
    // on each call. With the browser at (100, 50) and a tool bar of 800 by 40 it is (900, 90).
    const auto underToolBar = [&] {
        return browser->mapToGlobal(QPoint(0, 0)) + QPoint(toolBar->width(), toolBar->height());
    };
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->isVisible(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->geometry().topRight() == underToolBar(); }));
    // Taken only after the panel has reached its place, because the check after the move measures
    // from this rectangle.
    const QRect before = panel->geometry();

    // The two offsets differ in size and sign, so a swapped axis or a reversed direction shows up.
    // A panel at (500, 90) has to land at (470, 110) with its size unchanged.
    const QPoint moved = window->pos() + QPoint(-30, 20);
    window->move(moved);
    // A window system may apply a move later, so the test waits for the window itself before it
    // judges the panel.
    ASSERT_TRUE(testsupport::waitFor([&] { return window->pos() == moved; }));
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return panel->geometry() == before.translated(-30, 20); }))
        << "panel at " << panel->geometry().x() << "," << panel->geometry().y();
    EXPECT_EQ(panel->geometry().topRight(), underToolBar());
    EXPECT_EQ(panel->showRect(), panel->geometry());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(MainWindowWebTest, TheDownloadsPanelOpensDocumentsAndFoldersThroughTheWindow) {
    window->openUrlInBrowser("https://a.example.org/");
    DownloadManagerWidget* downloads = window->browserManager()->downloadManagerWidget();
    UrlCatcher catcher({"file"});
    const QString path = dir.filePath("paper.pdf");
    // The temporary QFile creates an empty file and closes it at the end of the statement. That is
    // enough for the folder request, which asks for the directory and not the file.
    QFile(path).open(QIODevice::WriteOnly);
    emit downloads->openLocalFileDir(path);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.at(0).toLocalFile(), dir.path());

    testsupport::PdfFixture pdf;
    pdf.addPage(300, 400);
    // This replaces the empty file with a real one-page document, which the open request below
    // needs. Success then means two sub-windows, the browser and the document, whose title is the
    // file name without its suffix.
    pdf.save(path.toStdString());
    emit downloads->openLocalFile(path);
    // The engine opens it first, off the window's thread.
    ASSERT_TRUE(testsupport::waitFor([&] { return subWindowNames().size() == 2; }));
    EXPECT_TRUE(subWindowNames().last().endsWith(":paper"));
}

TEST_F(MainWindowWebTest, ClearingTheCacheCallsTheEngineFromTheWindowTheBridgeAndTheSettingsMenu) {
    const QString trace = dir.filePath("trace.txt");
    // Set before the first call so that all three ways of clearing write to the same record, where
    // each must add exactly one line.
    qputenv("DOCORA_TRACE", trace.toUtf8());
    // No browser runtime here: nothing took the cookies, the engine is still told.
    EXPECT_FALSE(window->clearCache());
    EXPECT_EQ(traced(trace, "126").size(), 1);
    ASSERT_NE(BridgeHost::instance(), nullptr);
    BridgeHost::instance()->clearCache();
    EXPECT_EQ(traced(trace, "126").size(), 2);
    // The action is picked by its position, so reordering the settings menu's list changes what is
    // triggered here.
    window->findChild<MainWindowRibbon*>()->actions().settingsCenterActs.at(3)->trigger();
    EXPECT_EQ(traced(trace, "126").size(), 3);
    EXPECT_TRUE(traced(trace, "126").at(0).startsWith("126 0 7"));
}

TEST_F(MainWindowWebTest, TheBridgeHostHandsPageRequestsToTheWindow) {
    BridgeHost* host = BridgeHost::instance();
    ASSERT_NE(host, nullptr);
    host->openUrlInBrowser("https://a.example.org/");
    ASSERT_NE(window->browserWindow(), nullptr);

    // Page 0 of the stack is the home page.
    host->perCenterSetCurrentMainTab("home", QString());
    EXPECT_EQ(window->pageStack()->currentIndex(), 0);

    // The button is shown first so that closing has something to hide. isHidden() reads the
    // button's own state, whereas isVisible() would also depend on its parents being shown.
    window->titleBar()->showPerCenterPage(true);
    QPushButton* perCenter = window->titleBar()->findChild<QPushButton*>("btnpersoncenter");
    ASSERT_NE(perCenter, nullptr);
    EXPECT_FALSE(perCenter->isHidden());
    host->closePerCenter();
    EXPECT_TRUE(perCenter->isHidden());

    MemberRightsInfoDialog* dialog = host->popupDialog();
    ASSERT_NE(dialog, nullptr);
    // Until it is released, the host hands out the same dialog on repeated requests. After the
    // release the next request has to produce a new one, which starts hidden.
    EXPECT_EQ(host->popupDialog(), dialog);
    QPointer<MemberRightsInfoDialog> released(dialog);
    host->releasePopupDialog(dialog);
    // Qt's own wait: it also runs the deferred deletion.
    EXPECT_TRUE(QTest::qWaitFor([&] { return released.isNull(); }, testsupport::kEventDeadlineMs));
    MemberRightsInfoDialog* fresh = host->popupDialog();
    EXPECT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isVisible());
}

} // namespace

namespace {

// Adds nothing to the fixture; it gives the tab menu test a suite name of its own.
class MainWindowTabFolderTest : public MainWindowWebTest {};

TEST_F(MainWindowTabFolderTest, OnlyALocalDocumentsTabMenuOffersItsFolder) {
    const QString path = dir.filePath("paper.pdf");
    testsupport::PdfFixture pdf;
    pdf.addPage(300, 400);
    pdf.save(path.toStdString());
    ASSERT_EQ(window->openFile(path), 1);
    // Opened after the document, the browser gets tab 1 while the document keeps tab 0. The menu
    // calls below rely on these indexes.
    window->openUrlInBrowser("https://a.example.org/");
    // Opens the menu for a tab and returns its entries' texts. The menu is found by object name,
    // so the previous one must be gone before the next call or the lookup could return the old
    // one.
    auto menuTexts = [this](int index) {
        window->tabBarContextMenu(index, QPoint(20, 20));
        QMenu* menu = window->findChild<QMenu*>("tabContextMenu");
        QStringList texts;
        if (!menu)
            return texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        return texts;
    };
    const QStringList local = menuTexts(0);
    ASSERT_FALSE(local.isEmpty());
    EXPECT_EQ(local.first(), "打开文件位置");
    QMenu* menu = window->findChild<QMenu*>("tabContextMenu");
    QAction* folder = menu->actions().first();
    // The path is compared in canonical form because the temporary folder may be reached through a
    // symbolic link.
    EXPECT_EQ(folder->toolTip(), QFileInfo(dir.path()).canonicalFilePath());
    UrlCatcher catcher({"file"});
    folder->trigger();
    menu->close();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.at(0).toLocalFile(), QFileInfo(dir.path()).canonicalFilePath());
    // Qt's own wait: it also runs the deferred deletion.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->findChild<QMenu*>("tabContextMenu"); },
                                testsupport::kEventDeadlineMs));

    EXPECT_FALSE(menuTexts(1).contains("打开文件位置")) << "the browser's tab";
    window->findChild<QMenu*>("tabContextMenu")->close();
    // Qt's own wait: it also runs the deferred deletion.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->findChild<QMenu*>("tabContextMenu"); },
                                testsupport::kEventDeadlineMs));
    // The document was opened first, so it is sub-window 0.
    auto* child = qobject_cast<MdiChild*>(window->mdiArea()->subWindowList().at(0)->widget());
    ASSERT_NE(child, nullptr);
    // Only the file kind changes while tab and path stay the same, so the missing entry below
    // comes from the kind alone.
    child->getPageRender(0)->setFileKind(1); // a cloud document's copy
    EXPECT_FALSE(menuTexts(0).contains("打开文件位置"));
}

} // namespace

// The links of the title bar's and the home tab's advertisement, the start page and the
// downloads page all open in the built-in browser: the first opens it, each later one a tab.
TEST_F(MainWindowWebTest, AdvertisementAndHomePageLinksOpenTheBuiltInBrowser) {
    int announced = 0;
    QObject::connect(window.get(), &MainWindow::sendQCEFWebViewToDownloadManager,
                     [&](QCefView*, BrowserWindow*) { ++announced; });
    ADVForm* titleAdvert = window->titleBar()->findChild<ADVForm*>();
    ASSERT_NE(titleAdvert, nullptr);
    EXPECT_EQ(titleAdvert->kind(), 1);
    emit titleAdvert->openUrlInBrowser("https://ad.example.org/");
    ASSERT_NE(window->browserWindow(), nullptr);
    EXPECT_EQ(subWindowNames(), QStringList{"web-browser:网页浏览"});
    const HomeTabForm& home = window->homeTab()->form();
    emit home.advWidget->openUrlInBrowser("https://ad.example.org/home");
    emit home.start_form->openUrlInBrowser("https://start.example.org/");
    emit home.mydownload_form->openUrlInBrowser("https://downloads.example.org/");
    // Four links are followed, but the first one creates the browser and is not announced, which
    // leaves three.
    EXPECT_EQ(announced, 3);
    EXPECT_EQ(subWindowNames(), QStringList{"web-browser:网页浏览"});
}
