// The reader's controls as a user works them in the real main window: links inside documents,
// the settings button, shortcut keys, the full-screen bar, the left area around full screen,
// second instances, gesture locks, the theme switch and the list of command slots that no part
// provides yet.
#include "documentwindowfixture.h"

#include "contrast.h"
#include "dialoganswers.h"
#include "foundation/widgets/themehelper.h"
#include "foundation/widgets/notices/toast.h"
#include "pageview/render/pagerequester.h"
#include "pageview/shared/toolmode.h"
#include "eventwait.h"
#include "programrun.h"
#include "ribbonpress.h"
#include "ribbon/actions/commandtable.h"
#include "ribbon/settings/settingscenter.h"
#include "ribbon/settings/themeswitch.h"
#include "saribbonbar.h"
#include "urlcatcher.h"
#include "shell/start/readerengine.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/hometab.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/bar/pagenumberbox.h"
#include "ribbon/bar/zoombox.h"
#include "saribbonwidgets.h"
#include <QComboBox>
#include <QSplitter>
#include "document/mdichildleftsidewidget.h"
#include "document/pageleftarea.h"
#include <QLineEdit>
#include <QTabBar>

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QLabel>
#include <QSettings>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <eventwait.h>
#include <csignal>
#include <docora.h>
#include <functional>

namespace {

class ReaderControls : public DocumentWindowTest {};

TEST_F(ReaderControls, ClickingLinksJumpsOrOpensThroughThePolicyAndTheCursorPoints) {
    PageRender* view = open(makePdf("links.pdf", 5, [](testsupport::PdfFixture& f, int page) {
        if (page != 1)
            return;
        f.link(40, 90, 120, 20, 3, 200);
        f.linkUri(40, 150, 120, 20, "https://example.org/paper");
        f.linkUri(40, 210, 120, 20, "file:///tmp/run.sh");
    }));
    ASSERT_NE(view, nullptr);
    UrlCatcher catcher({"https", "file"});
    QWidget* viewport = view->viewport();
    const auto at = [view](double x, double y) { return viewportPoint(view, 1, x, y); };

    const auto hover = [viewport](const QPoint& point) {
        QMouseEvent move(QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return viewport->cursor().shape();
    };
    EXPECT_EQ(hover(at(100, 100)), Qt::PointingHandCursor);
    EXPECT_NE(hover(at(250, 300)), Qt::PointingHandCursor);

    // An internal link: page 3, 200 points down.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at(100, 100));
    EXPECT_EQ(view->currentPage(), 3);
    EXPECT_GT(view->getScrollOffset().y(), view->getPageRect(2).top());

    ScopedDialogAnswers answers;
    view->firstPage();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at(100, 160));
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl("https://example.org/paper")});
    EXPECT_TRUE(answers.requests().isEmpty());
    answers.push(int(QMessageBox::No));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at(100, 220));
    EXPECT_EQ(answers.requests().size(), 1); // the file link was asked about, and refused
    EXPECT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(view->currentPage(), 1);

    // Other tools do not follow links.
    window->selectText();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at(100, 100));
    EXPECT_EQ(view->currentPage(), 1);
}

TEST_F(ReaderControls, SettingsButtonShowsTheSettingsCentreMenuBelowIt) {
    auto* button = window->titleBar()->findChild<QAbstractButton*>("btnSet");
    ASSERT_NE(button, nullptr);
    QMenu* menu = actions().settingsCenterMenu;
    button->click();
    ASSERT_TRUE(testsupport::waitFor([menu] { return menu->isVisible(); }));
    // Below the button, moved (-5, +1), and kept on the screen like any menu.
    QPoint expected = window->titleBar()->setBtnMenuPos() + QPoint(-5, 1);
    expected.setX(qMin(expected.x(), button->screen()->geometry().right() + 1 - menu->width()));
    EXPECT_EQ(menu->pos(), expected);
    menu->hide();

    // Its entries work from there: the help manual is opened as a document.
    ScopedDialogAnswers answers; // no manual beside the test program: its message is answered
    QSignalSpy opened(window.get(), &MainWindow::openRequested);
    button->click();
    ASSERT_TRUE(testsupport::waitFor([menu] { return menu->isVisible(); }));
    menu->actions().at(1)->trigger();
    EXPECT_FALSE(menu->isVisible());
    ASSERT_TRUE(testsupport::waitForSignals(opened));
    EXPECT_EQ(opened.first().first().toString(), SettingsCenter::helpManualPath());

    // A disabled menu (a cache clearing in progress) stays closed.
    menu->setEnabled(false);
    button->click();
    QTest::qWait(50);
    EXPECT_FALSE(menu->isVisible());
    menu->setEnabled(true);
}

// Offline, 用户反馈 picked from the menu the settings button opens says the network is down
// instead of opening a page that can only stay blank.
TEST_F(ReaderControls, FeedbackOfflineSaysTheNetworkIsDown) {
    QSettings().remove(QStringLiteral("Services/probeSite"));
    auto* button = window->titleBar()->findChild<QAbstractButton*>("btnSet");
    ASSERT_NE(button, nullptr);
    QMenu* menu = actions().settingsCenterMenu;
    button->click();
    ASSERT_TRUE(testsupport::waitFor([menu] { return menu->isVisible(); }));
    QAction* feedback = menu->actions().at(2);
    ASSERT_EQ(feedback->text(), QStringLiteral("用户反馈"));
    Toast::instance().dialog()->text()->clear();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(feedback).center());
    EXPECT_EQ(Toast::instance().dialog()->text()->text(),
              QStringLiteral("网络连接失败，请检查您的网络！"));
    EXPECT_EQ(window->browserWindow(), nullptr);
}

TEST_F(ReaderControls, ShortcutKeysWorkFromThePageViewWhileTheirActionIsEnabled) {
    PageRender* view = open(makePdf("keys.pdf", 5));
    ASSERT_NE(view, nullptr);
    // The keys do not depend on the ribbon tab in front.
    window->findChild<SARibbonBar*>()->setCurrentIndex(3);
    view->setFocus();
    ASSERT_TRUE(testsupport::waitFor([view] { return view->hasFocus(); }));
    const struct {
        const char* name;
        QKeySequence key;
        std::function<bool()> done;
    } cases[] = {
        {"last page", QKeySequence(Qt::CTRL | Qt::Key_End), [&] { return view->currentPage() == 5; }},
        {"first page", QKeySequence(Qt::CTRL | Qt::Key_Home), [&] { return view->currentPage() == 1; }},
        // The bare arrows scroll sideways while the page is wider than the view, else step.
        {"right", QKeySequence(Qt::Key_Right),
         [&] { return view->currentPage() == 2 || view->horizontalScrollBar()->value() > 0; }},
        {"left", QKeySequence(Qt::Key_Left),
         [&] { return view->currentPage() == 1 && view->horizontalScrollBar()->value() == 0; }},
        {"ctrl right", QKeySequence(Qt::CTRL | Qt::Key_Right), [&] { return view->currentPage() == 2; }},
        {"ctrl left", QKeySequence(Qt::CTRL | Qt::Key_Left), [&] { return view->currentPage() == 1; }},
        {"zoom in", QKeySequence(Qt::CTRL | Qt::Key_Equal), [&] { return view->zoomPercent() == 125; }},
        {"zoom out", QKeySequence(Qt::CTRL | Qt::Key_Minus), [&] { return view->zoomPercent() == 100; }},
        {"fit width", QKeySequence(Qt::CTRL | Qt::Key_1),
         [&] { return view->scaleMode() == LayoutState::FitWidth; }},
        {"fit height", QKeySequence(Qt::CTRL | Qt::Key_2),
         [&] { return view->scaleMode() == LayoutState::FitHeight; }},
        {"actual size", QKeySequence(Qt::CTRL | Qt::Key_0),
         [&] { return view->scaleMode() == LayoutState::ActualSize; }},
        {"select", QKeySequence(Qt::CTRL | Qt::Key_R),
         [&] { return view->toolMode() == ToolMode::SelectText; }},
        {"hand", QKeySequence(Qt::CTRL | Qt::Key_H), [&] { return view->toolMode() == ToolMode::Hand; }},
        {"highlight", QKeySequence(Qt::SHIFT | Qt::Key_H),
         [&] { return view->toolMode() == ToolMode::Highlight; }},
        {"back to select", QKeySequence(Qt::Key_Escape),
         [&] { return view->toolMode() == ToolMode::SelectText; }},
        {"full screen", QKeySequence(Qt::Key_F11), [&] { return window->isFullScreenI(); }},
        {"full screen again leaves", QKeySequence(Qt::Key_F11),
         [&] { return !window->isFullScreenI(); }},
    };
    for (const auto& c : cases) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : view;
        QTest::keySequence(focus, c.key);
        EXPECT_TRUE(testsupport::waitFor(c.done)) << c.name;
    }
    // A disabled action's key does nothing: on page 1 the first-page action is off.
    view->firstPage();
    ASSERT_FALSE(actions().firstPageAct->isEnabled());
    EXPECT_TRUE(actions().lastPageAct->isEnabled());
}

// Ctrl+Left on the first page and Ctrl+Right on the last, pressed into the page view after a
// click into it, change nothing: no page, no refresh of the actions. A real step still brings
// the page box and the actions' states along.
TEST_F(ReaderControls, APageKeyWithNowhereToGoChangesNothingAndARealStepUpdatesTheActions) {
    PageRender* view = open(makePdf("nowhere.pdf", 3));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && (focus == view || view->isAncestorOf(focus)));
    // Refreshes asked for on the GUI thread while a key is handled (the render workers announce
    // the pages they finish on their own threads).
    int refreshes = 0;
    QObject::connect(view, &PageRender::updateActionsSignal, view, [&] {
        if (QThread::currentThread() == view->thread())
            ++refreshes;
    }, Qt::DirectConnection);
    const auto press = [&](Qt::Key key) {
        refreshes = 0;
        QTest::keyClick(focus, key, Qt::ControlModifier);
        return refreshes;
    };
    const auto boxesShow = [&](int page) {
        for (PageNumberBox* box : window->findChildren<PageNumberBox*>())
            if (box->lineEdit()->text() != QString("%1/3").arg(page))
                return false;
        return true;
    };
    const struct {
        Qt::Key key;
        int page;    // after the press
        bool moves;
    } steps[] = {{Qt::Key_Left, 1, false}, {Qt::Key_Right, 2, true}, {Qt::Key_Right, 3, true},
                 {Qt::Key_Right, 3, false}, {Qt::Key_Left, 2, true}, {Qt::Key_Left, 1, true},
                 {Qt::Key_Left, 1, false}};
    int index = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(++index);
        const int refreshed = press(step.key);
        EXPECT_EQ(view->currentPage(), step.page);
        EXPECT_EQ(refreshed > 0, step.moves);
        EXPECT_TRUE(boxesShow(step.page));
        EXPECT_EQ(actions().prevPageAct->isEnabled(), step.page > 1);
        EXPECT_EQ(actions().firstPageAct->isEnabled(), step.page > 1);
        EXPECT_EQ(actions().nextPageAct->isEnabled(), step.page < 3);
        EXPECT_EQ(actions().lastPageAct->isEnabled(), step.page < 3);
    }
}

TEST_F(ReaderControls, FullScreenBarStepsThroughPageParts) {
    PageRender* view = open(makePdf("bar.pdf", 4));
    ASSERT_NE(view, nullptr);
    window->setFullscreen(true);
    auto* bar = window->findChild<QWidget*>("FullscreenButton");
    ASSERT_NE(bar, nullptr);
    auto* next = bar->findChild<QPushButton*>("pushButton_next");
    auto* previous = bar->findChild<QPushButton*>("pushButton_pre");
    ASSERT_TRUE(next && previous);
    const int start = view->verticalScrollBar()->value();
    next->click();
    const int afterNext = view->verticalScrollBar()->value();
    EXPECT_EQ(afterNext - start, 10 * view->verticalScrollBar()->singleStep());
    previous->click();
    EXPECT_EQ(view->verticalScrollBar()->value(), start);
    window->setFullscreen(false);
}

TEST_F(ReaderControls, GestureOnAViewLocksTheActionsUntilItEnds) {
    PageRender* view = open(makePdf("gesture.pdf", 3));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(actions().nextPageAct->isEnabled());
    emit view->needLockForGesture(view, true);
    EXPECT_FALSE(actions().nextPageAct->isEnabled());
    view->nextPage(); // a state change meanwhile does not unlock them
    EXPECT_FALSE(actions().prevPageAct->isEnabled());
    emit view->needLockForGesture(view, false);
    EXPECT_TRUE(actions().nextPageAct->isEnabled());
    EXPECT_TRUE(actions().prevPageAct->isEnabled());
}

TEST_F(ReaderControls, ThemeSwitchReachesTheMenuIconsOfOpenDocuments) {
    PageRender* view = open(makePdf("theme.pdf", 1));
    ASSERT_NE(view, nullptr);
    const auto menuIconKey = [view] {
        for (QAction* action : view->pageMenu()->actions())
            if (!action->icon().isNull())
                return action->icon().cacheKey();
        return qint64(0);
    };
    const qint64 before = menuIconKey();
    ASSERT_NE(before, 0);
    const int appearance = ThemeHelper::appearance();
    window->findChild<ThemeSwitch*>()->switchTheme(ThemeHelper::theme() == 2 ? 1 : 2);
    EXPECT_NE(menuIconKey(), before);
    window->findChild<ThemeSwitch*>()->switchTheme(appearance == 0 ? 1 : appearance);
}

// The ribbon's commands whose slots belong to parts not built yet. A slot that a built part
// should provide and does not is missing here and fails the test; when a part arrives, its
// names leave this list.
TEST_F(ReaderControls, OnlyCommandsOfPartsNotBuiltYetLackTheirSlot) {
    const QStringList notBuiltYet = {};
    QStringList missing;
    for (const CommandEntry& entry : commandTable(actions())) {
        const QByteArray signature =
            QByteArray(entry.slot) + (entry.withChecked ? "(bool)" : "()");
        if (window->metaObject()->indexOfSlot(signature.constData()) < 0 &&
            !missing.contains(entry.slot))
            missing << entry.slot;
    }
    missing.sort();
    QStringList expected = notBuiltYet;
    expected.sort();
    EXPECT_EQ(missing.join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST_F(ReaderControls, LinkOfTheProgramsSchemeOpensItsDocument) {
    const QString path = makePdf("linked paper.pdf", 2);
    ScopedDialogAnswers answers; // the "Received Link" box
    window->openSecondryAppFile("palimo9://open?link=" + QUrl::toPercentEncoding(path));
    EXPECT_EQ(answers.requests().size(), 1);
    ASSERT_TRUE(testsupport::waitFor([this] { return window->activeMdiChild() != nullptr; }));
    EXPECT_EQ(window->activeMdiChild()->getPageRender(0)->canonicalPath(), path);
}

} // namespace

// A second instance started in another folder with a relative path: the first instance gets
// the path made absolute against the second one's folder.
TEST(SecondInstance, RelativePathIsMadeAbsoluteAgainstItsOwnFolder) {
    QTemporaryDir root;
    ProgramRun first(root.path());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForOutput(QStringLiteral("palimo: ready"))) << first.output().toStdString();
    const QString folder = root.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(folder);
    QFile(folder + QStringLiteral("/doc.pdf")).open(QIODevice::WriteOnly);
    ProgramRun second(root.path());
    second.process().setWorkingDirectory(folder);
    ASSERT_TRUE(second.start({QStringLiteral("doc.pdf")}));
    ASSERT_TRUE(second.waitForFinished());
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("openSecondryAppFile: ") + folder +
                                    QStringLiteral("/doc.pdf"), 10000))
        << first.output().toStdString();
    EXPECT_TRUE(first.signalAndWait(SIGTERM));
}

// Ctrl+Tab pressed while a page view has the focus (after a click into it) runs the title
// bar's cycle: the next document, then home after the last; the shown document, the active
// sub-window and the highlighted tab stay in step.
TEST_F(ReaderControls, CtrlTabFromAFocusedPageViewFollowsTheTitleBarsCycle) {
    PageRender* first = open(makePdf("first.pdf", 2));
    PageRender* second = open(makePdf("second.pdf", 2));
    ASSERT_TRUE(first && second);
    TitleBarWithTab* bar = window->titleBar();
    QMdiSubWindow* firstWindow = window->mdiArea()->subWindowList().at(0);
    QMdiSubWindow* secondWindow = window->mdiArea()->subWindowList().at(1);
    const auto pressInto = [](PageRender* view) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && (focus == view || view->isAncestorOf(focus)));
        QTest::keyClick(focus ? focus : view, Qt::Key_Tab, Qt::ControlModifier);
    };
    QTest::mouseClick(bar->tabBar(), Qt::LeftButton, {}, bar->tabBar()->tabRect(1).center());
    ASSERT_EQ(window->mdiArea()->activeSubWindow(), firstWindow);
    pressInto(first);
    EXPECT_EQ(bar->currentTab(), 2);
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), secondWindow);
    EXPECT_EQ(window->activeMdiChild()->getPageRender(0), second);

    // The last document: home.
    pressInto(second);
    EXPECT_EQ(bar->currentTab(), 0);
    EXPECT_TRUE(window->homeTab()->isVisible());
    // Its tab then brings the document back.
    QTest::mouseClick(bar->tabBar(), Qt::LeftButton, {}, bar->tabBar()->tabRect(2).center());
    EXPECT_EQ(bar->currentTab(), 2);
    EXPECT_TRUE(second->isVisible());
}

// A newly opened document starts on the ribbon's first tab, whichever tab the document before
// it was left on; that one keeps its own tab when its title-bar tab brings it back.
TEST_F(ReaderControls, ANewDocumentStartsOnTheFirstRibbonTabAndTheOldOneKeepsItsOwn) {
    ASSERT_NE(open(makePdf("first.pdf", 2)), nullptr);
    auto* ribbon = window->findChild<SARibbonBar*>();
    QTabBar* ribbonTabs = ribbon->ribbonTabBar();
    int view = -1;
    for (int i = 0; i < ribbonTabs->count(); ++i)
        if (ribbonTabs->tabText(i) == QStringLiteral("视图"))
            view = i;
    ASSERT_GT(view, 0);
    QTest::mouseClick(ribbonTabs, Qt::LeftButton, {}, ribbonTabs->tabRect(view).center());
    ASSERT_EQ(ribbon->currentIndex(), view);

    ASSERT_NE(open(makePdf("second.pdf", 2)), nullptr);
    EXPECT_EQ(ribbon->currentIndex(), 0);
    TitleBarWithTab* bar = window->titleBar();
    QTest::mouseClick(bar->tabBar(), Qt::LeftButton, {}, bar->tabBar()->tabRect(1).center());
    EXPECT_EQ(ribbon->currentIndex(), view);
    QTest::mouseClick(bar->tabBar(), Qt::LeftButton, {}, bar->tabBar()->tabRect(2).center());
    EXPECT_EQ(ribbon->currentIndex(), 0);
}

// Escape in the focused page view leaves full screen, however full screen was entered, and
// once out (also after leaving by F11) it takes the view back to the select tool. Twice round,
// so a leftover of the first round shows.
TEST_F(ReaderControls, EscapeLeavesFullScreenAndOutsideItReturnsToTheSelectTool) {
    PageRender* view = open(makePdf("escape.pdf", 3));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
    const auto press = [view](const QKeySequence& key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : view, key);
    };
    const auto fullScreen = [this] { return window->isFullScreenI(); };
    for (int round = 0; round < 2; ++round) {
        press(QKeySequence(Qt::Key_F11));
        ASSERT_TRUE(testsupport::waitFor(fullScreen)) << round;
        press(QKeySequence(Qt::Key_Escape));
        EXPECT_TRUE(testsupport::waitFor([&] { return !fullScreen(); })) << round;
        press(QKeySequence(Qt::CTRL | Qt::Key_H));
        ASSERT_TRUE(testsupport::waitFor([view] { return view->toolMode() == ToolMode::Hand; }));
        press(QKeySequence(Qt::Key_Escape));
        EXPECT_TRUE(testsupport::waitFor([view] {
            return view->toolMode() == ToolMode::SelectText;
        })) << round;
        // Full screen left by its own key: Escape still selects afterwards.
        press(QKeySequence(Qt::Key_F11));
        ASSERT_TRUE(testsupport::waitFor(fullScreen)) << round;
        press(QKeySequence(Qt::Key_F11));
        ASSERT_TRUE(testsupport::waitFor([&] { return !fullScreen(); })) << round;
        press(QKeySequence(Qt::CTRL | Qt::Key_H));
        press(QKeySequence(Qt::Key_Escape));
        EXPECT_TRUE(testsupport::waitFor([view] {
            return view->toolMode() == ToolMode::SelectText;
        })) << round;
    }
}

// Full screen gives back the document window's left area as it was: never opened it stays
// away, open it comes back on the same page at the same width, closed with its × it stays
// closed. Full screen entered by F11 or the ribbon's button, left by Escape.
TEST_F(ReaderControls, LeavingFullScreenGivesBackTheLeftAreaAsItWas) {
    PageRender* view = open(makePdf("side.pdf", 3));
    ASSERT_NE(view, nullptr);
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(testsupport::waitFor([child] { return child->layoutSettled(); }));
    PageLeftArea* area = child->leftArea();
    QSplitter* splitter = child->mainSplitter();
    const auto isOpen = [area, splitter] {
        return area->isVisible() && splitter->sizes().value(0) > 0;
    };
    // A document without outline or notes starts with the area away.
    ASSERT_FALSE(isOpen());
    const auto roundTrip = [&](bool byKey) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
        if (byKey)
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::Key_F11));
        else
            ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().fullScreenAct));
        ASSERT_TRUE(testsupport::waitFor([&] { return window->isFullScreenI(); }));
        EXPECT_TRUE(area->isHidden());
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::Key_Escape));
        ASSERT_TRUE(testsupport::waitFor([&] {
            return !window->isFullScreenI() && child->leftSideWidget()->isVisible();
        }));
        QApplication::processEvents();
    };

    roundTrip(true);
    EXPECT_FALSE(isOpen()) << "never opened";
    EXPECT_TRUE(area->isHidden()) << "never opened";

    QTest::mouseClick(child->leftSideWidget()->tabButton(PageLeftArea::Notes), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor(isOpen));
    const int width = splitter->sizes().value(0);
    roundTrip(false);
    EXPECT_TRUE(testsupport::waitFor(isOpen)) << "opened";
    EXPECT_EQ(area->currentIndex(), PageLeftArea::Notes);
    EXPECT_EQ(splitter->sizes().value(0), width);

    auto* close = area->widget(PageLeftArea::Notes)->findChild<QPushButton*>("pbt_nl_close");
    ASSERT_TRUE(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_FALSE(isOpen());
    roundTrip(true);
    EXPECT_FALSE(isOpen()) << "closed with its ×";
}

// A value typed into either zoom box (主页, 视图) and confirmed with Enter zooms the view
// when it lies in 25..300, with or without "%"; another is refused. The list never grows.
TEST_F(ReaderControls, TypedZoomValuesZoomOrAreRefusedWithoutAddingItems) {
    PageRender* view = open(makePdf("zoom.pdf", 2));
    ASSERT_NE(view, nullptr);
    MainRibbon& ribbon = window->findChild<MainWindowRibbon*>()->ribbon();
    auto* bar = window->findChild<SARibbonBar*>();
    const struct {
        const char* tab;
        ZoomBox* box;
    } boxes[] = {{"主页", ribbon.mainZoomBox()}, {"视图", ribbon.viewZoomBox()}};
    const struct {
        const char* typed;
        int zoom; // 0: refused, the zoom stays
    } cases[] = {{"200", 200}, {"75%", 75}, {"500", 0}, {"10", 0}, {"150", 150}};
    for (const auto& b : boxes) {
        QTabBar* tabs = bar->ribbonTabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QString::fromUtf8(b.tab))
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QComboBox* combo = b.box->comboBox();
        ASSERT_TRUE(testsupport::waitFor([combo] { return combo->isVisible(); })) << b.tab;
        const int items = combo->count();
        for (const auto& c : cases) {
            const int before = view->zoomPercent();
            QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
            ASSERT_TRUE(combo->lineEdit()->hasFocus()) << b.tab;
            combo->lineEdit()->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            const int expected = c.zoom ? c.zoom : before;
            EXPECT_TRUE(testsupport::waitFor([&] { return view->zoomPercent() == expected; }))
                << b.tab << " " << c.typed << ": " << view->zoomPercent();
            EXPECT_EQ(combo->count(), items) << b.tab << " " << c.typed;
            EXPECT_EQ(combo->currentText(), QString("%1%").arg(expected)) << b.tab << " " << c.typed;
        }
    }
}

// The position stored at closing is the page shown then, also after a step back through the
// view history: typed page 3, a link to page 6, 上一视图 back to 3, typed page 5, the tab's close.
TEST_F(ReaderControls, TheStoredPositionIsThePageShownAtClosingAfterAStepBack) {
    const QString path = makePdf("position.pdf", 10, [](testsupport::PdfFixture& f, int page) {
        if (page == 3)
            f.link(40, 90, 120, 20, 6, 0);
    });
    PageRender* view = open(path);
    ASSERT_NE(view, nullptr);
    // The recent entry that takes the position is written a moment after the opening.
    ASSERT_TRUE(testsupport::waitFor([&] {
        QSqlQuery rows(window->publicDatabase()->sqliteHelp()->database());
        return rows.exec("select count(*) from recent_files") && rows.next() && rows.value(0).toInt() == 1;
    }));
    PageNumberBox* box = nullptr;
    for (PageNumberBox* candidate : window->findChildren<PageNumberBox*>())
        if (candidate->isVisible())
            box = candidate;
    ASSERT_NE(box, nullptr);
    const auto typePage = [&](int page) {
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::number(page));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        return testsupport::waitFor([&] { return view->currentPage() == page; });
    };
    ASSERT_TRUE(typePage(3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, viewportPoint(view, 3, 100, 100));
    ASSERT_TRUE(testsupport::waitFor([&] { return view->currentPage() == 6; }));
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().goBackwardAct));
    ASSERT_TRUE(testsupport::waitFor([&] { return view->currentPage() == 3; }));
    ASSERT_TRUE(typePage(5));

    QTabBar* tabs = window->titleBar()->tabBar();
    QWidget* close = tabs->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return window->mdiArea()->subWindowList().isEmpty(); }));
    const QJsonObject stored =
        QJsonDocument::fromJson(window->publicDatabase()->getLastReadPos(path).toUtf8()).object();
    EXPECT_EQ(stored.value("page").toInt(), 5);
}

// The two-page layouts from the ribbon, fitted to the width, in both themes: a two-page
// document shows page 2 beside page 1, painted (a blank part of it, reading background until
// its picture comes, is not the gap's colour); with START_LEFT off page 1 stands alone and
// 下一页 brings page 2.
TEST_F(ReaderControls, TheTwoPageLayoutsShowBothPagesOfATwoPageDocument) {
    const struct {
        int theme; // 1 light, 2 dark
        bool startLeft;
        QAction* MainActions::*layout;
        bool beside; // page 2 right of page 1, else in the next spread
    } cases[] = {
        {1, true, &MainActions::doublePageAct, true},
        {2, true, &MainActions::doublePageAct, true},
        {1, true, &MainActions::doubleContinuousPageAct, true},
        {1, false, &MainActions::doublePageAct, false},
    };
    const int appearance = ThemeHelper::appearance();
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(++index);
        window->findChild<ThemeSwitch*>()->switchTheme(c.theme);
        window->preferences().doublePageStartLeft = c.startLeft;
        PageRender* view = open(makePdf(QString("two-%1.pdf").arg(index), 2));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().*c.layout));
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().fitWidthAct));
        if (!c.beside) {
            ASSERT_EQ(view->currentPage(), 1);
            ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().nextPageAct));
            ASSERT_EQ(view->currentPage(), 2); // the layouts scroll at once
        }
        EXPECT_EQ(view->lastVisiblePage(), 2);
        view->viewport()->repaint();
        const QImage shot = view->viewport()->grab().toImage();
        const QPoint scroll = view->getScrollOffset();
        const QRect second = view->getPageRect(1).translated(-scroll);
        const QPoint blank(second.center().x(), second.top() + second.height() / 3);
        ASSERT_TRUE(shot.rect().contains(blank));
        EXPECT_NE(shot.pixelColor(blank).name(), shot.pixelColor(2, 2).name()) << "page 2 is not painted";
        if (c.beside) {
            const QRect first = view->getPageRect(0).translated(-scroll);
            EXPECT_EQ(first.top(), second.top());
            EXPECT_LT(first.right(), second.left());
            EXPECT_EQ(shot.pixelColor(blank).name(),
                      shot.pixelColor(blank - QPoint(second.left() - first.left(), 0)).name());
        }
    }
    window->findChild<ThemeSwitch*>()->switchTheme(appearance == 0 ? 1 : appearance);
}

// Every page step of the two-page layouts acts while it is enabled, pressed on the ribbon in
// both themes at actual size, where a spread is wider than the view and its right page cut off
// at the view's edge: from page 1 下一页 until it is greyed ends on the last page, 上一页 back
// on page 1, then 尾页 and 首页; each press changes the page, brings it into view and shows it
// in the page box. On the last spread of a two-page document the step goes to its right page.
TEST_F(ReaderControls, EveryEnabledPageStepOfTheTwoPageLayoutsActs) {
    const struct {
        int theme; // 1 light, 2 dark
        bool startLeft;
        QAction* MainActions::*layout;
        int pages;
    } cases[] = {
        {1, true, &MainActions::doublePageAct, 2},
        {2, true, &MainActions::doublePageAct, 2},
        {1, true, &MainActions::doubleContinuousPageAct, 2},
        {2, true, &MainActions::doubleContinuousPageAct, 3},
        {1, true, &MainActions::doublePageAct, 3},
        {2, false, &MainActions::doublePageAct, 3},
        {1, false, &MainActions::doublePageAct, 4},
    };
    const int appearance = ThemeHelper::appearance();
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(++index);
        window->findChild<ThemeSwitch*>()->switchTheme(c.theme);
        window->preferences().doublePageStartLeft = c.startLeft;
        // Notes are kept per document content: another test's notes on a document of the same
        // pages would open the notes panel and narrow the view.
        const std::string unique = QUuid::createUuid().toString().toStdString();
        PageRender* view = open(makePdf(QString("steps-%1.pdf").arg(index), c.pages,
                                        [&](testsupport::PdfFixture& f, int) {
                                            f.text(40, 380, 8, unique);
                                        }));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().*c.layout));
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().realSizeAct));
        ASSERT_EQ(view->currentPage(), 1);
        // The first spread's right page: page 2, or page 1 alone when pages start on the right.
        const int firstRight = c.startLeft ? 1 : 0;
        ASSERT_GT(view->getPageRect(firstRight).right(), view->viewport()->width())
            << "the first spread's right page is cut off";
        const auto inView = [&](int page) {
            const QRect rect = view->getPageRect(page - 1).translated(-view->getScrollOffset());
            return rect.left() >= 0 && rect.right() < view->viewport()->width();
        };
        const auto press = [&](QAction* step, int end) {
            for (int presses = 0; step->isEnabled(); ++presses) {
                ASSERT_LT(presses, c.pages) << step->text().toStdString();
                const int before = view->currentPage();
                ASSERT_TRUE(testsupport::pressRibbonButton(*window, step));
                const int page = view->currentPage();
                ASSERT_NE(page, before) << step->text().toStdString() << " did nothing";
                // Waited for, not read at once: once, under load, the page was not yet in view as
                // the press returned.
                EXPECT_TRUE(testsupport::waitFor([&] { return inView(page); }))
                    << step->text().toStdString() << " to " << page;
                for (PageNumberBox* box : window->findChildren<PageNumberBox*>())
                    EXPECT_EQ(box->lineEdit()->text(), QString("%1/%2").arg(page).arg(c.pages));
            }
            EXPECT_EQ(view->currentPage(), end) << step->text().toStdString();
        };
        press(actions().nextPageAct, c.pages);
        EXPECT_FALSE(actions().lastPageAct->isEnabled());
        press(actions().prevPageAct, 1);
        EXPECT_FALSE(actions().firstPageAct->isEnabled());
        press(actions().lastPageAct, c.pages);
        press(actions().firstPageAct, 1);
    }
    window->findChild<ThemeSwitch*>()->switchTheme(appearance == 0 ? 1 : appearance);
}

// What the window shows of the page view, read from its backing store, is what a paint of the
// view makes, after each step that changes the view's width or scrolls it: the find panel
// opened from the ribbon, a scroll sideways, the panel closed. A strip at the right edge that
// no paint covered kept pieces of earlier frames (letters, a scroll bar's end) that never moved.
TEST_F(ReaderControls, OpeningTheFindPanelLeavesNoOldPixelsInThePageView) {
    testsupport::PdfFixture f;
    for (int page = 0; page < 2; ++page) {
        f.addPage(600, 150);
        f.text(40, 60, 14, "A wide and short page with a line of words on it");
    }
    const QString path = dir.filePath("wide.pdf");
    f.save(path.toStdString());
    PageRender* view = open(path);
    ASSERT_NE(view, nullptr);
    view->setZoomPercent(100); // wider than the view once the panel stands beside it
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"find opened", [&] { ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().searchAct)); }},
        {"scrolled", [&] { view->horizontalScrollBar()->setValue(60); }},
        {"find closed", [&] { ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().searchAct)); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        QTest::qWait(50); // the paints of the step reach the backing store
        const QRect viewport(view->viewport()->mapTo(window.get(), QPoint(0, 0)),
                             view->viewport()->size());
        const QImage shown = view->screen()->grabWindow(window->winId()).toImage().copy(viewport);
        const QImage painted = view->viewport()->grab().toImage();
        ASSERT_EQ(shown.size(), painted.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != painted.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

// 左右分屏 pressed on the ribbon the first time in a document read on a later page, in both
// themes: the new pane paints its first page (page 1), drawn from the first render the pane
// asked for. The engine asks whether a page is still wanted through the document's window,
// and the pane asks for its page while it is being built: the main view answered for it and
// refused a page it does not show, the pane counted the page as on its way and stayed blank
// until that wait expired and it asked a second time.
TEST_F(ReaderControls, TheFirstSplitViewPaintsItsFirstPageFromItsFirstRequest) {
    const QString trace = dir.filePath("split-trace.txt");
    // The engine's pictures and questions reach the windows as in the program, until the
    // window is gone; its entry calls are written to the trace meanwhile.
    struct EngineAsInTheProgram {
        std::unique_ptr<MainWindow>& window;
        EngineAsInTheProgram(std::unique_ptr<MainWindow>& w, const QString& trace) : window(w) {
            qputenv("DOCORA_TRACE", trace.toUtf8());
            docora_342(&onEngineEvent);
            docora_366(&onEngineViewEvent);
        }
        ~EngineAsInTheProgram() {
            window.reset();
            docora_342(nullptr);
            docora_366(nullptr);
            qunsetenv("DOCORA_TRACE");
        }
    } engine(window, trace);
    // Renders of page 1 for the second view (index 1) since offset, prefetches aside.
    const auto secondViewRenders = [&trace](qint64 offset) {
        QFile file(trace);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        file.seek(offset);
        int count = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // 363 doc pageAndFlag 0 zoom dpi mode view -> result
            const QList<QByteArray> f = line.split(' ');
            if (f.size() < 8 || f.at(0) != "363" || f.at(6) != "1" || f.at(7) != "1")
                continue;
            const int pageAndFlag = f.at(2).toInt();
            if ((pageAndFlag & 0xFFFF) == 1 && !PageRequester::isPrefetch(pageAndFlag))
                ++count;
        }
        return count;
    };
    // The page's line of text inside page (1-based) of view, inside the page's edges.
    const auto textShown = [](PageRender* view, int page) {
        const QRect rect = view->getPageRect(page - 1)
                               .translated(-view->getScrollOffset())
                               .adjusted(4, 4, -4, -4) &
                           view->viewport()->rect();
        return !rect.isEmpty() &&
               testsupport::inkPixels(view->viewport()->grab().toImage(), rect, 3.0) >= 40;
    };
    const int appearance = ThemeHelper::appearance();
    for (int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        window->findChild<ThemeSwitch*>()->switchTheme(theme);
        PageRender* view = open(makePdf(QString("split-%1.pdf").arg(theme), 6));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().lastPageAct));
        ASSERT_TRUE(testsupport::waitFor([&] { return textShown(view, 6); }));
        MdiChild* child = window->activeMdiChild();
        ASSERT_EQ(child->getPageRender(1), nullptr);
        const qint64 from = QFileInfo(trace).size();

        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().splitHorizonAct));
        PageRender* split = child->getPageRender(1);
        ASSERT_NE(split, nullptr);
        ASSERT_TRUE(split->isVisible());
        EXPECT_EQ(split->currentPage(), 1);
        EXPECT_TRUE(testsupport::waitFor([&] { return textShown(split, 1); }))
            << "the new pane stays blank";
        EXPECT_EQ(secondViewRenders(from), 1);
    }
    window->findChild<ThemeSwitch*>()->switchTheme(appearance == 0 ? 1 : appearance);
}
