// The cloud-drive page's answers to its web page: the sign-in dialogue, sign-out, listings and
// the search, and when showing the form reloads the page. The stand-in plays the drive and the
// OAuth and account hosts; the page view records what the form sends.
#include "accounts/operatorhwcloud.h"
#include "cloudformfixture.h"
#include "foundation/widgets/notices/toast.h"
#include "web/showurlform.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>

TEST_F(CloudFormTest, SignedInQuestionIsAnsweredAgainOnceTheTokenThreadReportsASignIn) {
    HWCloudState::setAccessToken(QString());
    HWCloudState::setLastRenewal(QDateTime::currentDateTime());
    form->onZekIsHWCLogIn("isIn");
    EXPECT_EQ(only("isIn"), login(false));

    form->reportLoginSucceeded();
    EXPECT_EQ(only("isIn"), login(true));
    ASSERT_EQ(states->count(), 1);
    EXPECT_EQ(states->at(0), QVariantList{true});
    // Without a sign-out between, a second report only hides the login page.
    form->reportLoginSucceeded();
    EXPECT_TRUE(taken().isEmpty());
    EXPECT_EQ(states->count(), 1);
}

TEST_F(CloudFormTest, SignInThroughTheLoginPageAnswersItsCallbackAndLeavesTheReportOpen) {
    fake.route("POST", "/rest.php", FakeReply::json("{\"unionID\":\"u7\"}"));
    form->onZekIsHWCLogIn("isIn");
    taken();
    form->onZekHWCLogIn("logIn");
    ShowUrlForm* page = form->loginPage();
    ASSERT_EQ(page->parentWidget(), form.get());
    EXPECT_TRUE(page->isVisibleTo(form.get()));
    FakeViews::of(*page)->currentUrl = fake.baseUrl() + "/vozod/hmsredirect?code=c";
    page->onInvokeMethod(1, 0, "zekLogInResultFromServer",
                         {true, "{\"access_token\":\"a1\",\"refresh_token\":\"r1\"}"});
    const auto all = taken();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0], qMakePair(QString("logIn"), login(true)));
    EXPECT_EQ(all[1], qMakePair(QString(), login(false)));
    EXPECT_EQ(states->count(), 1);
    EXPECT_FALSE(page->isVisibleTo(form.get()));
    // The closing report left the flag clear: the token thread's report answers the page too.
    form->reportLoginSucceeded();
    EXPECT_EQ(only("isIn"), login(true));
}

TEST_F(CloudFormTest, SignOutReportsTheChangeOnlyWhenTheRevokeWorked) {
    form->onZekIsHWCLogIn("isIn");
    form->reportLoginSucceeded();
    taken();
    states->clear();
    fake.route("POST", "/oauth2/v3/revoke", FakeReply::text("no", 500));
    form->onZekHWCLogOut();
    EXPECT_TRUE(states->isEmpty());
    fake.route("POST", "/oauth2/v3/revoke", FakeReply::json("{}"));
    form->onZekHWCLogOut();
    ASSERT_EQ(states->count(), 1);
    EXPECT_EQ(states->at(0), QVariantList{false});
    EXPECT_TRUE(taken().isEmpty()); // sign-out never answers the page
    form->reportLoginSucceeded();   // a later sign-in is reported again
    EXPECT_EQ(only("isIn"), login(true));
}

TEST_F(CloudFormTest, ListingsAndSearchAnswerFromTheMirror) {
    HWCloudState::setRootFolderId("root");
    addRow("d1", "Papers", "root");
    addRow("f1", "a%b_c.pdf", "root");
    addRow("f2", "axbyc.pdf", "d1");
    form->onZekHWCGetFilesInfoInFolder("", "ls");
    QJsonObject root = only("ls");
    EXPECT_EQ(root.value("id"), "root");
    EXPECT_EQ(root.value("data").toObject().value("counts"), 2);
    const QJsonObject first = root.value("data").toObject().value("cloudList").toArray()[0].toObject();
    EXPECT_EQ(first.value("level"), 0);
    EXPECT_EQ(first.value("size").toInt(), 1);

    form->onZekHWCGetFilesInfoInFolder("d1", "ls");
    const QJsonObject sub = only("ls");
    EXPECT_EQ(sub.value("parentFolderTree").toObject(),
              QJsonObject({{"levelCont", 2},
                           {"folderList", QJsonArray{QJsonObject{{"id", "root"}, {"name", ""}, {"level", 0}},
                                                     QJsonObject{{"id", "d1"}, {"name", "Papers"}, {"level", 1}}}}}));
    form->onZekHWCGetFilesInfoInFolder("empty", "ls");
    EXPECT_EQ(only("ls").value("data").toObject(), QJsonObject({{"counts", 0}}));

    // "%" and "_" match only themselves; an empty text is refused.
    form->onZekHWCSearchFiles("%b_", "find");
    const QJsonObject found = only("find");
    EXPECT_EQ(found.value("data").toObject().value("counts"), 1);
    EXPECT_FALSE(found.contains("parentFolderTree"));
    form->onZekHWCSearchFiles("", "find");
    EXPECT_EQ(only("find"), QJsonObject({{"result", false}}));

    HWCloudState::setRootFolderId(QString());
    form->onZekHWCGetFilesInfoInFolder("", "ls");
    EXPECT_EQ(only("ls"), QJsonObject({{"result", false}}));
}

TEST_F(CloudFormTest, ADueRefreshThatFailsAnswersFalse) {
    form->client()->setLastUpdateTime(QDateTime::currentDateTime().addDays(-2));
    fake.route("GET", "/drive/v1/files", FakeReply::text("down", 503));
    form->onZekHWCGetFilesInfoInFolder("d1", "ls");
    const auto all = taken();
    ASSERT_FALSE(all.isEmpty());
    for (const auto& answer : all)
        EXPECT_EQ(answer.second.value("result"), false);
    EXPECT_EQ(all.last().second, QJsonObject({{"result", false}}));
}

TEST_F(CloudFormTest, ShowingReloadsThePageOnlyWhileSignedOut) {
    FakeView* view = FakeViews::of(*form->pageView());
    HWCloudState::setAccessToken(QString());
    form->show();
    form->hide();
    form->show();
    EXPECT_EQ(view->navigations.size(), 2);
    EXPECT_EQ(view->navigations.first(), "file:///spec/html/html/hwcloud/vozariyun.html");
    form->hide();
    HWCloudState::setAccessToken("tok");
    form->show();
    EXPECT_EQ(view->navigations.size(), 2);
}

// The page's 登录 without a drive sign-in host: the user hears that the service cannot be
// reached, the page that it is not signed in, and no login page opens on an empty address.
TEST_F(CloudFormTest, SignInWithoutTheDrivesSignInHostSaysTheServiceCannotBeReached) {
    QSettings().remove(QString(kServiceSettingsGroup) + "/" + ServiceHost::DriveOAuthHost);
    Toast::instance().dialog()->text()->clear();
    FakeViews::of(*form->pageView())->currentUrl = "qrc:/html/html/hwcloud/vozariyun.html";
    form->pageView()->onInvokeMethod(1, 0, "zekHWCLogIn", {"logIn"});
    EXPECT_EQ(only("logIn"), login(false));
    EXPECT_EQ(Toast::instance().dialog()->text()->text(), "网络连接失败，请检查您的网络！");
    EXPECT_FALSE(form->loginPage()->isVisibleTo(form.get()));
    EXPECT_TRUE(FakeViews::of(*form->loginPage())->navigations.isEmpty());
}
