// The drive's sign-in, token renewal, sign-out and the token thread against the stand-in playing
// the OAuth host, the account host and the redirect page; a test clock drives the time rules.
#include "accounts/operatorhwcloud.h"
#include "accounts/workgetaccesstocken.h"
#include "clouddrivefixture.h"
#include "web/showurlform.h"
#include "web/tests/fakeview.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <eventwait.h>
#include <algorithm>
#include <atomic>

namespace {
// Times in UserTokenTemp are text in this form. Expected rows are compared as strings, so a stored
// time has to match it character for character.
constexpr char kFormat[] = "yyyy-MM-dd hh:mm:ss";

// Every message logged while it lives.
struct LogCapture {
    // The list is shared by all captures and emptied here, so a second capture started while one
    // is alive would drop the lines gathered so far.
    LogCapture() {
        lines().clear();
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                             const QString& text) { lines() << text; });
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    // The message handler is a plain function pointer, so its lambda can capture nothing. A static
    // list is how it reaches the lines.
    static QStringList& lines() {
        static QStringList all;
        return all;
    }
    bool mentions(const QString& secret) const {
        for (const QString& line : lines())
            if (line.contains(secret))
                return true;
        return false;
    }
    QtMessageHandler previous;
};

// Copies one emission's arguments as a QVariantList, so a test can compare them with a braced list
// in a single check.
QVariantList args(const QSignalSpy& spy, int i) {
    return spy.at(i);
}
} // namespace

// Shared ground for the sign-in tests: service addresses and client settings pointing at the fake
// server, a token table in the test's own directory, and a clock that moves only when a test
// changes clockNow.
class CloudSignInTest : public CloudDriveTest {
protected:
    void SetUp() override {
        CloudDriveTest::SetUp();
        settings.set(ServiceHost::AppService, fake.baseUrl());
        settings.set("cloudClientId", "cid-7");
        // The plus sign is deliberate: form encoding must turn it into %2B, which the renewal test
        // checks in the request body.
        settings.set("cloudClientSecret", "sec+ret");
        systemDb = dir.path() + "/systemData.db";
        localRoot = dir.path() + "/HWCloud";
        QDir().mkpath(localRoot);
        OperatorHWCloud::setLocalPaths(localRoot, systemDb);
        ASSERT_TRUE(OperatorHWCloud::checkUserTokenTable(systemDb, "UserTokenTemp"));
        clockNow = QDateTime::fromString("2026-06-01 12:00:00", kFormat);
        // The lambda reads clockNow at each call, so assigning clockNow later moves the time
        // without installing the clock again.
        HWCloudState::setClock([this] { return clockNow; });
        OperatorHWCloud::setRenewalWaits(5000, 6000);
    }
    void TearDown() override {
        // The installed clock captures this fixture and has to go before the fixture does;
        // otherwise a later look at the time would use a dead object.
        HWCloudState::setClock(nullptr);
        OperatorHWCloud::setRenewalWaits(5000, 6000);
        CloudDriveTest::TearDown();
    }
    // A failed ASSERT_TRUE in here returns only from this helper. The calling test records the
    // failure but carries on.
    void storeRow(const QString& user, const QString& token, const QString& time) {
        ASSERT_TRUE(DBMana::exec("REPLACE INTO UserTokenTemp VALUES(?,?,?)", {user, token, time},
                                 systemDb));
    }
    // Gives an empty list when the user has no row and two empty strings when the row exists but
    // was blanked, so the tests can tell these two outcomes apart.
    QStringList row(const QString& user) {
        QSqlQuery* q = DBMana::select_MT(
            "SELECT userRefreshToken,dateTime FROM UserTokenTemp WHERE userId=?", {user}, systemDb);
        QStringList out;
        if (q->next())
            out << q->value(0).toString() << q->value(1).toString();
        // Released on both paths, and only after the values have been copied out of the query.
        DBMana::releaseQuery(q);
        return out;
    }
    // The token host answers each refresh with "new-<n>".
    void answerRefreshes() {
        // The number rises before it is put in the reply, so the first refresh gives "new-1". The
        // token a test finds therefore tells which request it came from.
        fake.route("POST", "/oauth2/v3/token", [this](const FakeRequest&) {
            return FakeReply::json(
                QStringLiteral("{\"access_token\":\"new-%1\"}").arg(++refreshes).toUtf8());
        });
    }
    int requestsTo(const QString& path) {
        int n = 0;
        for (const FakeRequest& r : fake.requests())
            n += r.path == path;
        return n;
    }
    // Counts back from the test clock, not the real one: with the clock at 2026-06-01 12:00:00,
    // stamp(3) is "2026-05-29 12:00:00".
    QString stamp(int daysAgo) { return clockNow.addDays(-daysAgo).toString(kFormat); }

    QString systemDb;
    QString localRoot;
    QDateTime clockNow;
    int refreshes = 0;
};

TEST_F(CloudSignInTest, LoginPageOpensTheAuthorizePageOverItsHostAndKeepsTheCallback) {
    FakeViews views;
    QWidget host;
    host.resize(1000, 900);
    // Created without a parent and never deleted here. showLoginPage makes it a child of host,
    // whose destruction deletes it.
    auto* page = new ShowUrlForm(nullptr, false, false, QSize(10, 10), true);
    OperatorHWCloud client;
    client.showLoginPage(page, &host, "cbLogin", false);

    EXPECT_EQ(page->parentWidget(), &host);
    EXPECT_EQ(page->namedValue("callbackName"), "cbLogin");
    // value(0) yields an empty string if nothing was opened, so a missing navigation fails the
    // checks below instead of reading past the list.
    const QUrl url(FakeViews::of(*page)->navigations.value(0));
    EXPECT_EQ(url.path(), "/oauth2/v3/authorize");
    const QUrlQuery query(url);
    // The order of the items counts, as lists are compared. QUrlQuery leaves a plus sign as it is,
    // so the scope holds a literal "+" after openid but a real space between the two drive
    // addresses.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{
                  {"response_type", "code"},
                  {"access_type", "offline"},
                  {"client_id", "cid-7"},
                  {"redirect_uri", fake.baseUrl() + "/vozod/hmsredirect"},
                  {"scope", "openid+" + fake.baseUrl() + "/auth/drive " + fake.baseUrl() +
                                "/auth/drive.appdata"}}));
    // A margin of 100 stays on each side of the 1000 by 900 host: 1000 - 200 = 800 wide and 900 -
    // 200 = 700 high. The QSize given to the constructor has no effect on this.
    EXPECT_EQ(page->geometry(), QRect(100, 100, 800, 700));

    // The tokens are taken only from the redirect page.
    QSignalSpy handOver(page, &ShowUrlForm::responseZekLogInResult);
    // Same host, other path: matching the host alone is not enough for the page's result to be
    // handed over.
    FakeViews::of(*page)->currentUrl = fake.baseUrl() + "/elsewhere";
    page->onInvokeMethod(1, 0, "zekLogInResultFromServer", {true, "{}"});
    EXPECT_EQ(handOver.count(), 0);
    // The query behind the path must not prevent the match, since the redirect arrives with a code
    // attached.
    FakeViews::of(*page)->currentUrl = fake.baseUrl() + "/vozod/hmsredirect?code=1";
    page->onInvokeMethod(1, 0, "zekLogInResultFromServer", {true, "{}"});
    EXPECT_EQ(handOver.count(), 1);

    // Closing the page's frame ends the sign-in as a failure.
    QSignalSpy results(&client, &OperatorHWCloud::loginResult);
    // The spy on loginResult was made after the hand-over above, so it counts only what closing
    // the frame sends. That failure carries an empty callback name, not "cbLogin".
    emit page->clickFrameClosBtn();
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(args(results, 0), (QVariantList{1, false, QString()}));
}

TEST_F(CloudSignInTest, TokenReplyTextsGiveOneOrTwoLoginResults) {
    // The blanks around the id are there to be trimmed: the signed-in case expects "u1".
    fake.route("POST", "/rest.php", FakeReply::json("{\"unionID\":\" u1 \"}"));
    const QString good = "{\"access_token\":\"acc-9\",\"refresh_token\":\"ref-9\"}";
    const struct {
        const char* name;
        QString text;
        bool signsIn;
    } cases[] = {
        {"text around the braces", "ok:" + good + " tail}", true},
        {"closing brace first", "}" + good, false},
        {"no braces", "nothing", false},
        {"empty", "", false},
        {"no access token", "{\"refresh_token\":\"r\"}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Token and requests are cleared for each case, so a token or a request left by the first,
        // successful case cannot affect the later ones.
        HWCloudState::setAccessToken(QString());
        fake.clearRequests();
        OperatorHWCloud client;
        QSignalSpy results(&client, &OperatorHWCloud::loginResult);
        client.responseFromLogIn("u", c.text);
        if (c.signsIn) {
            // One good reply sends a success and then a failure from the closing step. A listener
            // must not take the last result as the outcome.
            ASSERT_EQ(results.count(), 2);
            EXPECT_EQ(args(results, 0), (QVariantList{1, true, QString()}));
            EXPECT_EQ(args(results, 1), (QVariantList{1, false, QString()}));
            EXPECT_EQ(HWCloudState::userId(), "u1");
        } else {
            ASSERT_EQ(results.count(), 1);
            EXPECT_EQ(args(results, 0), (QVariantList{1, false, QString()}));
            // An unusable reply has to be rejected before the account host is asked for the user
            // id.
            EXPECT_TRUE(fake.requests().isEmpty());
        }
    }
}

TEST_F(CloudSignInTest, SignInStoresTheRowAndPathsThenReportsSuccessThenTheClosingFailure) {
    LogCapture log;
    // The apostrophe checks that the id reaches the database as a value and works as a folder
    // name; pasted into SQL text it would end the string early.
    fake.route("POST", "/rest.php", FakeReply::json("{\"unionID\":\"o'brien\"}"));
    FakeViews views;
    QWidget host;
    auto* page = new ShowUrlForm;
    OperatorHWCloud client;
    client.showLoginPage(page, &host, "cbIn", true);
    // The host is never shown, so isVisible() would be false in any case. isVisibleTo() asks
    // whether the page would be visible if the host were.
    ASSERT_TRUE(page->isVisibleTo(&host));
    QSignalSpy results(&client, &OperatorHWCloud::loginResult);
    FakeViews::of(*page)->currentUrl = fake.baseUrl() + "/vozod/hmsredirect";
    // Runs the whole chain before it returns: user id request, stored row, folders and both
    // results. That is why the checks below need no waiting.
    page->onInvokeMethod(1, 0, "zekLogInResultFromServer",
                         {true, "{\"access_token\":\"acc 1\",\"refresh_token\":\"ref-1\"}"});

    ASSERT_EQ(results.count(), 2);
    EXPECT_EQ(args(results, 0), (QVariantList{1, true, QString("cbIn")}));
    EXPECT_EQ(args(results, 1), (QVariantList{1, false, QString()}));
    EXPECT_FALSE(page->isVisibleTo(&host));
    EXPECT_EQ(row("o'brien"), (QStringList{"ref-1", clockNow.toString(kFormat)}));

    // The id lookup comes last. It carries the token in the form body, with the space as %20, and
    // sends no Authorization header.
    const FakeRequest userId = fake.requests().last();
    EXPECT_EQ(userId.query, "nsp_svc=GOpen.User.getInfo");
    EXPECT_EQ(userId.body, "access_token=acc%201");
    EXPECT_EQ(userId.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(userId.header("Authorization").isEmpty());

    // The user's own folders, owner-only.
    const QFileInfo files(localRoot + "/o'brien/files");
    EXPECT_TRUE(files.isDir());
    EXPECT_EQ(HWCloudState::localFilesRoot(), files.filePath());
    EXPECT_EQ(QFileInfo(localRoot + "/o'brien").permissions() & 0077, 0);
    // The token is looked for in plain and in encoded form, since logging the request body would
    // show only the encoded one.
    EXPECT_FALSE(log.mentions("acc 1") || log.mentions("acc%201") || log.mentions("ref-1"));
}

TEST_F(CloudSignInTest, UserIdFailuresEndTheSignInUnstored) {
    for (const FakeReply& reply :
         {FakeReply::json("{\"other\":1}"), FakeReply::text("broken", 500)}) {
        fake.route("POST", "/rest.php", reply);
        HWCloudState::setUserId(QString());
        OperatorHWCloud client;
        QSignalSpy results(&client, &OperatorHWCloud::loginResult);
        client.responseFromLogInWithJson(true, "{\"access_token\":\"a\",\"refresh_token\":\"r\"}");
        // Whatever the number of results, none may be a success.
        for (int i = 0; i < results.count(); ++i)
            EXPECT_EQ(args(results, i), (QVariantList{1, false, QString()}));
        // A reply without "unionID" says so itself; a failed request only through the closing one.
        EXPECT_EQ(results.count(), reply.status == 500 ? 1 : 2);
        // The access token stays set although the sign-in failed. Only the user id and the stored
        // row are missing, so holding a token does not prove a completed sign-in.
        EXPECT_EQ(HWCloudState::accessToken(), "a");
        EXPECT_TRUE(HWCloudState::userId().isEmpty());
    }
    QSqlQuery* q = DBMana::select_MT("SELECT count(*) FROM UserTokenTemp", systemDb);
    // count(*) returns one row even for an empty table, so a false next() here would mean that the
    // query itself failed.
    EXPECT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toInt(), 0);
    DBMana::releaseQuery(q);
}

TEST_F(CloudSignInTest, RenewalReusesTheTokenFor59SecondsAndRenewsAt60) {
    LogCapture log;
    answerRefreshes();
    HWCloudState::setUserId("u1");
    storeRow("u1", "ref/1", stamp(0));

    OperatorHWCloud::getAndRefreshAccessToken(); // the first call always renews
    EXPECT_EQ(HWCloudState::accessToken(), "new-1");
    const FakeRequest refresh = fake.requests().last();
    // The slash and the plus sign show that the values are percent-encoded: "ref/1" becomes
    // ref%2F1 and "sec+ret" becomes sec%2Bret.
    EXPECT_EQ(refresh.body, "grant_type=refresh_token&client_id=cid-7&client_secret=sec%2Bret"
                            "&refresh_token=ref%2F1");
    EXPECT_EQ(refresh.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(refresh.header("Authorization").isEmpty());

    const QDateTime start = clockNow;
    clockNow = start.addSecs(59);
    OperatorHWCloud::getAndRefreshAccessToken();
    EXPECT_EQ(HWCloudState::accessToken(), "new-1");
    // Counted from the renewal, not from the reuse at 59 seconds. If a reuse restarted the window,
    // this call would come only 1 second into it and would keep "new-1".
    clockNow = start.addSecs(60);
    OperatorHWCloud::getAndRefreshAccessToken();
    EXPECT_EQ(HWCloudState::accessToken(), "new-2");
    EXPECT_EQ(requestsTo("/oauth2/v3/token"), 2);
    EXPECT_FALSE(log.mentions("new-1") || log.mentions("ref/1") || log.mentions("sec+ret"));
}

TEST_F(CloudSignInTest, RefreshTokensOlderThan179DaysAreBlankedAndForgotten) {
    answerRefreshes();
    // The two sides of the limit: a row 179 days old still renews, one 180 days old does not.
    for (int days : {179, 180}) {
        SCOPED_TRACE(days);
        // Drops what the previous pass left behind; the paths, the user and the root folder id are
        // then set again for this pass.
        HWCloudState::reset();
        OperatorHWCloud::setLocalPaths(localRoot, systemDb);
        HWCloudState::setUserId("u1");
        HWCloudState::setRootFolderId("root");
        storeRow("u1", "ref-1", stamp(days));
        OperatorHWCloud::getAndRefreshAccessToken();
        if (days == 179) {
            EXPECT_TRUE(OperatorHWCloud::hasAccessToken());
            // The row keeps its old time after a successful renewal, so the age limit runs from
            // the stored time and renewing does not extend it.
            EXPECT_EQ(row("u1"), (QStringList{"ref-1", stamp(days)}));
        } else {
            EXPECT_FALSE(OperatorHWCloud::hasAccessToken());
            // The row is blanked, not deleted: both columns are empty but the user's entry
            // remains.
            EXPECT_EQ(row("u1"), (QStringList{"", ""}));
            EXPECT_TRUE(HWCloudState::userId().isEmpty());
            EXPECT_TRUE(HWCloudState::rootFolderId().isEmpty());
            EXPECT_TRUE(HWCloudState::localFilesRoot().isEmpty());
        }
    }
    // One request for both passes, so the outdated token was never sent.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(CloudSignInTest, WithoutAKnownUserTheLatestStoredRowSignsInAndTheRootIdIsForgotten) {
    answerRefreshes();
    storeRow("older", "ref-a", stamp(3));
    storeRow("latest", "ref-b", stamp(1));
    // The newest row of the three, but without a token. It must be passed over, which leaves
    // "latest", 1 day old, ahead of "older" with 3 days.
    storeRow("blank", "", stamp(0));
    HWCloudState::setRootFolderId("old-root");
    HWCloudState::setAppFolderId("app");
    OperatorHWCloud::getAndRefreshAccessToken();
    EXPECT_EQ(HWCloudState::userId(), "latest");
    EXPECT_TRUE(fake.requests().last().body.endsWith("refresh_token=ref-b"));
    // The root folder id belongs to the account used before and must not serve the new user; the
    // app folder id is left alone.
    EXPECT_TRUE(HWCloudState::rootFolderId().isEmpty());
    EXPECT_EQ(HWCloudState::appFolderId(), "app");
    EXPECT_EQ(HWCloudState::userReadInfoDbPath(), localRoot + "/latest/userReadInfo.db");
}

TEST_F(CloudSignInTest, AStalledRenewalKeepsTheOldTokenReadableAndRefusesANestedOne) {
    OperatorHWCloud::setRenewalWaits(300, 600);
    HWCloudState::setUserId("u1");
    storeRow("u1", "ref-1", stamp(0));
    HWCloudState::setAccessToken("old");
    QString seenDuringRenewal;
    // Called while the renewal waits in its event loop. It notes the token visible at that moment,
    // then tries a second renewal, which must return without a request, or the count below would
    // be 2.
    fake.route("POST", "/oauth2/v3/token", [&](const FakeRequest&) {
        seenDuringRenewal = HWCloudState::accessToken();
        OperatorHWCloud::getAndRefreshAccessToken(); // re-entered from the nested loop
        return FakeReply::stall();
    });
    OperatorHWCloud::getAndRefreshAccessToken();
    EXPECT_EQ(seenDuringRenewal, "old");
    EXPECT_EQ(requestsTo("/oauth2/v3/token"), 1);
    // The old token is readable only until the renewal ends. Once the wait has run out without an
    // answer, it is dropped.
    EXPECT_FALSE(OperatorHWCloud::hasAccessToken());
}

TEST_F(CloudSignInTest, RevokeForgetsTheSignInOnlyWhenEverythingWorked) {
    HWCloudState::setUserId("u1");
    HWCloudState::setRootFolderId("root");
    storeRow("u1", "ref-1", stamp(0));
    // The order matters: user id and row are stored once, before the loop, and the first two cases
    // leave them in place. Success forgets them, so it has to come last.
    const struct {
        const char* name;
        FakeReply reply;
        bool breakTable;
        QVariantList disabled; // disableTockenResult; logOutResult follows only when it passed
        // Tells whether logOutResult is sent, not whether signing out worked: with the row not
        // blanked it is sent, but carries {0, false, "cb"}.
        bool loggedOut;
    } cases[] = {
        {"request fails", FakeReply::text("no", 500), false, {0, false, "cb"}, false},
        {"row cannot be blanked", FakeReply::json("{}"), true, {0, false, "cb"}, true},
        {"success", FakeReply::json("{}"), false, {1, true, "cb"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.route("POST", "/oauth2/v3/revoke", c.reply);
        HWCloudState::setAccessToken("tok-1");
        // Renaming the table makes the blanking fail while its rows survive. The name is put back
        // right after logOut, before row() reads the table again.
        if (c.breakTable)
            ASSERT_TRUE(DBMana::exec("ALTER TABLE UserTokenTemp RENAME TO kept", systemDb));
        OperatorHWCloud client;
        QSignalSpy disabled(&client, &OperatorHWCloud::disableTockenResult);
        QSignalSpy loggedOut(&client, &OperatorHWCloud::logOutResult);
        fake.clearRequests();
        client.logOut("cb");
        if (c.breakTable)
            ASSERT_TRUE(DBMana::exec("ALTER TABLE kept RENAME TO UserTokenTemp", systemDb));
        ASSERT_EQ(fake.requests().size(), 1);
        EXPECT_EQ(fake.requests().first().body, "token=tok-1");
        EXPECT_EQ(fake.requests().first().header("Authorization"), "Bearer tok-1");
        ASSERT_EQ(disabled.count(), 1);
        EXPECT_EQ(args(disabled, 0), c.disabled);
        EXPECT_EQ(loggedOut.count(), c.loggedOut ? 1 : 0);
        if (c.loggedOut)
            EXPECT_EQ(args(loggedOut, 0), c.disabled);
        const bool forgotten = c.disabled.first().toInt() == 1;
        EXPECT_EQ(OperatorHWCloud::hasAccessToken(), !forgotten);
        EXPECT_EQ(HWCloudState::userId().isEmpty(), forgotten);
        const QStringList expected = forgotten ? QStringList{"", ""} : QStringList{"ref-1", stamp(0)};
        EXPECT_EQ(row("u1"), expected);
    }
    // Checked only after the loop, because the successful last case is the one that clears it.
    EXPECT_TRUE(HWCloudState::rootFolderId().isEmpty());
}

// Adds the token thread and spies on its two signals. Each test sets its clock, replies and stored
// row first and then calls start(), since the thread's first check uses them at once.
class TokenThreadTest : public CloudSignInTest {
protected:
    void SetUp() override {
        CloudSignInTest::SetUp();
        HWCloudState::setAccessToken(QString());
    }
    void start() {
        thread = std::make_unique<WorkGetAccessTocken>();
        thread->setTickInterval(30);
        // Both spies are attached before the thread runs; attached later, they could miss the
        // first report.
        init = std::make_unique<QSignalSpy>(thread.get(),
                                            &WorkGetAccessTocken::onCheckLoginFinishedForInit);
        change = std::make_unique<QSignalSpy>(thread.get(),
                                              &WorkGetAccessTocken::onLoginStateChange);
        thread->start();
        ASSERT_TRUE(testsupport::waitFor([this] { return init->count() == 1; }));
    }
    // Declared before the spies and therefore destroyed after them, so they never outlive the
    // thread object they watch.
    std::unique_ptr<WorkGetAccessTocken> thread;
    std::unique_ptr<QSignalSpy> init;
    std::unique_ptr<QSignalSpy> change;
};

TEST_F(TokenThreadTest, FirstCheckReportsOnceAndChangesOnlyWhenTheStateDoes) {
    answerRefreshes();
    const struct {
        const char* name;
        int storedDaysAgo; // -1: no row
        bool signedIn;
    } cases[] = {{"no stored token", -1, false}, {"valid token", 2, true}, {"expired", 200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWCloudState::reset();
        OperatorHWCloud::setLocalPaths(localRoot, systemDb);
        ASSERT_TRUE(DBMana::exec("DELETE FROM UserTokenTemp", systemDb));
        if (c.storedDaysAgo >= 0)
            storeRow("u1", "ref-1", stamp(c.storedDaysAgo));
        start();
        // The change is sent just after the first check's report; then several ticks, all
        // within the reuse window, change nothing.
        if (c.signedIn)
            ASSERT_TRUE(testsupport::waitForSignals(*change));
        // About six ticks of 30 ms fit in here. The test clock stands still, so none of them
        // reaches the 60 seconds that would cause a renewal.
        QTest::qWait(200);
        EXPECT_EQ(init->at(0), QVariantList{c.signedIn});
        ASSERT_EQ(change->count(), c.signedIn ? 1 : 0);
        if (c.signedIn)
            EXPECT_EQ(change->at(0), QVariantList{true});
        // Holds for all three cases: the startup check counts as finished even when it finds
        // nobody signed in.
        EXPECT_TRUE(HWCloudState::startupCheckFinished());
        thread.reset(); // destroyed while running: quits and joins
    }
}

TEST_F(TokenThreadTest, ARenewalFailingWhileSignedInReportsSignedOutOnce) {
    // Every look at the clock is a minute later, so every tick renews. The looks also tell
    // which thread renews: never this one, the window's.
    QThread* const windowThread = QThread::currentThread();
    // Counters are atomic because the token thread raises them through the clock while this thread
    // reads them.
    std::atomic<int> minutes{0};
    std::atomic<int> looksOnWindowThread{0};
    HWCloudState::setClock([&, this] {
        if (QThread::currentThread() == windowThread)
            ++looksOnWindowThread;
        // The first look gives clockNow, the second 61 seconds later, the third 122. Each step
        // exceeds the 60-second reuse window.
        return clockNow.addSecs(61 * minutes++);
    });
    // Each answer is held back a while; meanwhile a zero-timer here notes how deep this
    // thread's event loops are, which a renewal waiting here would deepen.
    std::atomic<int> served{0};
    fake.route("POST", "/oauth2/v3/token", [&served](const FakeRequest&) {
        FakeReply reply = ++served == 1 ? FakeReply::json("{\"access_token\":\"t1\"}")
                                        : FakeReply::text("gone", 401);
        reply.delayMs = 60;
        return reply;
    });
    const int topLevel = windowThread->loopLevel();
    int deepest = topLevel;
    int probes = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++probes;
        deepest = std::max(deepest, windowThread->loopLevel());
    });
    probe.start(0);
    storeRow("u1", "ref-1", stamp(0));
    start();
    // Five requests mean one success and at least four refusals, enough to show that repeated
    // failures do not repeat the signed-out report.
    ASSERT_TRUE(testsupport::waitFor([&] { return served >= 5; }));
    // Joins the thread first, so no further change can arrive while the counts are checked.
    thread.reset();
    probe.stop();
    ASSERT_EQ(change->count(), 2);
    EXPECT_EQ(change->at(0), QVariantList{true});
    EXPECT_EQ(change->at(1), QVariantList{false});
    // Without this, a clock nobody looked at would also give zero looks on the window's thread.
    // The probe count below guards the loop depth check in the same way.
    EXPECT_GT(minutes.load(), 0);
    EXPECT_EQ(looksOnWindowThread.load(), 0);
    EXPECT_GT(probes, 0);
    EXPECT_EQ(deepest, topLevel);
}

TEST_F(TokenThreadTest, AStopEndsARenewalsWaitAndReportsNothingOfIt) {
    // Waits far beyond the test's deadline: only the stop can end the stalled renewal.
    OperatorHWCloud::setRenewalWaits(3 * testsupport::kEventDeadlineMs,
                                     3 * testsupport::kEventDeadlineMs);
    std::atomic<int> minutes{0};
    HWCloudState::setClock([this, &minutes] { return clockNow.addSecs(61 * minutes++); });
    std::atomic<int> served{0};
    fake.route("POST", "/oauth2/v3/token", [&served](const FakeRequest&) {
        return ++served == 1 ? FakeReply::json("{\"access_token\":\"t1\"}") : FakeReply::stall();
    });
    storeRow("u1", "ref-1", stamp(0));
    start();
    ASSERT_TRUE(testsupport::waitFor([&] { return served >= 2; })); // a tick's renewal waits
    thread->stop();
    EXPECT_TRUE(testsupport::waitFor([this] { return thread->isFinished(); }));
    // Delivers anything still queued for this thread, so a signed-out report sent during the stop
    // would be counted below.
    QCoreApplication::processEvents();
    // Only the sign-in from the first renewal is reported. A renewal cut short by stop() is not a
    // failure and must not look like a sign-out.
    ASSERT_EQ(change->count(), 1);
    EXPECT_EQ(change->at(0), QVariantList{true});
}
