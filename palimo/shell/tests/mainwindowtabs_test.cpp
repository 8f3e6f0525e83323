// The main window's three index spaces (page stack, title-bar positions, document sub-windows)
// through opens, switches, moves and closes, with plain labels standing in for documents and
// pages.
#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/hometab.h"
#include "readingaids/popup/pinabletranslateform.h"
#include "shell/window/mainwindow.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "dialoganswers.h"
#include "shownmainwindow.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <eventwait.h>
#include <functional>
#include <gtest/gtest.h>

namespace {
class MainWindowTabs : public ShownMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ShownMainWindow::SetUp());
        bar = window.titleBar();
    }

    QWidget* open(const QString& name) {
        auto* label = new QLabel(name);
        label->setObjectName(name);
        window.addDocumentWindow(label, QIcon(), name);
        return label;
    }

    // Document names in sub-window order, title-bar tab order and the active document.
    QStringList subWindows() const {
        QStringList names;
        for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
            names << sub->widget()->objectName();
        return names;
    }
    QStringList tabs() const {
        QStringList names;
        for (int p = 1; p < bar->tabCount(); ++p)
            names << bar->tabBar()->tabText(p);
        return names;
    }
    QString active() const {
        QMdiSubWindow* sub = window.mdiArea()->activeSubWindow();
        return sub ? sub->widget()->objectName() : QString();
    }
    // A closed document's sub-window goes with its deferred deletion: waited for until the
    // spaces agree, with Qt's wait, which runs deferred deletions.
    void expectInStep(const QStringList& order, const QString& current) {
        QTest::qWaitFor(
            [&] {
                return subWindows() == order && tabs() == order && active() == current &&
                       bar->tabBar()->tabText(bar->currentTab()) == current;
            },
            testsupport::kEventDeadlineMs);
        EXPECT_EQ(subWindows(), order);
        EXPECT_EQ(tabs(), order);
        EXPECT_EQ(active(), current);
        EXPECT_EQ(bar->tabBar()->tabText(bar->currentTab()), current);
    }

    TitleBarWithTab* bar = nullptr;
};
} // namespace

TEST_F(MainWindowTabs, OpensSwitchesMovesAndClosesKeepTheIndexSpacesInStep) {
    open("a");
    open("b");
    open("c");
    expectInStep({"a", "b", "c"}, "c");
    bar->setCurrentTab(1);
    expectInStep({"a", "b", "c"}, "a");
    bar->tabBar()->moveTab(1, 3); // drag "a" to the end
    expectInStep({"b", "c", "a"}, "a");
    bar->switchActiveWinowWithTabShortCut(); // the last document: Ctrl+Tab goes home
    EXPECT_EQ(bar->currentTab(), 0);
    bar->switchActiveWinowWithTabShortCut();
    expectInStep({"b", "c", "a"}, "b");
    emit bar->tabBar()->tabCloseRequested(2); // the close button of "c"
    expectInStep({"b", "a"}, "b");
    window.tabBarDoubleClicked(0); // a double click closes through the same road
    expectInStep({"a"}, "a");
    emit bar->tabBar()->tabCloseRequested(1);
    QTest::qWaitFor([this] { return subWindows().isEmpty(); }, testsupport::kEventDeadlineMs);
    EXPECT_TRUE(subWindows().isEmpty());
    EXPECT_EQ(bar->tabCount(), 1);
    EXPECT_TRUE(bar->tabBar()->autoHide());
}

TEST_F(MainWindowTabs, DocumentThatRefusesToCloseKeepsItsTabAndSubWindow) {
    open("a");
    open("b");
    QObject::connect(&window, &MainWindow::documentClosing, bar, [this](QMdiSubWindow* sub) {
        bar->m_cancelClose = sub->widget()->objectName() == "a";
    });
    emit bar->tabBar()->tabCloseRequested(1);
    QTest::qWait(50); // a refused close: nothing goes
    expectInStep({"a", "b"}, "b");
    emit bar->tabBar()->tabCloseRequested(2);
    expectInStep({"a"}, "a");
}

TEST_F(MainWindowTabs, HomeAndOpenedPagesSwitchTheStackAndClosingAPageReturnsToTheDocument) {
    QStackedWidget* stack = window.pageStack();
    // The init step built the home tab; a second home page is refused.
    QWidget* home = window.homeTab();
    ASSERT_NE(home, nullptr);
    auto* settings = new QLabel("settings");
    auto* otherHome = new QLabel("home");
    window.insertNotMdiPage(MainWindow::HomePage, otherHome);
    EXPECT_EQ(stack->indexOf(otherHome), -1);
    delete otherHome;
    EXPECT_TRUE(window.homeIsVisible());
    // Closing the settings page with no document open shows home and selects its button.
    window.insertNotMdiPage(MainWindow::SettingPage, settings);
    EXPECT_EQ(stack->indexOf(home), 0);
    EXPECT_EQ(stack->indexOf(settings), 1);
    bar->showSettingPage(true);
    window.onClickSetting();
    EXPECT_EQ(stack->currentWidget(), settings);
    bar->closeSettingPage();
    EXPECT_EQ(stack->currentWidget(), home);
    EXPECT_TRUE(bar->findChild<QPushButton*>("btnHome")->isChecked());
    EXPECT_EQ(stack->count(), 2);
    // With documents open it shows the container and selects the current document's tab.
    open("a");
    open("b");
    bar->setCurrentTab(1);
    window.insertNotMdiPage(MainWindow::SettingPage, new QLabel("settings"));
    bar->showSettingPage(true);
    window.onClickSetting();
    EXPECT_EQ(stack->currentIndex(), 1);
    bar->closeSettingPage();
    EXPECT_EQ(stack->currentIndex(), stack->count() - 1);
    EXPECT_EQ(bar->currentTab(), 1);
    // The home button shows home; a document tab shows the container again.
    QSignalSpy shown(&window, &MainWindow::stackPageShown);
    bar->findChild<QPushButton*>("btnHome")->click();
    EXPECT_EQ(stack->currentWidget(), home);
    EXPECT_EQ(shown.count(), 1);
    bar->setCurrentTab(2);
    EXPECT_EQ(stack->currentIndex(), stack->count() - 1);
    expectInStep({"a", "b"}, "b");
}

// A home tab built a part at a time (as after a start's first page) that the home button asks
// for halfway is finished then, once: one home page in the stack, on its start page, which the
// steps left find built.
TEST_F(MainWindowTabs, TheHomeButtonFinishesAHomeTabBuiltInSteps) {
    QStackedWidget* stack = window.pageStack();
    window.homeTab()->close();
    ASSERT_EQ(window.homeTab(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int pages = stack->count();
    ASSERT_TRUE(window.buildHomeStep());
    ASSERT_TRUE(window.buildHomeStep());
    EXPECT_EQ(window.homeTab(), nullptr);
    bar->findChild<QPushButton*>("btnHome")->click();
    HomeTab* home = window.homeTab();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(stack->currentWidget(), home);
    EXPECT_EQ(stack->count(), pages + 1);
    EXPECT_EQ(home->currentButton(), home->form().my_start);
    EXPECT_TRUE(home->page("start_form")->isVisible());
    EXPECT_FALSE(window.buildHomeStep());
    EXPECT_EQ(window.homeTab(), home);
    EXPECT_EQ(window.findChildren<HomeTab*>().size(), 1);
}

TEST_F(MainWindowTabs, DroppedDocumentsOpenOneAfterAnotherWithoutRegardToSuffixCase) {
    ScopedDialogAnswers answers; // none of the files exists: their boxes
    QSignalSpy opened(&window, &MainWindow::openRequested);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/papers/A.ZEK"), QUrl::fromLocalFile("/papers/notes.txt"),
                  QUrl("https://example.org/b.pdf"), QUrl::fromLocalFile("/papers/b.Pdf"),
                  QUrl::fromLocalFile("/papers/c.epub")});
    // The drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // When each open came after the drop: a busy machine can only make them later.
    QElapsedTimer sinceDrop;
    QList<qint64> openedAt;
    QObject timing;
    QObject::connect(&window, &MainWindow::openRequested, &timing,
                     [&] { openedAt << sinceDrop.elapsed(); });
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    sinceDrop.start();
    QApplication::sendEvent(&window, &drop);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toString(), "/papers/A.ZEK");
    ASSERT_TRUE(testsupport::waitForSignals(opened, 3));
    // One after another, some 300 ms apart.
    EXPECT_GE(openedAt.value(1), 290);
    EXPECT_GE(openedAt.value(2), 590);
    EXPECT_EQ(opened[1][0].toString(), "/papers/b.Pdf");
    EXPECT_EQ(opened[2][0].toString(), "/papers/c.epub");
}

// Files dragged onto the window are taken as a copy whatever the source proposes (a source told
// "move" removes its file); a drag without files, or whose source offers no copy, is refused. A
// dropped file that is no document is answered with a box, after the drop.
TEST_F(MainWindowTabs, DroppedFilesAreTakenAsACopyAndOthersAreAnswered) {
    const struct {
        const char* name;
        Qt::DropActions offered;
        Qt::DropAction proposed;
        bool files;
        bool taken;
    } cases[] = {
        {"copy", Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction, true, true},
        {"move proposed", Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction, true,
         true},
        {"link proposed", Qt::CopyAction | Qt::LinkAction, Qt::LinkAction, true, true},
        {"move alone", Qt::MoveAction, Qt::MoveAction, true, false},
        {"no files", Qt::CopyAction, Qt::CopyAction, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDialogAnswers answers;
        QStringList said;
        answers.push([&](const ModalRequest& r) {
            for (QLabel* label : r.dialog->findChildren<QLabel*>())
                said << label->text();
            return QVariant();
        });
        QSignalSpy opened(&window, &MainWindow::openRequested);
        QMimeData data;
        if (c.files)
            data.setUrls({QUrl::fromLocalFile("/papers/notes.txt")});
        else
            data.setText("notes");
        QDragEnterEvent enter(QPoint(10, 10), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(c.proposed);
        QApplication::sendEvent(&window, &enter);
        QDragMoveEvent move(QPoint(12, 12), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(c.proposed);
        QApplication::sendEvent(&window, &move);
        QDropEvent drop(QPointF(12, 12), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(c.proposed);
        QApplication::sendEvent(&window, &drop);
        for (QDropEvent* event : {static_cast<QDropEvent*>(&enter),
                                  static_cast<QDropEvent*>(&move), &drop}) {
            EXPECT_EQ(event->isAccepted(), c.taken);
            if (c.taken)
                EXPECT_EQ(event->dropAction(), Qt::CopyAction);
        }
        // The box comes from the event loop, not inside the drop.
        EXPECT_TRUE(answers.requests().isEmpty());
        QCoreApplication::processEvents();
        ASSERT_EQ(answers.requests().size(), c.taken ? 1 : 0);
        if (c.taken)
            EXPECT_TRUE(said.contains(QStringLiteral("无法识别的文件类型"))) << said.join('|').toStdString();
        EXPECT_EQ(opened.count(), 0);
    }
}

TEST_F(MainWindowTabs, TabMenuClosesOneTabOrAllTheOthersThroughTheCloseRoad) {
    open("a");
    open("b");
    open("c");
    open("d");
    window.tabBarContextMenu(1, QPoint(0, 0)); // keyboard-invoked: no menu
    window.tabBarContextMenu(9, QPoint(20, 20));
    EXPECT_EQ(window.findChild<QMenu*>("tabContextMenu"), nullptr);
    auto trigger = [this](int index, const QString& text) {
        window.tabBarContextMenu(index, QPoint(20, 20));
        auto* menu = window.findChild<QMenu*>("tabContextMenu");
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text() == text)
                action->trigger();
        menu->close();
        QTest::qWait(50);
    };
    QSignalSpy check(bar, &TitleBarWithTab::checkCloseMdiChild);
    trigger(3, "关闭标签页");
    expectInStep({"a", "b", "c"}, "c");
    trigger(0, "关闭其他标签页");
    expectInStep({"a"}, "a");
    // The last first: "c" (position 3), then "b" (position 2).
    ASSERT_EQ(check.count(), 3);
    EXPECT_EQ(check[1][0].toInt(), 3);
    EXPECT_EQ(check[2][0].toInt(), 2);
}

TEST_F(MainWindowTabs, AnotherTabOrPageHidesTheWordTranslationPopupUnlessPinned) {
    open("a");
    open("b");
    PinableTranslateForm* popup = PinableTranslateForm::instance(&window);
    const auto showPopup = [&](bool pinned) {
        popup->pinableButton()->setChecked(pinned);
        popup->show();
        ASSERT_TRUE(popup->isVisible());
    };
    const struct {
        const char* what;
        std::function<void()> step;
    } steps[] = {
        {"another tab", [&] { bar->setCurrentTab(1); }},
        {"the home page", [&] { bar->setCurrentTab(0); }},
        {"back to a document", [&] { bar->setCurrentTab(2); }},
    };
    for (const auto& s : steps) {
        showPopup(false);
        s.step();
        QApplication::processEvents();
        EXPECT_FALSE(popup->isVisible()) << s.what;
        showPopup(true);
        s.step();
        QApplication::processEvents();
        EXPECT_TRUE(popup->isVisible()) << s.what << " (pinned)";
    }
    popup->pinableButton()->setChecked(false);
}
