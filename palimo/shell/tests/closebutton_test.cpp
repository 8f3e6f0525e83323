// The title bar's × pressed in the states a close may meet with three documents open: it always
// either asks (the close-tabs question) or closes the window, never does nothing. Answered
// "关闭所有标签", every case ends with the window closed.
#include "documentwindowfixture.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "shell/start/readerengine.h"
#include "shell/titlebarwithtab/draggabletabbar.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "web/showurlform.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// A window of the program that keeps itself open when asked to close.
class KeepsOpen : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

class CloseButton : public DocumentWindowTest {
protected:
    void TearDown() override {
        g_mainWindowClosing.store(false);
        DocumentWindowTest::TearDown();
    }
    void pressClose() {
        QTest::mouseClick(window->titleBar()->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    }
    int documentCount() const { return window->mdiArea()->subWindowList().size(); }
    // Answers the close-tabs box with its button (0 all, 1 the current tab).
    static ScopedDialogAnswers::Action closeTabs(int button) {
        return [button](const ModalRequest& r) {
            auto* box = qobject_cast<OwnMessageBox*>(r.dialog);
            if (!box || box->objectName() != "closeTabsBox")
                return QVariant(-1);
            box->button(button)->click();
            return QVariant();
        };
    }
};

} // namespace

TEST_F(CloseButton, TheCloseButtonAlwaysAsksOrClosesWhateverTheStateBefore) {
    const struct {
        const char* name;
        // Brings the window into the state; answers may be queued for what it asks.
        std::function<void(ScopedDialogAnswers&)> state;
        bool asks; // the last press asks the close-tabs question (else it closes at once)
    } cases[] = {
        {"nothing before", [](ScopedDialogAnswers&) {}, true},
        {"the question dismissed before",
         [this](ScopedDialogAnswers& answers) {
             answers.push(QVariant(-1));
             pressClose();
         },
         true},
        {"only the current tab closed before",
         [this](ScopedDialogAnswers& answers) {
             answers.push(closeTabs(1));
             pressClose();
             EXPECT_TRUE(testsupport::waitFor([this] { return documentCount() == 2; }));
         },
         true},
        {"the title bar held down",
         [this](ScopedDialogAnswers&) {
             TitleBarWithTab* bar = window->titleBar();
             QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 5));
         },
         true},
        {"a tab pulled out of the bar and held",
         [this](ScopedDialogAnswers&) {
             DraggableTabBar* tabs = window->titleBar()->tabBar();
             QSignalSpy tornOff(tabs, &DraggableTabBar::tabDraggedOut);
             const QPoint from = tabs->tabRect(2).center();
             QTest::mousePress(tabs, Qt::LeftButton, {}, from);
             const QPoint out =
                 from + QPoint(0, tabs->height() + 4 * DraggableTabBar::kTearOffMargin);
             QMouseEvent move(QEvent::MouseMove, out, tabs->mapToGlobal(out), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(tabs, &move);
             EXPECT_EQ(tornOff.count(), 1);
         },
         true},
        {"a close of the window manager waiting for the web pages",
         [this](ScopedDialogAnswers& answers) {
             new ShowUrlForm(window.get());
             answers.push(closeTabs(0));
             EXPECT_FALSE(window->close()); // Alt+F4: asked, then deferred for the pages
             EXPECT_EQ(answers.requests().size(), 1);
         },
         false},
        // Several, so some come before the main window in the exit's order of windows.
        {"other windows that keep themselves open",
         [](ScopedDialogAnswers&) {
             for (int i = 0; i < 12; ++i)
                 (new KeepsOpen)->show();
         },
         true},
        // As an exit that gave up at another window left it, the documents opened again since.
        {"the closing flag left set by an earlier close",
         [](ScopedDialogAnswers&) { g_mainWindowClosing.store(true); }, true},
    };
    for (const auto& c : cases) {
        if (!window)
            startWindow();
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(open(makePdf(QString("doc%1.pdf").arg(i), 1)), nullptr) << c.name;
        std::unique_ptr<ScopedDialogAnswers> answers = std::make_unique<ScopedDialogAnswers>();
        c.state(*answers);
        const int asked = answers->requests().size();
        answers->push(closeTabs(0));
        pressClose();
        EXPECT_EQ(answers->requests().size() - asked, c.asks ? 1 : 0) << c.name;
        EXPECT_TRUE(testsupport::waitFor([this] { return !window->isVisible(); })) << c.name;
        EXPECT_EQ(documentCount(), 0) << c.name;
        for (QWidget* other : QApplication::topLevelWidgets())
            if (dynamic_cast<KeepsOpen*>(other))
                delete other;
        answers.reset();
        window.reset();
        joinDocumentCloseThreads();
        g_mainWindowClosing.store(false);
    }
}
