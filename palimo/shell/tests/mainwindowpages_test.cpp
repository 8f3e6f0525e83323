// The main window's pages and tabs as the user meets them: what a page shown before the
// documents puts behind them and what their tab brings back, a page's request for a home
// sub-page, the window menu, a tab dragged out of the bar, the OCR question's place, a document
// brought up for a sibling instance, the sign-in pop-up of the repair-data command, and what
// the pages give up when the focus leaves them.
#include "documentwindowfixture.h"

#include "annotations/model/noteobject.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notesetupsimple.h"
#include "accounts/loginzekform.h"
#include "eventcount.h"
#include "foundation/dialogs/guidpagedialog.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/dialogs/popupinstances.h"
#include "foundation/process/processstate.h"
#include "foundation/services/serviceurlmap.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/hometab.h"
#include "document/ai/aiassistant.h"
#include "ribbon/bar/mainribbon.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "ribbon/window/mdichildproxy.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/showurlform.h"
#include "web/tests/fakeview.h"

#include <dialoganswers.h>
#include <eventwait.h>
#include <qcefconfig.h>
#include <qcefcontext.h>
#include <ribbonpress.h>

#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QUuid>

namespace {

class MainWindowPages : public DocumentWindowTest {
protected:
    void TearDown() override {
        g_loginInfo = LoginInfo();
        qApp->setProperty("mainWindow", QVariant());
        QApplication::setLayoutDirection(Qt::LeftToRight);
        DocumentWindowTest::TearDown();
    }

    TitleBarWithTab* bar() const { return window->titleBar(); }
    // Clicks the title-bar tab at position (1 is the first document).
    void clickTab(int position) const {
        QTabBar* tabs = bar()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(position).center());
    }
    void clickHome() const {
        QTest::mouseClick(bar()->findChild<QPushButton*>("btnHome"), Qt::LeftButton);
    }
    // A document of its own: notes are kept per document content, and other tests mark pages
    // of the same text.
    PageRender* openOwn(const QString& name) {
        const std::string unique = QUuid::createUuid().toString().toStdString();
        PageRender* view = open(makePdf(name, 1, [&](testsupport::PdfFixture& f, int) {
            f.text(40, 380, 8, unique);
        }));
        if (view && !testsupport::waitFor([view] { return !view->noteFilePath().isEmpty(); }))
            return nullptr;
        return view;
    }
    // The ribbon's page-number box the user sees.
    QLineEdit* pageBox() const {
        for (auto* edit : window->findChildren<QLineEdit*>("SARibbonLineEdit_Page"))
            if (edit->isVisible())
                return edit;
        return nullptr;
    }

    FakeViews views;
};

// A document window whose whole-document OCR runs.
class OcrDocument : public MdiChildProxy {
public:
    bool isFullOcrRunning() const override { return true; }
};

} // namespace

TEST_F(MainWindowPages, APageAsksForAHomeSubPage) {
    ASSERT_NE(open(makePdf("a.pdf", 1)), nullptr);
    qApp->setProperty("mainWindow", QVariant::fromValue<QObject*>(window.get()));
    ShowUrlForm page;
    FakeView* view = FakeViews::of(page);
    view->currentUrl = "qrc:/html/html/start/index.html";
    view->mainFrameLoaded();
    page.onInvokeMethod(1, 0, "zekPerCenterSetCurrentMainTab", {"home", "my_recent"});
    HomeTab* home = window->homeTab();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(window->pageStack()->currentWidget(), home);
    ASSERT_NE(home->currentButton(), nullptr);
    EXPECT_EQ(home->currentButton()->objectName(), "my_recent");
    EXPECT_TRUE(bar()->findChild<QPushButton*>("btnHome")->isChecked());
    // Without a sub-page the home page keeps the one it shows.
    page.onInvokeMethod(1, 0, "zekPerCenterSetCurrentMainTab", {"home", ""});
    EXPECT_EQ(home->currentButton()->objectName(), "my_recent");
}

TEST_F(MainWindowPages, TheWindowMenuListsTheDocumentsAndBringsTheChosenOneToTheFront) {
    for (const char* name : {"first.pdf", "second.pdf", "third.pdf"})
        ASSERT_NE(open(makePdf(name, 1)), nullptr);
    QMenu* menu = window->windowMenu();
    ASSERT_NE(menu, nullptr);
    menu->popup(window->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, testsupport::kEventDeadlineMs));
    QStringList entries;
    QAction* first = nullptr;
    for (QAction* a : menu->actions()) {
        if (!a->isCheckable())
            continue;
        entries << a->text() + (a->isChecked() ? "*" : "");
        if (a->text() == "&1 first")
            first = a;
    }
    EXPECT_EQ(entries, (QStringList{"&1 first", "&2 second", "&3 third*"}));
    EXPECT_TRUE(actions().windowSeparatorAct->isVisible());
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(first).center());
    // The chosen document comes up through its tab: tabs, pages and documents agree.
    EXPECT_TRUE(testsupport::waitFor([&] { return bar()->currentTab() == 1; }));
    EXPECT_EQ(window->activeMdiChild()->filePath(), dir.filePath("first.pdf"));
    EXPECT_EQ(window->pageStack()->currentIndex(), window->pageStack()->count() - 1);

    // The window actions follow whether a document is there.
    window->updateWindowActions(false);
    EXPECT_FALSE(actions().closeAllAct->isEnabled());
    EXPECT_FALSE(actions().windowSeparatorAct->isVisible());
    window->updateWindowActions(true);
    EXPECT_TRUE(actions().nextWindowAct->isEnabled());
    EXPECT_TRUE(actions().windowSeparatorAct->isVisible());
}

TEST_F(MainWindowPages, ADocumentTabDraggedOutOfTheBarStaysWithItsDocument) {
    ASSERT_NE(open(makePdf("a.pdf", 1)), nullptr);
    ASSERT_NE(open(makePdf("b.pdf", 1)), nullptr);
    QTabBar* tabs = bar()->tabBar();
    QSignalSpy out(bar(), &TitleBarWithTab::tabMoveOut);
    const QPoint start = tabs->tabRect(2).center();
    const QPoint away(start.x(), tabs->height() + 100);
    QTest::mousePress(tabs, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, away, tabs->mapToGlobal(away), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tabs, &move);
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, away);
    ASSERT_EQ(out.count(), 1);
    QTest::qWait(50); // a closed tab would go with the event loop
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(bar()->tabCount(), 3);
    EXPECT_EQ(tabs->tabText(2), "b");
    EXPECT_EQ(window->activeMdiChild()->filePath(), dir.filePath("b.pdf"));
}

TEST_F(MainWindowPages, TheOcrQuestionStandsOverTheMiddleOfTheWindow) {
    window->move(60, 40);
    window->addDocumentWindow(new OcrDocument, QIcon(), "ocr");
    QTabBar* tabs = bar()->tabBar();
    QWidget* close = tabs->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    ScopedDialogAnswers answers;
    QPoint boxAt;
    answers.push([&](const ModalRequest& r) {
        if (auto* frame = r.dialog ? r.dialog->findChild<QFrame*>("frame") : nullptr)
            boxAt = frame->mapToGlobal(QPoint(0, 0));
        return QVariant(1); // "取消": the document stays
    });
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(boxAt, window->mapToGlobal(window->rect().center()) - QPoint(276, 93));
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
}

TEST_F(MainWindowPages, ADocumentBroughtUpForASiblingStaysOnTopOnlyUntilTheFocusLeaves) {
    const QString path = makePdf("shared.pdf", 1);
    ASSERT_NE(open(path), nullptr);
    clickHome();
    QSignalSpy answered(window.get(), &MainWindow::checkFileOpenedResult);
    // The sibling protocol reaches the window through its meta-object only.
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "checkOpened", Q_ARG(QString, path)));
    ASSERT_TRUE(testsupport::waitFor([&] { return !answered.isEmpty(); }));
    ASSERT_EQ(answered.count(), 1);
    EXPECT_TRUE(answered[0][1].toBool());
    EXPECT_EQ(window->pageStack()->currentIndex(), window->pageStack()->count() - 1);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testsupport::kEventDeadlineMs));
    QApplication::setActiveWindow(window.get()); // the window the program came up with
    window->activeMdiChild()->getPageRender(0)->setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);

    QApplication::setActiveWindow(nullptr); // the user went to another program
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowPages, ASiblingsLastNoReportsAHomePageRequestToTheHomeTab) {
    const QString path = makePdf("cloud.pdf", 1);
    HomeTab* home = window->homeTab();
    ASSERT_NE(home, nullptr);
    QSignalSpy reported(home, &HomeTab::openHWCFileResultOnOtherPart);
    const QVariantList callback{"file-7", path, "note.xml", "cloud", "onOpened"};
    int result = 0;
    ASSERT_TRUE(QMetaObject::invokeMethod(
        window.get(), "openFileInMultiInstanseApp", Q_RETURN_ARG(int, result),
        Q_ARG(QString, path), Q_ARG(QString, QString()), Q_ARG(bool, false), Q_ARG(int, 0),
        Q_ARG(QString, QString()), Q_ARG(QString, QString()), Q_ARG(bool, false), Q_ARG(int, 2),
        Q_ARG(QVariantList, callback)));
    EXPECT_EQ(result, 1);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "checkSiblingOpenResult",
                                              Q_ARG(QString, path), Q_ARG(bool, false),
                                              Q_ARG(int, 2)));
    ASSERT_TRUE(testsupport::waitFor([&] { return !reported.isEmpty(); }));
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported[0], (QVariantList{true, "file-7", path, "note.xml", "cloud", "onOpened"}));
    EXPECT_EQ(window->activeMdiChild()->filePath(), path);
}

TEST_F(MainWindowPages, RestoringRepairDataSignedOutOpensTheSignInPopUpFirst) {
    QSettings().setValue("Services/accountHost", services.baseUrl());
    ASSERT_NE(open(makePdf("garbled.pdf", 1)), nullptr);
    ScopedDialogAnswers answers;
    LoginZekForm* shown = nullptr;
    bool pageLoaded = false;
    answers.push([&](const ModalRequest& r) {
        shown = qobject_cast<LoginZekForm*>(r.dialog);
        pageLoaded = shown && shown->isUrlLoaded(g_serviceUrlMap.value("LoginPopupForm"));
        return QVariant(0);
    });
    // The entry of the "乱码修复" button's menu.
    QMenu* menu = actions().garbledRepairMenu;
    menu->popup(window->mapToGlobal(QPoint(60, 60)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, testsupport::kEventDeadlineMs));
    ASSERT_TRUE(actions().restoreDataAct->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(actions().restoreDataAct).center());
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.requests().size() == 1; }));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(pageLoaded);
    EXPECT_EQ(shown->parentWidget(), window.get());
    EXPECT_EQ(window->getLoginForm(0, nullptr, false), shown);
}

TEST_F(MainWindowPages, TheLayoutDirectionSwitchesBackAndForth) {
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "switchLayoutDirection"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "switchLayoutDirection"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
}

// After a highlight the quick bar stands by the new mark; a click into the page-number box
// takes it away, and with it the selection's translation pop-up.
TEST_F(MainWindowPages, TheFocusLeavingThePagesTakesTheQuickBarAndTheTranslationPopUp) {
    PageRender* view = openOwn("marks.pdf");
    ASSERT_NE(view, nullptr);
    const auto selectLine = [&] {
        window->selectText();
        QWidget* viewport = view->viewport();
        const QPoint from = viewportPoint(view, 1, 38, 55);
        const QPoint to = viewportPoint(view, 1, 200, 62);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent drag(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drag);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        view->textMenu()->hide();
    };
    selectLine();
    ASSERT_TRUE(view->hasFocus());
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().highlightAct));
    ASSERT_EQ(view->objects().size(), 1u);
    ASSERT_NE(view->quickBar(), nullptr);
    ASSERT_TRUE(view->quickBar()->isVisible());
    // A click on the bar's own colour keeps it: the focus stays with the view's pop-ups.
    QTest::mouseClick(view->quickBar()->button("colorSet2"), Qt::LeftButton);
    EXPECT_TRUE(view->quickBar()->isVisible());
    QLineEdit* box = pageBox();
    ASSERT_NE(box, nullptr);
    QCursor::setPos(box->mapToGlobal(box->rect().center()));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_FALSE(view->quickBar()->isVisible());

    // A selection with its translation shown in the shared pop-up, away from the pointer.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewportPoint(view, 1, 150, 200));
    selectLine();
    ASSERT_TRUE(view->hasTextSelection());
    QWidget* popup = getSharedShowUrlForm(window.get());
    popup->setGeometry(20, 80, 120, 60);
    popup->show();
    QCursor::setPos(box->mapToGlobal(box->rect().center()));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(view->hasTextSelection());
}

// While a text box is typed into, the quick bar that left with the focus comes back with a click
// into the box.
TEST_F(MainWindowPages, BackInTheTextBoxBeingTypedTheQuickBarReturns) {
    PageRender* view = openOwn("typed.pdf");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().textBoxAct));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewportPoint(view, 1, 40, 200));
    QTextEdit* editor = view->getFreeTextEdit();
    ASSERT_TRUE(editor->isVisible());
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, "boxed");
    NoteSetupSimple* bar = view->quickBar();
    ASSERT_TRUE(bar && bar->isVisible());
    // The bar's colour takes the focus; from there into the page-number box of the home tab the
    // bar goes, while the text box stays open for typing.
    QTest::mouseClick(bar->button("colorSet2"), Qt::LeftButton);
    clickRibbonTab(QStringLiteral("主页"));
    QLineEdit* box = pageBox();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    ASSERT_FALSE(bar->isVisible());
    ASSERT_TRUE(editor->isVisible());

    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(editor->hasFocus());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->noteObject(), view->editObject());
    EXPECT_LT(bar->geometry().bottom(), editor->geometry().top()); // above the box, as placed
}

// A note's pop-up that kept the focus for itself closes once the user is back on the pages.
TEST_F(MainWindowPages, ComingBackToThePagesClosesANotesPopUp) {
    PageRender* view = openOwn("note.pdf");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().noteAct));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewportPoint(view, 1, 100, 150));
    NoteInfoWidget* popup = view->notePopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(testsupport::waitFor([popup] { return popup->isVisible(); }));
    // Outside the hand tool a click on the pop-up's frame only gives it the focus.
    window->selectText();
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(popup->hasFocus());
    QLineEdit* box = pageBox();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(popup->isVisible());
    // A point of the page the pop-up does not cover.
    QPoint onPage;
    for (const QPoint& p : {QPoint(40, 40), QPoint(260, 40), QPoint(40, 380), QPoint(260, 380)}) {
        const QPoint at = viewportPoint(view, 1, p.x(), p.y());
        if (view->viewport()->rect().contains(at) && !popup->geometry().contains(at)) {
            onPage = at;
            break;
        }
    }
    ASSERT_FALSE(onPage.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onPage);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_FALSE(popup->isVisible());
}

// The guide that points at the collapsed AI pane keeps the main window raised with it.
TEST_F(MainWindowPages, TheAIPanesCloseGuideRaisesTheWindowItCovers) {
    ASSERT_NE(open(makePdf("ai.pdf", 1)), nullptr);
    MdiChild* document = window->activeMdiChild();
    g_loginInfo.isLogin = g_loginInfo.isValid = 1;
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().aiAssistantAct));
    ShowUrlForm* pane = document->aiAssistantView();
    ASSERT_NE(pane, nullptr);
    g_showAiCloseGuide = true;

    // Counts the raises of the main window (each sends it a z-order change).
    testsupport::EventCount counter(QEvent::ZOrderChange);
    ScopedDialogAnswers answers;
    int raisesWhileActive = -1;
    QRect covered;
    answers.push([&](const ModalRequest& r) {
        auto* guide = qobject_cast<GuidPageDialog*>(r.dialog);
        if (!guide)
            return QVariant(0);
        covered = guide->geometry();
        window->installEventFilter(&counter);
        guide->show();
        QApplication::setActiveWindow(guide);
        raisesWhileActive = counter.count;
        window->removeEventFilter(&counter);
        guide->reject();
        return QVariant();
    });
    emit pane->requestCloseWindow(); // the page's own close button
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.requests().size() == 1; }));
    EXPECT_EQ(covered, window->frameGeometry());
    EXPECT_GE(raisesWhileActive, 1);
}

// The services panel on the ribbon is a web view; it goes with the documents and comes back
// with their tab.
class MainWindowServicesPanel : public MainWindowPages {
protected:
    void SetUp() override {
        // The runtime without its engine: every form here gets a fake view.
        if (!QCefContext::instance()) {
            QCefConfig config;
            ownContext = new QCefContext(QCoreApplication::instance(), 0, nullptr, &config);
        }
        MainWindowPages::SetUp();
    }
    void TearDown() override {
        MainWindowPages::TearDown();
        delete ownContext;
    }
    QCefContext* ownContext = nullptr;
};

TEST_F(MainWindowServicesPanel, TheHomePageHidesThePanelAndADocumentTabShowsItAgain) {
    ASSERT_NE(open(makePdf("a.pdf", 1)), nullptr);
    QWidget* panel = window->findChild<MainWindowRibbon*>()->ribbon().servicePage();
    ASSERT_NE(panel, nullptr);
    QWidget* holder = panel->parentWidget();
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->isHidden());
    clickHome();
    EXPECT_TRUE(holder->isHidden());
    clickTab(1);
    EXPECT_FALSE(holder->isHidden());
}
