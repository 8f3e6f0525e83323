// What the main window connects, tried end to end as a user would: settings that come back
// after a restart, the tab switch, full screen, the ribbon following the view, copy keys.
#include "documentwindowfixture.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "document/floatingbutton.h"
#include "document/leftareastate.h"
#include "document/mdichildleftsidewidget.h"
#include "document/pageleftarea.h"
#include "shell/start/readerengine.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "pageview/shared/toolmode.h"
#include "saribbonbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"

#include <QAbstractButton>
#include <cstdlib>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QWheelEvent>
#include <eventwait.h>

namespace {

class MainWindowState : public DocumentWindowTest {
protected:
    // Closes the window as the user does and starts a new one the way start-up does: the
    // settings are read before the window shows.
    void restart() {
        window->close();
        window.reset();
        joinDocumentCloseThreads();
        g_mainWindowClosing.store(false); // one main window per process in the program
        startWindow(true);
    }
    // The recent-files row of an opened document is written a moment after the open.
    void waitUntilRecorded() {
        QAction* recent = actions().recentFileActs.value(0);
        ASSERT_TRUE(testsupport::waitFor([recent] { return recent->isVisible(); }));
    }
    SARibbonBar* ribbonBar() const { return window->findChild<SARibbonBar*>(); }
    QStringList pageBoxTexts() const {
        QStringList texts;
        for (auto* edit : window->findChildren<QLineEdit*>("SARibbonLineEdit_Page"))
            texts << edit->text();
        return texts;
    }
    QStringList zoomBoxTexts() const {
        QStringList texts;
        for (auto* box : window->findChildren<QComboBox*>("SARibbonComboBox_zoom"))
            texts << box->currentText();
        return texts;
    }
    // Drags the splitter handle between the left area and the pages by dx.
    static void dragLeftArea(MdiChild* child, int dx) {
        QSplitterHandle* handle = child->mainSplitter()->handle(1);
        const QPoint centre = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, centre);
        const QPoint to = centre + QPoint(dx, 0);
        QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, centre + QPoint(dx, 0));
    }
};

TEST_F(MainWindowState, SettingsChangedByTheUserComeBackAfterARestart) {
    QSettings().setValue("APP/OPEN_LAST_FILE", true);
    restart(); // the preference is read at start
    // With a catalog the left area opens beside the pages.
    const QString path = makePdf("kept.pdf", 6, [](testsupport::PdfFixture& f, int page) {
        f.outline("Chapter " + std::to_string(page), page, 80);
    });
    PageRender* view = open(path);
    ASSERT_NE(view, nullptr);
    waitUntilRecorded();
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(
        testsupport::waitFor([child] { return child->mainSplitter()->sizes().value(0) > 150; }));
    const int before = child->mainSplitter()->sizes().value(0);
    // The first move after the window sized its own splitter is not taken as the user's.
    dragLeftArea(child, -40);
    dragLeftArea(child, -40);
    const int dragged = child->mainSplitter()->sizes().value(0);
    ASSERT_LT(dragged, before);
    ASSERT_GT(dragged, 150);
    ribbonBar()->tabAlignMenu()->actions().at(0)->trigger(); // "功能区按钮居左"
    window->setGeometry(QRect(60, 40, 720, 520));
    view->gotoPage(4, 0, 0, 0, false);
    ASSERT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 4; }));
    view->captureViewState();

    restart();
    const struct {
        const char* what;
        std::function<bool()> kept;
    } cases[] = {
        {"geometry", [&] { return window->geometry() == QRect(60, 40, 720, 520); }},
        {"not maximised", [&] { return !(window->windowState() & Qt::WindowMaximized); }},
        {"ribbon alignment", [&] { return ribbonBar()->ribbonTabAlignment() == Qt::AlignLeft; }},
        {"reopen list", [&] { return QSettings().value("APP/OPEN_LAST_FILE_PATH") == path + ";"; }},
        {"reopened", [&] { return activeView() && activeView()->canonicalPath() == path; }},
        {"on its last-read page", [&] { return activeView() && activeView()->currentPage() == 4; }},
        {"left area width", [&] {
             MdiChild* again = window->activeMdiChild();
             // The new window shares its width out over its own splitter: a pixel or three.
             return g_leftAreaWidth == dragged && again &&
                    std::abs(again->mainSplitter()->sizes().value(0) - dragged) <= 4;
         }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(testsupport::waitFor(c.kept)) << c.what;

    // Maximised: the state comes back and the normal geometry stays as it was.
    window->showMaximized();
    ASSERT_TRUE(testsupport::waitFor([this] { return window->isMaximized(); }));
    restart();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(QSettings().value("MainWindow-geomery").toRect(), QRect(60, 40, 720, 520));
}

TEST_F(MainWindowState, ReadingPositionIsStoredWhenTheTabClosesAndUsedFromTheRecentList) {
    const QString path = makePdf("recent.pdf", 6);
    PageRender* view = open(path);
    ASSERT_NE(view, nullptr);
    waitUntilRecorded();
    view->gotoPage(5, 0, 0, 0, false);
    view->captureViewState();
    emit window->titleBar()->requestCloseTab(1);
    ASSERT_TRUE(testsupport::waitFor([this] { return window->activeMdiChild() == nullptr; }));
    QAction* recent = actions().recentFileActs.value(0);
    ASSERT_TRUE(recent && recent->isVisible());
    recent->trigger();
    ASSERT_TRUE(testsupport::waitFor([this] { return activeView() != nullptr; }));
    EXPECT_TRUE(testsupport::waitFor([this] { return activeView()->currentPage() == 5; }))
        << activeView()->currentPage();
}

// The status bar says "就绪" in Chinese, as the rest of the program speaks, when no document is
// active: at the start and after the last document closed.
TEST_F(MainWindowState, TheStatusBarSaysReadyInChineseWithoutADocument) {
    auto* status = window->findChild<QStatusBar*>();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("就绪"));
    ASSERT_TRUE(open(makePdf("status.pdf", 1)));
    EXPECT_NE(status->currentMessage(), QStringLiteral("就绪"));
    emit window->titleBar()->requestCloseTab(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->activeMdiChild() == nullptr; }, testsupport::kEventDeadlineMs));
    EXPECT_TRUE(testsupport::waitFor(
        [status] { return status->currentMessage() == QStringLiteral("就绪"); }));
}

TEST_F(MainWindowState, TabSwitchCarriesTheLeftAreaStateAndTheRibbonFollowsTheActiveWindow) {
    PageRender* first = open(makePdf("one.pdf", 1));
    MdiChild* firstWindow = window->activeMdiChild();
    PageRender* second = open(makePdf("two.pdf", 5));
    MdiChild* secondWindow = window->activeMdiChild();
    ASSERT_TRUE(first && second && firstWindow != secondWindow);
    EXPECT_EQ(pageBoxTexts().value(0), "1/5");
    EXPECT_TRUE(actions().nextPageAct->isEnabled());

    // Hiding the strip in the second window reaches the first when its tab is shown.
    const bool hiddenBefore = g_leftSideHidden;
    emit secondWindow->leftSideWidget()->SigHideLeftSideWidget();
    ASSERT_TRUE(g_leftSideHidden);
    window->titleBar()->setCurrentTab(1);
    ASSERT_EQ(window->activeMdiChild(), firstWindow);
    EXPECT_TRUE(firstWindow->leftSideWidget()->isHidden());
    EXPECT_TRUE(firstWindow->floatingButton()->isVisibleTo(firstWindow));
    EXPECT_TRUE(first->isActiveView());
    EXPECT_FALSE(second->isActiveView());
    // The ribbon now speaks of the one-page document.
    EXPECT_EQ(pageBoxTexts().value(0), "1/1");
    EXPECT_FALSE(actions().nextPageAct->isEnabled());
    window->titleBar()->setCurrentTab(2);
    EXPECT_EQ(pageBoxTexts().value(0), "1/5");
    EXPECT_TRUE(actions().nextPageAct->isEnabled());
    g_leftSideHidden = hiddenBefore;
}

TEST_F(MainWindowState, FullScreenThroughItsActionHidesAndRestoresTheFrame) {
    PageRender* view = open(makePdf("full.pdf", 3));
    ASSERT_NE(view, nullptr);
    window->selectText();
    QAction* full = actions().fullScreenAct;
    full->trigger();
    ASSERT_TRUE(window->isFullScreenI());
    EXPECT_FALSE(ribbonBar()->isVisible());
    EXPECT_FALSE(window->findChild<QStatusBar*>()->isVisible());
    EXPECT_FALSE(window->titleBar()->isVisible());
    EXPECT_EQ(view->toolMode(), ToolMode::Hand);
    EXPECT_TRUE(window->activeMdiChild()->isFullScreenMode());
    EXPECT_TRUE(view->isActiveView());

    full->trigger();
    EXPECT_FALSE(window->isFullScreenI());
    EXPECT_FALSE(full->isChecked());
    EXPECT_TRUE(ribbonBar()->isVisible());
    EXPECT_TRUE(window->findChild<QStatusBar*>()->isVisible());
    EXPECT_TRUE(window->titleBar()->isVisible());
    EXPECT_FALSE(window->activeMdiChild()->isFullScreenMode());
    // Entered from the page view's menu, the action's key still leaves at the first press.
    window->setFullscreen(true);
    EXPECT_TRUE(full->isChecked());
    full->trigger();
    EXPECT_FALSE(window->isFullScreenI());
}

TEST_F(MainWindowState, RibbonBoxesAndStatesFollowEveryKindOfViewChange) {
    PageRender* view = open(makePdf("follow.pdf", 8));
    ASSERT_NE(view, nullptr);
    // The "视图" tab's copies of the boxes come with the tab; once it was shown, both follow.
    clickRibbonTab(QStringLiteral("视图"));
    clickRibbonTab(QStringLiteral("主页"));
    view->setFocus();
    MainActions& a = actions();
    // A page or more of scrolling: several presses or notches, until the page changes.
    const auto pageDown = [view] {
        for (int i = 0; i < 4 && view->currentPage() == 1; ++i) {
            QTest::keyClick(view, Qt::Key_PageDown);
            QTest::qWait(20);
        }
    };
    const auto wheelDown = [view] {
        for (int i = 0; i < 20 && view->currentPage() == 1; ++i) {
            QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPoint(50, 50)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(view->viewport(), &wheel);
            QTest::qWait(20);
        }
    };
    // Ctrl and an arrow, as the user types it into the view that has the focus.
    const auto ctrlKey = [view](Qt::Key key) {
        view->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
    };
    const struct {
        const char* change;
        std::function<void()> act;
        std::function<bool()> followed;
        bool atOnce = false; // shown before the event loop turns
    } cases[] = {
        {"page down", pageDown,
         [&] { return view->currentPage() > 1 && a.prevPageAct->isEnabled() &&
                      pageBoxTexts().value(0) == QString("%1/8").arg(view->currentPage()); }},
        {"first page", [&] { a.firstPageAct->trigger(); },
         [&] { return pageBoxTexts() == QStringList{"1/8", "1/8"} && !a.prevPageAct->isEnabled() &&
                      !a.firstPageAct->isEnabled(); }},
        {"Ctrl+Right", [&] { ctrlKey(Qt::Key_Right); },
         [&] { return pageBoxTexts() == QStringList{"2/8", "2/8"} && a.prevPageAct->isEnabled() &&
                      a.firstPageAct->isEnabled(); },
         true},
        {"Ctrl+Left", [&] { ctrlKey(Qt::Key_Left); },
         [&] { return pageBoxTexts() == QStringList{"1/8", "1/8"} && !a.prevPageAct->isEnabled() &&
                      !a.firstPageAct->isEnabled() && a.nextPageAct->isEnabled(); },
         true},
        {"wheel", wheelDown,
         [&] { return view->currentPage() > 1 && a.firstPageAct->isEnabled() &&
                      pageBoxTexts().value(0) == QString("%1/8").arg(view->currentPage()); }},
        {"next page", [&] { a.firstPageAct->trigger(); a.nextPageAct->trigger(); },
         [&] { return pageBoxTexts().value(0) == "2/8" && a.prevPageAct->isEnabled(); }},
        {"last page", [&] { a.lastPageAct->trigger(); },
         [&] { return pageBoxTexts().value(1) == "8/8" && !a.nextPageAct->isEnabled() &&
                      !a.lastPageAct->isEnabled(); }},
        {"zoom in", [&] { a.zoomInAct->trigger(); },
         [&] { return zoomBoxTexts() == QStringList{"125%", "125%"}; }},
        {"actual size", [&] { a.realSizeAct->trigger(); },
         [&] { return zoomBoxTexts().value(0) == "100%" && a.realSizeAct->isChecked() &&
                      !a.fitWidthAct->isChecked(); }},
        {"single page", [&] { a.singlePageAct->trigger(); },
         [&] { return a.singlePageAct->isChecked() && !a.continuousPageAct->isChecked() &&
                      !a.doublePageAct->isChecked() && !a.doubleContinuousPageAct->isChecked(); }},
        {"facing", [&] { a.doublePageAct->trigger(); },
         [&] { return a.doublePageAct->isChecked() && !a.singlePageAct->isChecked(); }},
        {"continuous facing", [&] { a.doubleContinuousPageAct->trigger(); },
         [&] { return a.doubleContinuousPageAct->isChecked() && !a.doublePageAct->isChecked(); }},
        {"continuous", [&] { a.continuousPageAct->trigger(); },
         [&] { return a.continuousPageAct->isChecked() && !a.doubleContinuousPageAct->isChecked(); }},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_TRUE(c.atOnce ? c.followed() : testsupport::waitFor(c.followed))
            << c.change << ": page " << view->currentPage() << " boxes "
            << pageBoxTexts().join(',').toStdString() << " zoom "
            << zoomBoxTexts().join(',').toStdString();
    }
}

TEST_F(MainWindowState, CopyKeysCopyTheSelectionWithAndWithoutTheMenuOpen) {
    PageRender* view = open(makePdf("copy.pdf", 2));
    ASSERT_NE(view, nullptr);
    window->selectText();
    QWidget* viewport = view->viewport();
    const QPoint from = viewportPoint(view, 1, 38, 55), to = viewportPoint(view, 1, 140, 62);
    const auto selectByDrag = [&] {
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    };
    QClipboard* clipboard = QApplication::clipboard();

    // The selection menu opens after the release; Ctrl+C there copies.
    selectByDrag();
    ASSERT_TRUE(view->hasTextSelection());
    ASSERT_TRUE(testsupport::waitFor([view] { return view->textMenu()->isVisible(); }));
    clipboard->clear();
    QTest::keyClick(view->textMenu(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clipboard->text().contains("Page 1")) << clipboard->text().toStdString();

    // With the menu closed the key reaches the enhanced copy action.
    view->textMenu()->hide();
    view->setFocus();
    clipboard->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clipboard->text().contains("Page 1")) << clipboard->text().toStdString();

    // Ctrl+A selects the page under the pointer; Ctrl+C copies its text.
    view->textMenu()->hide();
    view->clearSelection();
    // (The pages may have moved since: the point is taken again.)
    QMouseEvent hover(QEvent::MouseMove, viewportPoint(view, 1, 60, 58), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &hover);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitFor([view] { return view->hasTextSelection(); }));
    clipboard->clear();
    QWidget* target = view;
    if (view->pageSelectionMenu()->isVisible())
        target = view->pageSelectionMenu();
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clipboard->text().contains("of the paper")) << clipboard->text().toStdString();
}

TEST_F(MainWindowState, FileButtonOpensTheFileMenuBelowIt) {
    auto* button = window->findChild<QAbstractButton*>("btn_file");
    auto* menu = window->findChild<QMenu*>("fileMenu");
    ASSERT_TRUE(button && menu);
    button->click();
    ASSERT_TRUE(testsupport::waitFor([menu] { return menu->isVisible(); }));
    EXPECT_TRUE(menu->actions().contains(actions().openAct));
    EXPECT_TRUE(menu->actions().contains(actions().saveAsAct));
    EXPECT_EQ(menu->pos().y(), button->mapToGlobal(button->rect().bottomLeft()).y());
    menu->hide();
}

} // namespace
