// The browser window and its tabs over stand-in page views whose reports arrive queued, as the
// real views' do.
#include "eventwait.h"
#include "fakeview.h"
#include "web/browser/browsermanager.h"
#include "web/browser/browserwindow.h"
#include "web/browser/tabwidget.h"
#include "web/downloads/downloadmanagerwidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::waitFor;

// A view whose new-window hook the test can call as the browser would.
class OpeningView : public FakeTabView {
public:
    using FakeTabView::FakeTabView;
    // The rectangle and settings are locals that die on return, so the returned view is the one
    // result the caller can keep.
    QCefView* openNew(const QString& url) {
        QRect rect;
        QCefSetting settings;
        return onNewBrowser(0, url, QString(), WindowOpenDisposition::ForegroundTab, rect,
                            settings);
    }
};

// Member order matters: views installs the view factory before SetUp lets a window build tabs, and
// manager, declared after host, is destroyed before it. The factory is reset last, once manager
// and host are gone.
class BrowserWindowTest : public ::testing::Test {
protected:
    // A new window opens one tab by itself. The final assertion pins that, so view(0) is that
    // first tab's view in all tests here.
    void SetUp() override {
        host.resize(1000, 700);
        manager = std::make_unique<BrowserManager>(&host);
        window = manager->createWindow(&host);
        window->resize(1000, 700);
        host.show();
        window->show();
        tabs = window->tabWidget();
        ASSERT_EQ(views.made.size(), 1);
    }
    // The index is the order of creation, not the tab position: after moveTab the two differ, and
    // a closed tab's view stays in the list.
    FakeTabView* view(int i) { return views.made.at(i); }
    // The address is written straight into the fake after the tab exists, without a report, so
    // neither the tab data nor the address bar hears of it. The new tab also becomes the current
    // one.
    FakeTabView* addTab(const QString& url = "https://a.example.org/") {
        tabs->createTab();
        FakeTabView* v = views.made.last();
        v->address = url;
        return v;
    }
    // Looks up by object name, which the window's code sets; a renamed button gives null here and
    // crashes the test that uses it.
    QToolButton* button(const char* name) { return window->findChild<QToolButton*>(name); }
    QLineEdit* addressBar() { return window->findChild<QLineEdit*>(); }
    QProgressBar* progressLine() { return window->findChild<QProgressBar*>(); }
    // Runs the event loop briefly so that queued reports are delivered. Use it where nothing
    // observable can be waited for, such as a report that must have no effect.
    void settle() { QTest::qWait(20); }

    FakeTabViews views;
    QWidget host;
    std::unique_ptr<BrowserManager> manager;
    BrowserWindow* window = nullptr;
    TabWidget* tabs = nullptr;
};

TEST_F(BrowserWindowTest, ProgressOfAnyTabDrivesTheLineAndTheStopButton) {
    FakeTabView* background = view(0);
    addTab();
    ASSERT_NE(tabs->currentWidget(), background);
    // 0.999 is 99.9 percent and must show as 99: rounding up to 100 would look like a finished
    // load while the page is still busy.
    background->reportProgress(0.999);
    QToolButton* stopReload = button("stopReloadToolBtn");
    ASSERT_TRUE(waitFor([&] { return progressLine()->value() == 99; }));
    // The numbers are the action the button will perform: 2 stops while a load runs, 3 reloads
    // once it is done. They match the action numbers of webActionEnabledChanged.
    EXPECT_EQ(stopReload->property("actionType").toInt(), 2);
    EXPECT_TRUE(stopReload->property("stop").toBool());
    EXPECT_EQ(stopReload->toolTip(), QString::fromUtf8("停止"));
    stopReload->click();
    // The background tab reported the progress, yet the click acts on the current tab, which is
    // the last one made.
    EXPECT_EQ(views.made.last()->actions, QStringList("stop"));

    background->reportProgress(1.0);
    // A finished load clears the line back to 0 instead of leaving it full.
    ASSERT_TRUE(waitFor([&] { return progressLine()->value() == 0; }));
    EXPECT_EQ(stopReload->property("actionType").toInt(), 3);
    EXPECT_EQ(stopReload->toolTip(), QString::fromUtf8("刷新"));
    // The window's handler takes whole percents, so 1 here means one percent, not the 1.0 with
    // which a view reports completion.
    window->handleWebViewLoadProgress(1);
    EXPECT_EQ(progressLine()->value(), 1);
}

TEST_F(BrowserWindowTest, ReportsAfterAMoveOrACloseFindTheirOwnTab) {
    FakeTabView* first = view(0);
    FakeTabView* second = addTab();
    // Both reports are emitted while first is at index 0 and second at index 1, but are delivered
    // after the move swaps them. A handler that remembered the index would put the title on the
    // wrong tab.
    first->reportTitle("first title");
    second->reportAddress("https://b.example.org/");
    tabs->tabBar()->moveTab(0, 1); // before the queued reports arrive
    settle();
    EXPECT_EQ(tabs->tabText(tabs->indexOf(first)), "first title");
    EXPECT_EQ(tabs->tabBar()->tabData(tabs->indexOf(second)).toString(),
              "https://b.example.org/");
    EXPECT_EQ(addressBar()->text(), "https://b.example.org/");
    EXPECT_NE(window->windowTitle(), "first title"); // not the current tab

    QSignalSpy closed(tabs, &TabWidget::cefWebViewIsClose);
    tabs->closeTab(tabs->indexOf(first));
    first->reportTitle("late"); // disconnected: nothing happens
    // Closing finishes later than closeTab returns, so the signal is awaited before the tabs are
    // counted.
    ASSERT_TRUE(testsupport::waitForSignals(closed));
    settle();
    EXPECT_EQ(tabs->count(), 1);
    // The remaining tab never reported a title, so it still has the default text; "late" here
    // would mean the closed tab's report landed on its neighbour.
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("(Untitled)"));
}

TEST_F(BrowserWindowTest, NoTabLeftEmptiesTheStateButKeepsReload) {
    QSignalSpy titles(tabs, &TabWidget::titleChanged);
    QSignalSpy urls(tabs, &TabWidget::urlChanged);
    QSignalSpy progress(tabs, &TabWidget::loadProgress);
    QSignalSpy icons(tabs, &TabWidget::favIconChanged);
    QSignalSpy actions(tabs, &TabWidget::webActionEnabledChanged);
    // -1 is the index QTabWidget reports when it has no current tab. Calling the handler directly
    // tests that state without closing the tab, which would also close the window.
    tabs->handleCurrentChanged(-1);
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.first().at(0).toString(), "");
    EXPECT_EQ(urls.first().at(0).toString(), "");
    EXPECT_EQ(progress.first().at(0).toInt(), 0);
    EXPECT_TRUE(icons.first().at(0).value<QIcon>().isNull());
    ASSERT_EQ(actions.count(), 4);
    // Indexed by action number: 0 back, 1 forward, 2 stop, 3 reload. With no page there is nothing
    // to go back to or stop, but reload stays enabled.
    const bool expected[] = {false, false, false, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(actions.at(i).at(0).toInt(), i);
        EXPECT_EQ(actions.at(i).at(1).toBool(), expected[i]) << i;
    }
}

TEST_F(BrowserWindowTest, ALoadingTabClosesOnceItStopsAndTheLastTabClosesTheWindow) {
    FakeTabView* only = view(0);
    only->loading = true;
    // Keeps the view loading after browserStopLoad(), like a page that needs time to stop, so the
    // close has to wait.
    only->stopEndsLoading = false;
    QSignalSpy closed(tabs, &TabWidget::cefWebViewIsClose);
    QSignalSpy allClosed(tabs, &TabWidget::allTabIsClosed);
    QSignalSpy requestClose(window, &BrowserWindow::requestClose);
    tabs->closeTab(0);
    EXPECT_EQ(only->actions, QStringList("stop"));
    // Long enough for a close that ignores the loading state to show: the tab must still be there
    // and no signal sent.
    QTest::qWait(200);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(closed.count(), 0);
    // This is a plain field and emits nothing, so the tab widget must look at browserIsLoading()
    // again by itself to complete the close.
    only->loading = false;
    ASSERT_TRUE(testsupport::waitForSignals(allClosed));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(tabs->count(), 0);
    // Losing the last tab makes the window ask to be closed, once.
    EXPECT_EQ(requestClose.count(), 1);
}

TEST_F(BrowserWindowTest, ClosingRemovesTheClosedTabAfterOthersMoved) {
    FakeTabView* a = view(0);
    FakeTabView* b = addTab();
    FakeTabView* c = addTab();
    a->loading = true;
    a->stopEndsLoading = false;
    tabs->closeTab(0);
    // The close was asked for index 0, but a now stands at index 1. Removing by the remembered
    // index would take c, so the pending close has to follow the view itself.
    tabs->tabBar()->moveTab(2, 0); // c, a, b
    a->loading = false;
    ASSERT_TRUE(waitFor([&] { return tabs->count() == 2; }));
    EXPECT_EQ(tabs->indexOf(a), -1);
    EXPECT_EQ(tabs->widget(0), c);
    EXPECT_EQ(tabs->widget(1), b);
}

// A tab closes after its download when it has neither address nor title, or when it shows the
// login title of the second row. The last row shows that an empty title alone is not enough: with
// an address the tab stays.
TEST_F(BrowserWindowTest, TabsThatOnlyServedADownloadClose) {
    const struct {
        const char* url;
        const char* title;
        bool closes;
    } cases[] = {{"", "", true},
                 {"https://x.example.org/", "中国Mirelo-登录", true},
                 {"https://x.example.org/", "Papers", false},
                 {"https://x.example.org/", "", false}};
    for (const auto& c : cases) {
        FakeTabView* v = addTab(QString::fromUtf8(c.url));
        v->pageTitle = QString::fromUtf8(c.title);
        // Counted after addTab, so a close brings it down by one. Rows that do not close leave
        // their tab behind, which is why the count is taken anew for each row.
        const int before = tabs->count();
        v->reportDownloadFinished();
        if (c.closes) {
            EXPECT_TRUE(waitFor([&] { return tabs->count() == before - 1; })) << c.title;
        } else {
            QTest::qWait(150); // time enough for a close to have begun, had it been asked
            EXPECT_EQ(tabs->count(), before) << c.title;
        }
    }
}

TEST_F(BrowserWindowTest, AddressBarTrimsAndIgnoresBlankText) {
    FakeTabView* v = view(0);
    addressBar()->setText("   https://typed.example.org/a   ");
    QTest::keyClick(addressBar(), Qt::Key_Return);
    EXPECT_EQ(v->navigations, QStringList("https://typed.example.org/a"));
    // Blank text trims to nothing and must not navigate, so the list keeps its single entry.
    addressBar()->setText("    ");
    QTest::keyClick(addressBar(), Qt::Key_Return);
    EXPECT_EQ(v->navigations.size(), 1);
    // The bar does not judge what was typed: text that is no address is handed to the view
    // unchanged.
    addressBar()->setText("not an address");
    QTest::keyClick(addressBar(), Qt::Key_Return);
    EXPECT_EQ(v->navigations.last(), "not an address");

    // The fake's navigateToUrl emits no address report, so the text in the bar has to come from
    // setUrl itself.
    tabs->setUrl(DownloadManagerWidget::kListPage);
    EXPECT_EQ(addressBar()->text(), "palimo://downloads/all");
}

TEST_F(BrowserWindowTest, CurrentTabStateFillsTheWindowOnSwitch) {
    FakeTabView* first = view(0);
    // With no address from the view, the one stored in the tab data has to fill the bar.
    first->address.clear();
    tabs->tabBar()->setTabData(0, "https://stored.example.org/");
    first->pageTitle = "First";
    first->canBack = true;
    // Makes another tab current, so that selecting index 0 next is a real change; QTabWidget
    // signals nothing when the index stays the same. The fields set above emitted no report and
    // are read at the switch.
    addTab();
    tabs->setCurrentIndex(0);
    EXPECT_EQ(addressBar()->text(), "https://stored.example.org/");
    EXPECT_EQ(window->windowTitle(), "First");
    EXPECT_TRUE(button("historyBackToolBtn")->isEnabled());
    EXPECT_FALSE(button("historyForwardToolBtn")->isEnabled());
    button("historyBackToolBtn")->click();
    EXPECT_EQ(first->actions, QStringList("back"));
}

TEST_F(BrowserWindowTest, OfflineNoticeAndReloadCallAreForTheCurrentTab) {
    FakeTabView* background = view(0);
    FakeTabView* current = addTab();
    background->reportMainFrameError();
    current->reportMainFrameError();
    settle();
    // A failed page in a background tab gets no notice; the current one has its body replaced by
    // script, with the retry call inside.
    EXPECT_TRUE(background->scripts.isEmpty());
    ASSERT_EQ(current->scripts.size(), 1);
    EXPECT_TRUE(current->scripts[0].startsWith("document.body.innerHTML = "));
    EXPECT_TRUE(current->scripts[0].contains("zekOfflineRetry"));

    // The spelling is the name the page calls and must match exactly. The reload applies to the
    // current tab even though the background view sent the call, and the download call adds no
    // action to either tab.
    background->reportCall("zekRquestCurPageReload");
    background->reportCall("zekOpenDownloadFile");
    settle();
    EXPECT_EQ(current->actions, QStringList("reload"));
    EXPECT_TRUE(background->actions.isEmpty());
}

TEST_F(BrowserWindowTest, NewWindowRequestOfATabOpensACurrentTab) {
    // Replaces the fixture's factory so new tabs can open further ones. It still appends to
    // views.made, and the FakeTabViews destructor clears it, so the next test is not affected.
    TabWidget::setViewFactory([this](QWidget* host, const QString& url, const QCefSetting*,
                                     QWidget* parent) {
        auto* v = new OpeningView(host, url, parent);
        views.made << v;
        return v;
    });
    // The cast holds because the factory just installed makes nothing but OpeningView objects.
    auto* opener = static_cast<OpeningView*>(tabs->createTab());
    EXPECT_EQ(opener->tabHost(), window);
    QCefView* opened = opener->openNew("https://new.example.org/");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(tabs->currentWidget(), opened);
    EXPECT_EQ(static_cast<FakeTabView*>(opened)->address, "https://new.example.org/");
    // The tab from SetUp, the opener and the opened one.
    EXPECT_EQ(tabs->count(), 3);
}

TEST_F(BrowserWindowTest, KeysFocusTheAddressAndGoBackButNotBackspace) {
    // Keyboard focus and shortcuts depend on an active window; without this wait hasFocus() could
    // be false for reasons unrelated to the code.
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host, testsupport::kEventDeadlineMs));
    FakeTabView* v = view(0);
    // Enables back through the window while the fake's canBack stays false, so the key must follow
    // the window's action state, not ask the view.
    window->handleWebActionEnabledChanged(0, true);
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(addressBar()->hasFocus());
    // Backspace belongs to text editing, so it must not leave the page even though back is
    // enabled.
    QTest::keyClick(tabs, Qt::Key_Backspace);
    EXPECT_TRUE(v->actions.isEmpty());
    QTest::keyClick(tabs, Qt::Key_Back);
    EXPECT_EQ(v->actions, QStringList("back"));
    QTest::keyClick(tabs, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(v->actions, QStringList({"back", "back"}));
    window->handleWebActionEnabledChanged(0, false);
    // Back is now disabled, so the key adds no third entry.
    QTest::keyClick(tabs, Qt::Key_Back);
    EXPECT_EQ(v->actions.size(), 2);
}

TEST_F(BrowserWindowTest, DownloadsPanelTogglesAndFollowsTheToolBar) {
    DownloadManagerWidget* panel = manager->downloadManagerWidget();
    QToolButton* downloads = button("downloadsToolBtn");
    downloads->click();
    EXPECT_TRUE(panel->isVisible());
    // 110 is the height the panel gives itself while it has no rows.
    EXPECT_EQ(panel->height(), 110);
    downloads->click();
    EXPECT_FALSE(panel->isVisible());

    const QPoint moved = host.pos() + QPoint(30, 20);
    host.move(moved);
    window->resize(900, 650);
    ASSERT_TRUE(waitFor([&] { return host.pos() == moved && window->width() == 900; }));
    auto* toolBar = window->findChild<QToolBar*>();
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    // Move and resize events may arrive late, so the position is awaited; the checks after it
    // repeat the condition to print the actual numbers on failure. QRect::right() is left + width
    // - 1: with the window at x 100 and a tool bar 900 wide, right() is 1000 and a panel 480 wide
    // starts at 521.
    EXPECT_TRUE(waitFor([&] {
        return panel->showRect().right() == origin.x() + toolBar->width() &&
               panel->showRect().top() == origin.y() + toolBar->height();
    }));
    EXPECT_EQ(panel->showRect().right(), origin.x() + toolBar->width());
    EXPECT_EQ(panel->showRect().top(), origin.y() + toolBar->height());
    // The hidden panel has moved too, not just the rectangle it will use when shown.
    EXPECT_EQ(panel->geometry(), panel->showRect());
    downloads->click();
    window->hide();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(BrowserWindowTest, ClosedWindowLeavesTheManagersList) {
    ASSERT_EQ(manager->windows().size(), 1);
    window->close();
    // The window leaves the list some time after close() returns. The fixture's window pointer is
    // not used from here on.
    ASSERT_TRUE(waitFor([&] { return manager->windows().isEmpty(); }));
    BrowserWindow* next = manager->createWindow(true, &host);
    EXPECT_EQ(manager->windows(), QList<BrowserWindow*>{next});
    EXPECT_EQ(next->tabWidget()->count(), 1);
}

} // namespace
