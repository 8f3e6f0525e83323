// The service token and the signed-in account through the real main window, against the
// services stand-in; the token's timers and clock go through the window's seams.
#include "foundation/tests/logcapture.h"
#include "accounts/loginzekform.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/services/accounttables.h"
#include "foundation/services/servicehosts.h"
#include "foundation/process/processstate.h"
#include "foundation/services/serviceurlmap.h"
#include "foundation/tests/servicesettings.h"
#include "foundation/widgets/notices/toast.h"
#include "web/bridgehost.h"
#include "shell/window/mainwindow.h"
#include "shell/start/readerengine.h"
#include "web/tests/fakeview.h"

#include "dialoganswers.h"
#include "fakeservices.h"

#include <docora.h>

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QSqlQuery>
#include <QUrlQuery>
#include <eventwait.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr qint64 kNow = 1700000000000;
const QString kAppKey = "AB12CD34EF56GH78";

QString expectedToken(qint64 time) {
    const QByteArray identity = ("pqhvaw_xpgqlz_yn|" + kAppKey + "|KMOO.IGVOYN.ECRMFN").toUtf8();
    char buffer[500];
    const int n = docora_339(identity.constData(), time, buffer, 500);
    return n > 0 ? QString::fromUtf8(buffer, n) : QString();
}

class AccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_strCloudAuth.clear();
        g_serverTimeOffset = 0;
        g_loginInfo = LoginInfo();
        g_mainWindowClosing = false;
        settings.set("appService", services.baseUrl());
        settings.set("appKey", kAppKey);
        settings.set("accountHost", services.baseUrl());
    }
    void TearDown() override {
        g_strCloudAuth.clear();
        g_loginInfo = LoginInfo();
        g_moduleConfig = QJsonObject();
    }
    // A main window past its initialisation step, its timers recorded instead of started.
    std::unique_ptr<MainWindow> start() {
        auto window = std::make_unique<MainWindow>();
        window->setTimerSeam([this](int ms, const char* slot) { timers << qMakePair(ms, QString(slot)); });
        window->setClockSeam([] { return kNow; });
        QSignalSpy initialised(window.get(), &MainWindow::initialised);
        EXPECT_TRUE(testsupport::waitForSignals(initialised));
        return window;
    }
    void routeTime(const FakeReply& reply) { services.route("GET", "/vozod/conf/systime", reply); }
    int requestsTo(const QString& path) const {
        int n = 0;
        for (const FakeRequest& request : services.requests())
            n += request.path == path;
        return n;
    }

    FakeServices services;
    ScopedServiceSettings settings;
    QList<QPair<int, QString>> timers;
    FakeViews views;
};

TEST_F(AccountTest, TokenFollowsTheServiceClockAndIsRenewedEveryThreeMinutes) {
    routeTime(FakeReply::json("{\"code\":200,\"data\":\"" + QByteArray::number(kNow + 10000) + "\"}"));
    auto window = start();
    ASSERT_EQ(requestsTo("/vozod/conf/systime"), 1);
    const FakeRequest request = services.requests().first();
    EXPECT_EQ(request.path, "/vozod/conf/systime");
    const QStringList keys = [&] {
        QStringList k;
        for (const auto& item : QUrlQuery(request.query).queryItems())
            k << item.first;
        return k;
    }();
    EXPECT_EQ(keys, QStringList({"clientid", "platform", "version", "ostype"}));
    EXPECT_EQ(g_serverTimeOffset, 10000);
    EXPECT_FALSE(g_strCloudAuth.isEmpty());
    EXPECT_EQ(g_strCloudAuth, expectedToken(kNow + 10000));
    EXPECT_EQ(timers, (QList<QPair<int, QString>>{{180000, "handleTimeout_getAuth"}}));

    // The renewal computes again without asking the clock again.
    QSignalSpy available(window.get(), &MainWindow::cloudAuthAvailable);
    window->handleTimeout_getAuth();
    EXPECT_EQ(available.count(), 1);
    EXPECT_EQ(requestsTo("/vozod/conf/systime"), 1);
    EXPECT_EQ(timers.size(), 2);

    // Once the window is closing nothing happens.
    g_mainWindowClosing = true;
    window->handleTimeout_getAuth();
    g_mainWindowClosing = false;
    EXPECT_EQ(timers.size(), 2);
    EXPECT_EQ(available.count(), 1);
}

TEST_F(AccountTest, FailedClockRequestsAreRetriedAndAnUnreadableTimeStillGivesAToken) {
    struct Case {
        const char* name;
        FakeReply reply;
        int retryMs;         // 0: none; the token is then computed
        qint64 offset;
    } cases[] = {
        {"code 500", FakeReply::json("{\"code\":500}"), 5000, 0},
        {"not JSON", FakeReply::text("<html>"), 5000, 0},
        {"refused", FakeReply::refuse(), 3000, 0},
        {"stalled", FakeReply::stall(), 3000, 0},
        {"data not decimal", FakeReply::json("{\"code\":200,\"data\":\"soon\"}"), 0, -kNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_strCloudAuth.clear();
        g_serverTimeOffset = 0;
        timers.clear();
        routeTime(c.reply);
        auto window = start();
        if (c.retryMs) {
            EXPECT_EQ(timers, (QList<QPair<int, QString>>{{c.retryMs, "handleTimeout_getAuth"}}));
            EXPECT_TRUE(g_strCloudAuth.isEmpty());
        } else {
            EXPECT_EQ(g_serverTimeOffset, c.offset);
            EXPECT_EQ(g_strCloudAuth, expectedToken(0));
        }
    }
}

TEST_F(AccountTest, WithoutAnApplicationKeyNoTokenIsMadeButTheRenewalGoesOn) {
    settings.set("appKey", "");
    routeTime(FakeReply::json("{\"code\":200,\"data\":\"" + QByteArray::number(kNow) + "\"}"));
    auto window = start();
    EXPECT_TRUE(g_strCloudAuth.isEmpty());
    EXPECT_EQ(timers, (QList<QPair<int, QString>>{{180000, "handleTimeout_getAuth"}}));
}

// The start waits for the clock; the renewal runs from a timer, maybe under an open dialog: it
// asks and returns at once, so no inner event loop runs there, and the answer (here none)
// schedules the retry later.
TEST_F(AccountTest, TheClockIsAskedWithoutWaitingForItsAnswer) {
    routeTime(FakeReply::stall());
    auto window = start();
    timers.clear();
    window->handleTimeout_getAuth();
    EXPECT_TRUE(timers.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return !timers.isEmpty(); }));
    EXPECT_EQ(timers, (QList<QPair<int, QString>>{{3000, "handleTimeout_getAuth"}}));
}

// The module configuration: the defaults from the start, then the service's answer laid over
// them once a token exists; a failed answer is asked for again with the next token.
TEST_F(AccountTest, TheServiceModuleConfigurationIsFetchedWithTheTokenAndLaidOverTheDefaults) {
    const QString aiDefault = serviceUrl(ServiceHost::AppService, "/webai/ai.html");
    struct Case {
        const char* name;
        FakeReply reply;
        bool valid;
        int version;      // "module" > "protocol" > "version" afterwards
        bool aiEnabled;
        QString aiUrl;
    } cases[] = {
        {"answer", FakeReply::json(R"({"code":200,"data":{"last-modified":5,"module":{)"
                                   R"("protocol":{"version":3},"ai":{"enable":false}}}})"),
         true, 3, false, aiDefault},
        {"foreign AI page", FakeReply::json(R"({"code":200,"data":{"module":{)"
                                            R"("ai":{"aiurl":"https://elsewhere.example/ai"}}}})"),
         true, 0, true, aiDefault},
        {"code 500", FakeReply::json(R"({"code":500})"), false, 0, true, aiDefault},
        {"refused", FakeReply::refuse(), false, 0, true, aiDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.clearRequests();
        g_moduleConfig = QJsonObject();
        routeTime(FakeReply::json("{\"code\":200,\"data\":\"" + QByteArray::number(kNow) + "\"}"));
        services.route("GET", "/vozod/conf/module", c.reply);
        LogCapture log("default");
        auto window = start();
        // A connection closed before any answer may be tried again by the network layer
        // itself, so a refusal can reach the stand-in more than once for one question.
        ASSERT_TRUE(testsupport::waitFor([&] { return requestsTo("/vozod/conf/module") >= 1; }));
        FakeRequest asked;
        for (const FakeRequest& r : services.requests())
            if (r.path == "/vozod/conf/module")
                asked = r;
        EXPECT_EQ(asked.header("cloudAuth"), g_strCloudAuth.toUtf8());
        const auto moduleValue = [](const char* module, const char* key) {
            return g_moduleConfig.value("module").toObject().value(module).toObject().value(key);
        };
        const auto expectConfig = [&] {
            EXPECT_EQ(moduleValue("protocol", "version").toInt(), c.version);
            EXPECT_EQ(moduleValue("ai", "enable").toBool(), c.aiEnabled);
            EXPECT_EQ(moduleValue("ai", "aiurl").toString(), c.aiUrl);
            EXPECT_TRUE(moduleValue("login", "enable").toBool());
        };
        const FakeReply later =
            FakeReply::json(R"({"code":200,"data":{"module":{"protocol":{"version":9}}}})");
        if (c.valid) {
            ASSERT_TRUE(testsupport::waitFor([] { return g_moduleConfig.value("isValid").toBool(); }));
            expectConfig();
            // Taken in once: later tokens do not ask again.
            services.route("GET", "/vozod/conf/module", later);
            const int before = services.requests().size();
            window->handleTimeout_getAuth();
            EXPECT_FALSE(services.waitForRequests(before + 1, 300));
            continue;
        }
        // Once the failed answer is done with, the defaults stand and say they are not the
        // service's; a new token asks again and takes the answer.
        ASSERT_TRUE(testsupport::waitFor([&] { return log.contains("module configuration:"); }));
        EXPECT_FALSE(g_moduleConfig.value("isValid").toBool());
        expectConfig();
        services.route("GET", "/vozod/conf/module", later);
        window->handleTimeout_getAuth();
        ASSERT_TRUE(testsupport::waitFor([] { return g_moduleConfig.value("isValid").toBool(); }));
        EXPECT_EQ(moduleValue("protocol", "version").toInt(), 9);
    }
}

class StoredAccountTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        routeTime(FakeReply::stall()); // the token flow stays out of the way
        window = start();
        db = window->publicDatabase()->sqliteHelp();
    }
    void storeRow(int isLogin, const QString& zektoken) {
        db->exec("DELETE FROM user");
        db->exec("INSERT INTO user (uid, username, token, zektoken, isValid, isLogin) VALUES "
                 "(7, 'reader', 't', ?, 1, ?)",
                 {zektoken, isLogin});
    }
    QPair<int, int> row() {
        std::unique_ptr<QSqlQuery> q(db->getQuery("SELECT isValid, isLogin FROM user WHERE uid=7"));
        return q && q->next() ? qMakePair(q->value(0).toInt(), q->value(1).toInt()) : qMakePair(-1, -1);
    }
    std::unique_ptr<MainWindow> window;
    SqliteHelp* db = nullptr;
};

TEST_F(StoredAccountTest, TheFirstTokenRestoresAndChecksTheStoredAccount) {
    struct Case {
        const char* name;
        FakeReply reply;
        bool valid;
        QPair<int, int> row;     // isValid, isLogin afterwards
        int recordLogin;
        bool answered;
    } cases[] = {
        {"200", FakeReply::json("{\"code\":200}"), true, {1, 1}, 1, true},
        {"401", FakeReply::json("{\"code\":401}"), false, {0, 0}, 0, true},
        {"empty body", FakeReply::text(""), false, {0, 0}, 0, true},
        // Unreachable: the row is marked unchecked, the record keeps its stored validity.
        {"refused", FakeReply::refuse(), true, {0, 1}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeRow(1, "zek-1");
        g_strCloudAuth = "service-token";
        services.route("POST", "/vozod/user/uidverify", c.reply);
        services.clearRequests();
        g_loginInfo = LoginInfo();
        QSignalSpy valid(window.get(), &MainWindow::uidValid);
        QSignalSpy finished(window.get(), &MainWindow::refreshLoginInfoFinish);
        g_loginInfo.uid = 7;
        g_loginInfo.zektoken = "zek-1";
        g_loginInfo.isValid = g_loginInfo.isLogin = 1;
        window->refreshLoginInfo("cb");
        ASSERT_TRUE(testsupport::waitForSignals(finished));
        EXPECT_EQ(valid.count(), 1);
        EXPECT_EQ(valid.first().first().toBool(), c.valid);
        EXPECT_EQ(finished.first(), (QVariantList{"cb", c.answered}));
        EXPECT_EQ(row(), c.row);
        EXPECT_TRUE(g_loginInfo.checkDone);
        EXPECT_EQ(g_loginInfo.isLogin, c.recordLogin);
        const FakeRequest sent = services.requests().last();
        EXPECT_EQ(sent.header("cloudAuth"), "service-token");
        EXPECT_EQ(sent.body, "{\"zektoken\":\"zek-1\"}");
    }
}

TEST_F(StoredAccountTest, OnlyTheFirstTokenLoadsTheRowAndNoRowMeansSignedOut) {
    storeRow(0, "zek-1");
    QSignalSpy valid(window.get(), &MainWindow::uidValid);
    emit window->cloudAuthAvailable();
    ASSERT_TRUE(testsupport::waitForSignals(valid));
    EXPECT_EQ(valid.first(), QVariantList{false});
    EXPECT_TRUE(g_loginInfo.checkDone);
    EXPECT_TRUE(services.requests().isEmpty() ||
                services.requests().last().path != "/vozod/user/uidverify");
    storeRow(1, "zek-1");
    emit window->cloudAuthAvailable();
    EXPECT_FALSE(valid.wait(500));
    EXPECT_EQ(valid.count(), 1);
}

// Message wording follows the account whoever reports the change: here the sign-in window
// itself, not the start-up check.
TEST_F(StoredAccountTest, SigningInThroughTheLoginWindowSwitchesTheMessageWording) {
    g_strCloudAuth = "service-token";
    auto* login = static_cast<LoginZekForm*>(window->getLoginForm(0, window.get(), true));
    login->setRetryDelay(20);
    g_currentMessages = g_guestMessages;
    const struct {
        const char* name;
        FakeReply reply;
        const QStringList& wording;
    } cases[] = {
        {"accepted", FakeReply::json(R"({"code":200,"data":{"userid":42,"username":"reader",)"
                                     R"("zektoken":"zt-42"}})"),
         g_userMessages},
        {"refused", FakeReply::json(R"({"code":500})"), g_guestMessages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.route("POST", "/vozod/user/idenidlogin", c.reply);
        QSignalSpy valid(window.get(), &MainWindow::uidValid);
        emit login->webPage()->transmitInvokeMethod(1, 0, "deliverLoginInfo",
                                                    {R"({"code":200,"uid":"tok"})"});
        ASSERT_TRUE(testsupport::waitForSignals(valid));
        EXPECT_EQ(g_currentMessages, c.wording);
        EXPECT_EQ(g_currentRepairSuccessMessage, c.wording.first());
    }
}

TEST_F(StoredAccountTest, UserButtonAndCard) {
    auto* button = window->findChild<QPushButton*>("userBtn");
    ASSERT_NE(button, nullptr);
    // Before the check the button opens the login pop-up on the login page.
    button->click();
    auto* popup = static_cast<LoginZekForm*>(window->getLoginForm(0, window.get(), false));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isUrlLoaded(g_serviceUrlMap.value("LoginPopupForm")));
    window->closeLoginForm(0);
    EXPECT_EQ(window->getLoginForm(0, nullptr, false), nullptr);
    // Signed in and valid after the check: the click does nothing.
    g_loginInfo.checkDone = true;
    g_loginInfo.isLogin = g_loginInfo.isValid = 1;
    button->click();
    EXPECT_EQ(window->getLoginForm(0, nullptr, false), nullptr);

    // Two hovers: the card loads its page once, then only asks it to re-read the user.
    window->showUserCard();
    auto* card = static_cast<LoginZekForm*>(window->getLoginForm(1, window.get(), false));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isUrlLoaded(g_serviceUrlMap.value("HoveringForm")));
    QSignalSpy messages(card, &LoginZekForm::sigSendMessageToJS);
    window->showUserCard();
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.first(), (QVariantList{"toZekfetchUserinfo", QString()}));
    EXPECT_EQ(card->pos(), window->getTitleBarUserBtnPos() + QPoint(-299, 17));
    EXPECT_EQ(window->getLoginForm(1, window.get(), true), card); // one form per key
}

// Without the account host neither the user button nor a page's sign-in request opens an
// empty window: both say that the service cannot be reached.
TEST_F(StoredAccountTest, WithoutTheAccountHostTheSignInWindowSaysTheServiceCannotBeReached) {
    QSettings().remove(QString(kServiceSettingsGroup) + "/accountHost");
    auto* button = window->findChild<QPushButton*>("userBtn");
    ASSERT_NE(button, nullptr);
    Toast::instance().dialog()->text()->clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(window->getLoginForm(0, nullptr, false), nullptr);
    EXPECT_EQ(Toast::instance().dialog()->text()->text(), "网络连接失败，请检查您的网络！");

    Toast::instance().dialog()->text()->clear();
    ScopedDialogAnswers answers;
    ASSERT_NE(BridgeHost::instance(), nullptr);
    EXPECT_FALSE(BridgeHost::instance()->signInModally());
    EXPECT_TRUE(answers.requests().isEmpty());
    EXPECT_EQ(Toast::instance().dialog()->text()->text(), "网络连接失败，请检查您的网络！");
}

TEST_F(StoredAccountTest, HoveringTheUserButtonShowsTheCardAfterAPauseAndLeavingClosesIt) {
    auto* button = window->findChild<QPushButton*>("userBtn");
    ASSERT_NE(button, nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    QWidget* form = window->getLoginForm(1, window.get(), false);
    EXPECT_TRUE(!form || !form->isVisible()); // not before the pause
    ASSERT_TRUE(testsupport::waitFor([&] {
        QWidget* shown = window->getLoginForm(1, window.get(), false);
        return shown && shown->isVisible();
    }));
    auto* card = static_cast<LoginZekForm*>(window->getLoginForm(1, window.get(), false));
    EXPECT_TRUE(card->isUrlLoaded(g_serviceUrlMap.value("HoveringForm")));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_TRUE(card->isVisible()); // the card stays a moment for the pointer to reach it
    EXPECT_TRUE(testsupport::waitFor([&] { return !card->isVisible(); }));
}

// Offline (the services' addresses unset), a press on the user button, with the pointer
// resting on it as a press needs, shows the failure notice and nothing else: no empty account
// card over the title bar, neither from the press nor from a later rest. Escape closes what
// does show, wherever the keyboard is.
TEST_F(StoredAccountTest, SigningInOfflineShowsOnlyTheFailureAndEscapeClosesWhatShows) {
    QSettings().remove(QString(kServiceSettingsGroup) + "/accountHost");
    QSettings().remove(QString(kServiceSettingsGroup) + "/appService");
    // Active, so the window's own Escape (back to the select tool) is live as for a user.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testsupport::kEventDeadlineMs));
    auto* button = window->findChild<QPushButton*>("userBtn");
    ASSERT_NE(button, nullptr);
    const auto cardShown = [this] {
        QWidget* card = window->getLoginForm(1, window.get(), false);
        return card && card->isVisible();
    };
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    Toast::instance().dialog()->text()->clear();
    QTest::mouseClick(button, Qt::LeftButton);
    ToastDlg* notice = Toast::instance().dialog();
    EXPECT_EQ(notice->text()->text(), "网络连接失败，请检查您的网络！");
    ASSERT_TRUE(notice->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(notice->isVisible());
    // The card would come 700 ms after the pointer came to rest.
    EXPECT_FALSE(QTest::qWaitFor(cardShown, 1500));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    QApplication::sendEvent(button, &enter);
    EXPECT_FALSE(QTest::qWaitFor(cardShown, 1500));
    EXPECT_EQ(window->getLoginForm(0, nullptr, false), nullptr);

    // Online again, a card that shows goes with Escape too.
    settings.set("appService", services.baseUrl());
    window->showUserCard();
    ASSERT_TRUE(cardShown());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(cardShown());
}

} // namespace
