// The AI assistant through the real main window: the ribbon's AI action opens and closes the
// active document's AI pane, the page view's AI menu asks the pane, and the account's validity
// reaches its page.
#include "documentwindowfixture.h"

#include "foundation/process/processstate.h"
#include "foundation/widgets/notices/toast.h"
#include "saribbonbar.h"
#include "web/showurlform.h"
#include "web/tests/fakeview.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QToolButton>

#include <dialoganswers.h>

namespace {

class MainWindowAI : public DocumentWindowTest {
protected:
    void TearDown() override {
        g_loginInfo = LoginInfo();
        DocumentWindowTest::TearDown();
    }
    FakeViews fakeViews;
};

QJsonObject lastMessage(const QSignalSpy& spy, const QString& callback) {
    for (int i = spy.count() - 1; i >= 0; --i)
        if (spy.at(i).at(0).toString() == callback)
            return QJsonDocument::fromJson(spy.at(i).at(1).toString().toUtf8()).object();
    return QJsonObject();
}

// The shown ribbon button of action.
QToolButton* ribbonButton(MainWindow& window, QAction* action) {
    for (QToolButton* b : window.findChild<SARibbonBar*>()->findChildren<QToolButton*>())
        if (b->defaultAction() == action && b->isVisible())
            return b;
    return nullptr;
}

TEST_F(MainWindowAI, TheRibbonActionAndTheTextMenuReachThePane) {
    PageRender* view = open(makePdf("ai.pdf", 2));
    MdiChild* document = window->activeMdiChild();
    QAction* ai = actions().aiAssistantAct;
    ASSERT_TRUE(ai->isEnabled());
    g_loginInfo.isLogin = 1;
    g_loginInfo.isValid = 1;
    ai->trigger();
    ShowUrlForm* pane = document->aiAssistantView();
    // The pane opens once the network probe has been answered; a failed probe says so.
    ASSERT_NE(pane, nullptr) << Toast::instance().dialog()->text()->text().toStdString();
    EXPECT_FALSE(pane->isHidden());
    EXPECT_TRUE(ai->isChecked());
    QSignalSpy messages(pane, &ShowUrlForm::sigSendMessageToJS);

    emit window->uidValid(true);
    EXPECT_EQ(lastMessage(messages, "toZekChatLoginChanged"), QJsonObject({{"isValid", "true"}}));

    // The text menu's AI entry.
    QAction* explain = nullptr;
    for (QAction* a : view->findChildren<QAction*>())
        if (a->text() == "解释")
            explain = a;
    ASSERT_NE(explain, nullptr);
    explain->trigger();
    EXPECT_EQ(lastMessage(messages, "toZekFetchAnswer").value("action").toString(), "解释");

    // Switched off: the pane closes and the action follows the view.
    ai->trigger();
    EXPECT_TRUE(pane->isHidden());
    EXPECT_FALSE(ai->isChecked());
}

// Signed out, the ribbon's button opens the pane at once: its page learns the account from
// the program and asks for a sign-in itself when it needs one. Without a service address or
// network the button says so and opens nothing.
TEST_F(MainWindowAI, TheButtonOpensThePaneSignedOutAndTellsWhenTheServiceIsUnreachable) {
    QSettings().setValue("Services/accountHost", services.baseUrl());
    ASSERT_NE(open(makePdf("signin.pdf", 2)), nullptr);
    MdiChild* document = window->activeMdiChild();
    QAction* ai = actions().aiAssistantAct;
    QToolButton* button = ribbonButton(*window, ai);
    ASSERT_NE(button, nullptr);

    ScopedDialogAnswers answers; // any sign-in window would be recorded here
    QTest::mouseClick(button, Qt::LeftButton);
    ShowUrlForm* pane = document->aiAssistantView();
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_TRUE(ai->isChecked());
    QSignalSpy messages(pane, &ShowUrlForm::sigSendMessageToJS);
    emit window->uidValid(true); // signed in from the page: it is told
    EXPECT_EQ(lastMessage(messages, "toZekChatLoginChanged"), QJsonObject({{"isValid", "true"}}));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(pane->isHidden());
    EXPECT_FALSE(ai->isChecked());

    ASSERT_NE(open(makePdf("offline.pdf", 1)), nullptr);
    MdiChild* second = window->activeMdiChild();
    for (const char* key : {"Services/probeSite", "Services/appService"}) {
        SCOPED_TRACE(key);
        QSettings().remove(key);
        Toast::instance().dialog()->text()->clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Toast::instance().dialog()->text()->text(), "网络连接失败，请检查您的网络！");
        EXPECT_EQ(second->aiAssistantView(), nullptr);
        EXPECT_FALSE(ai->isChecked());
    }
    EXPECT_TRUE(answers.requests().isEmpty());
}

} // namespace
