// The maker's account window through the real main window: its modes and page modes, the
// sign-in, sign-out and cancellation flows against the stand-in, and the account pages' bridge.
#include "accounts/loginzekform.h"
#include "accounts/zektitlewidget.h"
#include "dialoganswers.h"
#include "fakeservices.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/process/processstate.h"
#include "foundation/services/serviceurlmap.h"
#include "foundation/tests/servicesettings.h"
#include "shell/window/mainwindow.h"
#include "web/bridgehost.h"
#include "web/tests/fakeview.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <eventwait.h>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Kept at namespace level because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList g_logLines;
void recordLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_logLines << text;
}

// Text that is not a JSON object parses to an empty object, so a comparison with QJsonObject()
// also holds for invalid text.
QJsonObject objectOf(const QVariant& text) {
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

class LoginFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_loginInfo = LoginInfo();
        settings.set("appService", services.baseUrl());
        settings.set("accountHost", services.baseUrl());
        window = std::make_unique<MainWindow>();
        // Replaces the window's timer hook with one that does nothing, so work handed to that hook
        // does not run in the middle of a test.
        window->setTimerSeam([](int, const char*) {});
        QSignalSpy initialised(window.get(), &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
        g_strCloudAuth = "cloud-secret";
        services.clearRequests();
    }
    // The window goes first, because destroying its forms can still touch the account. Resetting
    // the globals afterwards keeps such a change out of the next test.
    void TearDown() override {
        window.reset();
        g_loginInfo = LoginInfo();
        g_strCloudAuth.clear();
    }
    // Passes true to have the form created when needed; tests that look up an existing form pass
    // false. The retry delay of 20 ms lets a failed sign-in run through its retries quickly.
    LoginZekForm* form(int mode) {
        auto* f = static_cast<LoginZekForm*>(window->getLoginForm(mode, window.get(), true));
        f->setRetryDelay(20);
        return f;
    }
    // Emits the signal with which a page calls a native method, so the request takes the same way
    // as one from a script. Most checks read the outcome right after this returns, which relies on
    // the handler having run by then.
    void send(LoginZekForm* f, const QString& name, const QVariantList& args) {
        emit f->webPage()->transmitInvokeMethod(1, 0, name, args);
    }
    QList<FakeRequest> requestsTo(const QString& path) {
        QList<FakeRequest> out;
        for (const FakeRequest& r : services.requests())
            if (r.path == path)
                out << r;
        return out;
    }
    // Gives username, isValid, isLogin and zektoken in that order, so value(1) is the validity and
    // mid(1, 2) both flags. An empty list means that there is no such row, which tells a removed
    // account from one that is merely signed out.
    QVariantList userRow(int uid) {
        QSqlQuery* q = MainWindow::getSqliteHelp(window.get())->getQuery(
            "SELECT username,isValid,isLogin,zektoken FROM user WHERE uid=?", {uid});
        QVariantList row;
        if (q && q->next())
            row = {q->value(0).toString(), q->value(1).toInt(), q->value(2).toInt(),
                   q->value(3).toString()};
        // getQuery() hands over a query the caller has to delete; deleting a null pointer is
        // harmless if it gave none.
        delete q;
        return row;
    }
    // Puts the same signed-in account into the table and the globals, since the forms work with
    // both. The REPLACE lets a test call it again for the same uid after a sign-out has cleared
    // the flags.
    void storeUser(int uid) {
        MainWindow::getSqliteHelp(window.get())
            ->exec("INSERT OR REPLACE INTO user (uid, username, token, zektoken, timest, isValid, "
                   "isLogin) VALUES(?,'u','t','zt',1,1,1)",
                   {uid});
        g_loginInfo.uid = uid;
        g_loginInfo.isValid = g_loginInfo.isLogin = 1;
        g_loginInfo.zektoken = "zt";
    }

    FakeViews views;
    FakeServices services;
    ScopedServiceSettings settings;
    std::unique_ptr<MainWindow> window;
};

TEST_F(LoginFormTest, ModesPageModesFramesAndPlacement) {
    LoginZekForm* login = form(0);
    EXPECT_EQ(login->size(), QSize(802, 502));
    EXPECT_FALSE(login->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(login->windowTitle(), "登录");
    // The op is matched without regard to case, a login type that is not known gets the weixin
    // page, and "bind" opens the registration page even though it carries a type.
    const struct {
        const char* json;
        int page;
        QString label;
        QString url;
    } cases[] = {
        {R"({"op":"login","type":"QQ","url":"https://x.example/qq"})", 4, "使用QQ账号登录",
         "https://x.example/qq"},
        {R"({"op":"LOGIN","type":"weixin","url":"u"})", 5, "微信登录", "u"},
        {R"({"op":"login","type":"other","url":"u2"})", 5, "微信登录", "u2"},
        {R"({"op":"register"})", 8, "用户注册", ""},
        {R"({"op":"bind","type":"sina"})", 8, "用户注册", ""},
    };
    // One form goes through the rows in turn, so each also covers leaving the page before it. The
    // register row follows "u2", so its empty address shows that the old one was dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        login->openThirdLoginPage(c.json);
        EXPECT_EQ(login->page, c.page);
        EXPECT_EQ(login->titleBar()->label()->text(), c.label);
        EXPECT_TRUE(login->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(login->webPage()->url(), c.url);
    }
    // Going back from a frameless page has to restore the window frame as well as the page number.
    login->titleBar()->backButton()->click();
    EXPECT_EQ(login->page, int(LoginZekForm::ZekLogin));
    EXPECT_FALSE(login->windowFlags() & Qt::FramelessWindowHint);
    // A close request hides the window and keeps it.
    login->close();
    EXPECT_TRUE(login->isHidden());
    // With false the window hands back a form it already has, so the same pointer proves that
    // closing did not destroy it.
    EXPECT_EQ(window->getLoginForm(0, window.get(), false), login);

    // Validity is set before the popup is fetched because it decides the height: 425 for a valid
    // account here, 335 for one that is not valid further down.
    g_loginInfo.isValid = 1;
    LoginZekForm* popup = form(1);
    EXPECT_EQ(popup->size(), QSize(420, 425));
    EXPECT_TRUE(popup->titleBar()->isHidden());
    // Setting the page to NotLogin does not shrink the popup while the account is still valid.
    popup->page = LoginZekForm::NotLogin;
    popup->resizeToPageMode(false);
    EXPECT_EQ(popup->size(), QSize(420, 425));
    // A known position to measure from. The page then asks for 400 by 300: the window keeps its
    // horizontal centre, 100 + 420 / 2 = 110 + 400 / 2 = 310, keeps its top at 50, and ends 16
    // higher than asked, at 316.
    popup->setGeometry(100, 50, 420, 425);
    send(popup, "zekPersonPopResize", {R"({"width":400,"height":300})"});
    EXPECT_EQ(popup->geometry(), QRect(110, 50, 400, 316));
    // The popup is closed and fetched anew, so that its size is worked out again after the
    // validity has changed.
    window->closeLoginForm(1);
    g_loginInfo.isValid = 0;
    EXPECT_EQ(form(1)->size(), QSize(420, 335));

    LoginZekForm* centre = form(2);
    EXPECT_EQ(centre->size(), QSize(822, 572));
    EXPECT_EQ(centre->titleBar()->label()->text(), "个人中心");
}

TEST_F(LoginFormTest, DestroyingThePopupMarksTheStoredAccountNotValid) {
    storeUser(7);
    LoginZekForm* popup = form(1);
    window->closeLoginForm(1);
    // The popup is still alive after closeLoginForm(), so its destructor runs here. That is the
    // step that clears the flag in the table.
    delete popup;
    EXPECT_EQ(userRow(7).value(1).toInt(), 0);
}

TEST_F(LoginFormTest, SignInStoresTheAccountAndRetriesThreeTimes) {
    // The apostrophe in the name checks that the value reaches the user table intact instead of
    // ending an SQL string early.
    services.route("POST", "/vozod/user/idenidlogin",
                   FakeReply::json(R"({"code":200,"data":{"userid":42,"username":"O'Neil",)"
                                   R"("zektoken":"zt-42"}})"));
    LoginZekForm* login = form(0);
    QSignalSpy succeeded(login, &LoginZekForm::loginZekSucceed);
    QSignalSpy valid(window.get(), &MainWindow::uidValid);
    // The uid is a number here, and the sign-in still goes ahead, with an empty usertoken as the
    // body check below shows.
    send(login, "deliverLoginInfo", {R"({"code":200,"uid":12345})"});
    const QList<FakeRequest> sent = requestsTo("/vozod/user/idenidlogin");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header("cloudAuth"), "cloud-secret");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    const QJsonObject body = QJsonDocument::fromJson(sent[0].body).object();
    EXPECT_EQ(body.value("usertoken").toString(), ""); // a numeric uid is no token
    EXPECT_EQ(body.value("platform").toString(), "LINUX_OS");
    EXPECT_EQ(body.value("version").toString(), "LINUX_OS_9.7.0.26013");
    EXPECT_EQ(userRow(42), (QVariantList{"O'Neil", 1, 1, "zt-42"}));
    EXPECT_EQ(succeeded.count(), 1);
    EXPECT_EQ(valid.last(), QVariantList{true});
    EXPECT_TRUE(g_loginInfo.checkDone);

    // Four failures: four requests, then the page and the main window hear of it.
    services.clearRequests();
    services.route("POST", "/vozod/user/idenidlogin", FakeReply::json(R"({"code":500})"));
    QSignalSpy messages(login, &LoginZekForm::sigSendMessageToJS);
    // The first request and three retries make four. The page's message comes after the last of
    // them, so waiting for it is enough before counting.
    send(login, "deliverLoginInfo", {R"({"code":200,"uid":"tok"})"});
    ASSERT_TRUE(testsupport::waitForSignals(messages));
    EXPECT_EQ(requestsTo("/vozod/user/idenidlogin").size(), 4);
    EXPECT_EQ(messages.first().at(0).toString(), "syncLoginInfoToJs");
    EXPECT_EQ(objectOf(messages.first().at(1)).value("status").toString(), "failed");
    EXPECT_EQ(valid.last(), QVariantList{false});
    // The count of retries is back at three, so the next attempt starts with its full number.
    EXPECT_EQ(login->loginRetriesLeft, 3);

    // A reply that is no JSON ends the attempt without a retry.
    services.clearRequests();
    services.route("POST", "/vozod/user/idenidlogin", FakeReply::text("<html>"));
    send(login, "deliverLoginInfo", {R"({"code":200,"uid":"tok"})"});
    ASSERT_TRUE(
        testsupport::waitFor([&] { return !requestsTo("/vozod/user/idenidlogin").isEmpty(); }));
    // Three retries at 20 ms apart would be due after about 60 ms, so 300 ms is long enough for an
    // unwanted one to show up in the count.
    QTest::qWait(300); // no retry follows
    EXPECT_EQ(requestsTo("/vozod/user/idenidlogin").size(), 1);
}

TEST_F(LoginFormTest, SignOutAndCancellation) {
    storeUser(9);
    LoginZekForm* popup = form(1);
    QSignalSpy messages(popup, &LoginZekForm::sigSendMessageToJS);
    // The service refuses first: the page is told false and the account stays signed in. Routing
    // the same path again below swaps the answer for the next attempt.
    services.route("POST", "/vozod/user/logout", FakeReply::json(R"({"code":500})"));
    send(popup, "zekPersonPopLogOut", {"cb"});
    EXPECT_EQ(objectOf(messages.takeFirst().at(1)), QJsonObject({{"result", false}}));
    EXPECT_EQ(g_loginInfo.isLogin, 1);
    services.route("POST", "/vozod/user/logout", FakeReply::json(R"({"code":200})"));
    QSignalSpy loggedOut(popup, &LoginZekForm::logoutSucceed);
    send(popup, "zekPersonPopLogOut", {"cb"});
    EXPECT_EQ(objectOf(messages.takeFirst().at(1)), QJsonObject({{"result", true}}));
    EXPECT_EQ(loggedOut.count(), 1);
    EXPECT_EQ(g_loginInfo.isLogin, 0);
    // Signing out clears both flags but keeps the row; cancellation further down removes it.
    EXPECT_EQ(userRow(9).mid(1, 2), (QVariantList{0, 0}));
    EXPECT_EQ(QJsonDocument::fromJson(requestsTo("/vozod/user/logout").last().body).object(),
              QJsonObject({{"zektoken", "zt"}}));

    // "requestLoginZek" with the op in capitals signs out too, without holding the caller while
    // the service answers (the same command follows 清除缓存's notice, which must show
    // meanwhile); "show" follows validity.
    storeUser(9);
    // The delay of one second leaves time to look at the state between the command's return and
    // the service's answer.
    FakeReply slow = FakeReply::json(R"({"code":200})");
    slow.delayMs = 1000;
    services.route("POST", "/vozod/user/logout", slow);
    send(popup, "requestLoginZek", {R"({"op":"LOGOUT"})"});
    // Still 1 right after the command, so the caller was not held up. The wait that follows then
    // sees the answer take effect.
    EXPECT_EQ(g_loginInfo.isValid, 1) << "the command waited for the service's answer";
    EXPECT_TRUE(testsupport::waitFor([] { return g_loginInfo.isValid == 0; }));
    EXPECT_EQ(userRow(9).mid(1, 2), (QVariantList{0, 0}));
    // The state the page claims does not count: with isValid at 0 the popup shows NotLogin despite
    // "VIP_LOGINED".
    popup->handleAccountCommand(R"({"op":"show","state":"VIP_LOGINED"})");
    EXPECT_EQ(popup->page, int(LoginZekForm::NotLogin));

    storeUser(9);
    LoginZekForm* centre = form(2);
    QSignalSpy answers(centre, &LoginZekForm::sigSendMessageToJS);
    services.route("POST", "/vozod/user/cancellation", FakeReply::json(R"({"code":500})"));
    // Here the op has to be in lower case, unlike in "requestLoginZek": "Logoff" sends nothing.
    send(centre, "logoffUid", {R"({"op":"Logoff"})", "cb"});
    EXPECT_TRUE(requestsTo("/vozod/user/cancellation").isEmpty());
    // The service's own code of 500 is not passed on; the page gets "failed" with 300.
    send(centre, "logoffUid", {R"({"op":"logoff"})", "cb"});
    EXPECT_EQ(objectOf(answers.takeFirst().at(1)),
              QJsonObject({{"status", "failed"}, {"code", 300}}));
    EXPECT_EQ(userRow(9).size(), 4); // refused: kept
    // A refused cancellation stays pending, so a second one is dropped without a request or an
    // answer.
    send(centre, "logoffUid", {R"({"op":"logoff"})", "cb"}); // still pending: nothing
    EXPECT_EQ(requestsTo("/vozod/user/cancellation").size(), 1);
    EXPECT_TRUE(answers.isEmpty());
    // Closing the form ends the pending state; without this step the next "logoffUid" would be
    // ignored like the one before it.
    send(centre, "closeShowUrlForm", {});
    services.route("POST", "/vozod/user/cancellation", FakeReply::json(R"({"code":200})"));
    send(centre, "logoffUid", {R"({"op":"logoff"})", "cb"});
    EXPECT_EQ(objectOf(answers.takeFirst().at(1)),
              QJsonObject({{"status", "succeed"}, {"code", 200}}));
    EXPECT_TRUE(userRow(9).isEmpty());
    EXPECT_EQ(g_loginInfo.uid, 0);
}

TEST_F(LoginFormTest, RequestProxyFillsPlaceholdersAndSendsOnlyToServiceHosts) {
    g_loginInfo.zektoken = "zek-secret";
    LoginZekForm* login = form(0);
    QSignalSpy answers(login, &LoginZekForm::sigSendMessageToJS);
    const QString url = services.baseUrl() + "/api/x";
    services.route("GET", "/api/x", FakeReply::json(R"({"a":1})"));
    services.route("POST", "/api/x", FakeReply::json(R"([1,2])"));
    services.route("PUT", "/api/x", FakeReply::text("plain"));
    g_logLines.clear();
    // Records what is logged while the secrets are filled in. The former handler is put back
    // before the lines are checked, so that the test's own output is not collected.
    const QtMessageHandler previous = qInstallMessageHandler(recordLog);
    // Sends one description and returns the JSON answer, or an empty object if there was none.
    // Taking the answer out of the spy keeps it from being mistaken for the next call's.
    const auto ask = [&](const QJsonObject& description) {
        services.clearRequests();
        login->requestToServer(QJsonDocument(description).toJson(), "cb");
        return answers.isEmpty() ? QJsonObject() : objectOf(answers.takeFirst().at(1));
    };
    // A type the proxy does not know goes out as GET. The CloudAuth header is filled from the
    // global whatever the page put there, even a number, and the answer is the reply's object with
    // the address added.
    EXPECT_EQ(ask({{"type", "DELETE"}, {"url", url}, {"headers", QJsonObject{{"CloudAuth", 5}}}}),
              QJsonObject({{"a", 1}, {"url", url}}));
    ASSERT_EQ(services.requests().size(), 1);
    EXPECT_EQ(services.requests()[0].method, "GET");
    EXPECT_EQ(services.requests()[0].header("CloudAuth"), "cloud-secret");
    // An empty ZekToken is a placeholder for the account's token, while other data passes
    // unchanged. The reply is an array, so nothing of it can be merged and the answer holds just
    // the address.
    EXPECT_EQ(ask({{"type", "post"},
                   {"url", url},
                   {"data", QJsonObject{{"ZekToken", ""}, {"k", "v"}}}}),
              QJsonObject({{"url", url}}));
    EXPECT_EQ(QJsonDocument::fromJson(services.requests()[0].body).object(),
              QJsonObject({{"ZekToken", "zek-secret"}, {"k", "v"}}));
    // A reply that is not JSON comes back as text under its own key, without the address. A put
    // without data still sends an empty object as its body.
    EXPECT_EQ(ask({{"type", "put"}, {"url", url}}),
              QJsonObject({{"ZekParseJsonErrorResponse", "plain"}}));
    EXPECT_EQ(services.requests()[0].body, "{}");
    qInstallMessageHandler(previous);
    for (const QString& line : g_logLines)
        EXPECT_FALSE(line.contains("cloud-secret") || line.contains("zek-secret")) << line.toStdString();

    // A second server whose address is not among the settings, so it does not count as a service
    // host although it would answer.
    FakeServices elsewhere;
    const struct {
        QJsonObject description;
        QString text;
    } refused[] = {
        {{{"url", url}}, "requestToServer::Type is not defined or parsed error!"},
        {{{"type", "get"}}, "requestToServer::Url is not defined or parsed error!"},
        {{{"type", "get"}, {"url", url}, {"headers", QJsonObject{{"h", 1}}}},
         "Header h's value parsed error!"},
        {{{"type", "post"}, {"url", url}, {"data", QJsonObject{{"d", true}}}},
         "DataKey d's value parsed error!"},
        {{{"type", "get"}, {"url", elsewhere.baseUrl() + "/api/x"}},
         "requestToServer::Url is not a service address!"},
    };
    // Each refusal must come before anything is sent. A number as the value of an ordinary header
    // is refused, although the same kind of value was accepted for CloudAuth, which gets replaced.
    for (const auto& r : refused) {
        EXPECT_EQ(ask(r.description),
                  QJsonObject({{"ZekParseJsonErrorResponse", r.text}, {"code", 400}}));
        EXPECT_TRUE(services.requests().isEmpty());
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    // With no authorisation to fill in, the proxy refuses the request instead of sending the
    // header empty.
    g_strCloudAuth.clear();
    EXPECT_EQ(ask({{"type", "get"}, {"url", url}, {"headers", QJsonObject{{"cloudAuth", ""}}}}),
              QJsonObject({{"ZekParseJsonErrorResponse", "requestToServer::g_strCloudAuth is empty!"},
                           {"code", 400}}));

    // The route does not answer, so the page's own limit of 300 ms ends the request. The answer
    // still names the address, which lets the page tell which request failed.
    services.route("GET", "/api/slow", FakeReply::stall());
    const QJsonObject late =
        ask({{"type", "get"}, {"url", services.baseUrl() + "/api/slow"}, {"timeout", 300}});
    EXPECT_EQ(late.value("ERRORNO").toInt(), 4);
    EXPECT_EQ(late.value("url").toString(), services.baseUrl() + "/api/slow");
}

TEST_F(LoginFormTest, PagesSignInThroughTheMainWindowsModalLoginWindow) {
    services.route("POST", "/vozod/user/idenidlogin",
                   FakeReply::json(R"({"code":200,"data":{"userid":5,"username":"n","zektoken":"z"}})"));
    ScopedDialogAnswers answers;
    // Has to be queued before signInModally(), which does not return until the dialog is done. The
    // callback plays the page inside the open window, then hands back the result that the sign-in
    // gave the dialog.
    answers.push([](const ModalRequest& r) {
        auto* login = qobject_cast<LoginZekForm*>(r.dialog);
        if (login) {
            emit login->webPage()->transmitInvokeMethod(1, 0, "deliverLoginInfo",
                                                        {R"({"code":200,"uid":"t"})"});
        }
        return QVariant(r.dialog ? r.dialog->result() : 0);
    });
    ASSERT_NE(BridgeHost::instance(), nullptr);
    EXPECT_TRUE(BridgeHost::instance()->signInModally());
    EXPECT_EQ(g_loginInfo.uid, 5);
    auto* login = static_cast<LoginZekForm*>(window->getLoginForm(0, window.get(), false));
    ASSERT_NE(login, nullptr);
    // The modal window is the main window's own mode 0 form, so it can be looked up afterwards and
    // asked for the address it loaded.
    EXPECT_TRUE(login->isUrlLoaded(g_serviceUrlMap.value("LoginPopupForm")));
}
} // namespace

TEST_F(LoginFormTest, PageStatementsRunOnlyInTheirRestrictedForm) {
    storeUser(7);
    SqliteHelp* db = MainWindow::getSqliteHelp(window.get());
    // A table with an integer, a real and a text column, emptied first so that the rows counted
    // later come from this test.
    ASSERT_TRUE(db->exec("CREATE TABLE IF NOT EXISTS metrics (id INTEGER, score REAL, name TEXT)"));
    ASSERT_TRUE(db->exec("DELETE FROM metrics"));
    LoginZekForm* login = form(0);
    QSignalSpy answers(login, &LoginZekForm::sigSendMessageToJS);
    const auto sql = [&](const QJsonObject& request) {
        send(login, "executeSql", {QString::fromUtf8(QJsonDocument(request).toJson()), "cb"});
        return answers.isEmpty() ? QJsonObject() : objectOf(answers.takeFirst().at(1));
    };
    // A refused statement and a successful insert give the same answer, so whether an insert wrote
    // its row has to be read back with a select.
    const QJsonObject refused{{"status", 300}, {"sets", QJsonArray()}};

    EXPECT_EQ(sql({{"type", "SELECT"},
                   {"tables", QJsonArray{"user"}},
                   {"fields", QJsonArray{"uid", "username"}},
                   {"cond", "isLogin=1 AND uid=7"}}),
              QJsonObject({{"status", 200},
                           {"sets", QJsonArray{QJsonObject{{"uid", 7}, {"username", "u"}}}}}));
    // An insert writes its row and still answers 300; a REAL column is left out of the rows.
    EXPECT_EQ(sql({{"type", "insert"},
                   {"tables", QJsonArray{"metrics", "user"}},
                   {"values", QJsonArray{"1", "2.5", "'it''s'"}}}),
              refused);
    // What a condition may contain: a doubled quote inside a string, comparisons joined with AND,
    // ordering and a limit. Finding the row also proves that the insert above went into metrics,
    // the first table it named.
    const QJsonObject metrics{{"type", "select"},
                              {"tables", QJsonArray{"metrics"}},
                              {"fields", QJsonArray{"id", "score", "name"}},
                              {"cond", "name = 'it''s' AND id >= 1 ORDER BY id DESC LIMIT 5"}};
    EXPECT_EQ(sql(metrics),
              QJsonObject({{"status", 200},
                           {"sets", QJsonArray{QJsonObject{{"id", 1}, {"name", "it's"}}}}}));
    // No match is a success with an empty list; status 200 tells it from a refusal, which also has
    // empty sets.
    EXPECT_EQ(sql({{"type", "select"},
                   {"tables", QJsonArray{"metrics"}},
                   {"fields", QJsonArray{"id"}},
                   {"cond", "id=99"}}),
              QJsonObject({{"status", 200}, {"sets", QJsonArray()}}));

    // Each request leaves the accepted form at one point: the statement type, a field that is not
    // a plain name, a table of the database itself, two tables in a select, a subquery, OR with
    // LIKE, a function call as a value, and too few values for the columns.
    const QJsonObject tampered[] = {
        {{"type", "update"}, {"tables", QJsonArray{"user"}}, {"fields", QJsonArray{"username"}},
         {"values", QJsonArray{"'x'"}}, {"cond", "uid=7"}},
        {{"type", "select"}, {"tables", QJsonArray{"user"}},
         {"fields", QJsonArray{"uid FROM user; DROP TABLE user; --"}}},
        {{"type", "select"}, {"tables", QJsonArray{"sqlite_master"}}, {"fields", QJsonArray{"sql"}}},
        {{"type", "select"}, {"tables", QJsonArray{"user", "metrics"}}, {"fields", QJsonArray{"uid"}}},
        {{"type", "select"}, {"tables", QJsonArray{"user"}}, {"fields", QJsonArray{"uid"}},
         {"cond", "uid IN (SELECT id FROM metrics)"}},
        {{"type", "select"}, {"tables", QJsonArray{"user"}}, {"fields", QJsonArray{"uid"}},
         {"cond", "1=1 OR zektoken LIKE '%'"}},
        {{"type", "insert"}, {"tables", QJsonArray{"metrics"}},
         {"values", QJsonArray{"1", "abs(-1)", "'x'"}}},
        {{"type", "insert"}, {"tables", QJsonArray{"metrics"}}, {"values", QJsonArray{"1", "2"}}},
    };
    for (const QJsonObject& request : tampered) {
        SCOPED_TRACE(QJsonDocument(request).toJson().toStdString());
        EXPECT_EQ(sql(request), refused);
    }
    // The account row must be unchanged, which also shows that the table was not dropped.
    EXPECT_EQ(userRow(7), (QVariantList{"u", 1, 1, "zt"}));
    EXPECT_EQ(sql(metrics).value("sets").toArray().size(), 1);
    // A request that cannot be parsed is still answered once, so the page's callback is not left
    // waiting; the answer is empty instead of carrying status 300.
    send(login, "executeSql", {"not json", "cb"});
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(objectOf(answers.takeFirst().at(1)), QJsonObject());
}
