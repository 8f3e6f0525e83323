// The AI assistant through the real main window: the ribbon's AI action opens and closes the
// active document's AI pane, the page view's AI menu asks the pane, and the account's validity
// reaches its page.
#include "documentwindowfixture.h"

#include "foundation/process/processstate.h"
#include "web/showurlform.h"
#include "web/tests/fakeview.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>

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

TEST_F(MainWindowAI, TheRibbonActionAndTheTextMenuReachThePane) {
    PageRender* view = open(makePdf("ai.pdf", 2));
    MdiChild* document = window->activeMdiChild();
    QAction* ai = actions().aiAssistantAct;
    ASSERT_TRUE(ai->isEnabled());
    ai->trigger();
    ShowUrlForm* pane = document->aiAssistantView();
    ASSERT_NE(pane, nullptr);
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

    // Switched off while signed in: the pane closes and the action follows the view.
    g_loginInfo.isLogin = 1;
    g_loginInfo.isValid = 1;
    ai->trigger();
    EXPECT_TRUE(pane->isHidden());
    EXPECT_FALSE(ai->isChecked());
}

} // namespace
