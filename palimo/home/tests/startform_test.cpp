// The start page in the running main window: quick entries seeded and kept, the short recent
// list in its sign-in cases, the search history through the restricted statements, and the
// page's open requests and their outcome answers.
#include "homefixture.h"

#include "accounts/hwcloudstate.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/services/searchsites.h"
#include "home/startform.h"
#include "home/recentform.h"
#include "accounts/loginzekform.h"
#include "dialoganswers.h"
#include "eventwait.h"
#include "foundation/process/appenvironment.h"

#include <QLabel>

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

using namespace hometest;

namespace {

// The fixture plays the page's side of the bridge: it emits the page view's signals as if a script
// had called, and a Replies recorder collects what the program sends back, in order and by name.
// Rows go straight into the window's own database and are read straight out of it, so a test can
// compare what the page is told with what is stored. Replies are read right after a call, except
// for the refusal of a missing document, which has to be waited for. The main window's connections
// are live throughout, so a request can have effects outside the StartForm.
class StartFormTest : public HomeWindow {
protected:
    void SetUp() override {
        HomeWindow::SetUp();
        start = qobject_cast<StartForm*>(home->page("start_form"));
        ASSERT_NE(start, nullptr);
        db = window->publicDatabase()->sqliteHelp();
    }
    // The token and user id are set through static calls and outlive the window. Left in place,
    // they would change which rows the next test's recent list shows.
    void TearDown() override {
        HWCloudState::reset();
        HomeWindow::TearDown();
    }
    // Where a method answers, the last entry of args is the name its reply comes back under. The
    // leading 1 and 0 are the same for every call made here.
    void call(const QString& method, const QVariantList& args) {
        emit start->pageView()->transmitInvokeMethod(1, 0, method, args);
    }
    // The first column of the first row. An invalid QVariant stands for a failed query as well as
    // for no row; toInt() turns it into 0 and toString() into an empty string.
    QVariant scalar(const QString& sql) {
        std::unique_ptr<QSqlQuery> q(db->getQuery(sql));
        return q && q->next() ? q->value(0) : QVariant();
    }
    // timest is in seconds. kind 1 marks a cloud document and 0 a local one, and a default
    // QVariant as user stores NULL. The ASSERT needs a void function and leaves only this helper,
    // not the test that called it.
    void addRecent(const QString& id, const QString& path, qint64 timest, int kind, int shown,
                   const QVariant& user, const QString& position = QString()) {
        ASSERT_TRUE(db->exec("INSERT INTO recent_files (id, pathname, timest, filekind, isShow, "
                             "user_id, lastReadPosInfo) VALUES (?, ?, ?, ?, ?, ?, ?)",
                             {id, path, timest, kind, shown, user, position}));
    }
    // Both pointers are borrowed from the window, looked up anew in each SetUp and not deleted
    // here.
    StartForm* start = nullptr;
    SqliteHelp* db = nullptr;
};

TEST_F(StartFormTest, QuickEntriesAreSeededOnceByPositionAndRepaired) {
    // Emptied first, so that the rows counted below come from the form built next and not from the
    // one the window already holds.
    db->exec("DELETE FROM quick_entries");
    auto fresh = std::make_unique<StartForm>();
    const QVector<SearchSite> sites = searchSites();
    EXPECT_EQ(scalar("SELECT count(*) FROM quick_entries").toInt(), 18);
    // One distinct timest over 18 rows means that the whole batch is stamped with a single time.
    EXPECT_EQ(scalar("SELECT count(DISTINCT timest) FROM quick_entries").toInt(), 1);
    for (int i = 0; i < 18; ++i) {
        // The id encodes the position in searchSites(): i = 5 gives QE005, which must carry the
        // name and preselection of sites[5].
        std::unique_ptr<QSqlQuery> q(db->getQuery(
            "SELECT name, isCheck FROM quick_entries WHERE id = ?", {QString::asprintf("QE%03d", i)}));
        ASSERT_TRUE(q && q->next()) << i;
        EXPECT_EQ(q->value(0).toString(), sites[i].name);
        EXPECT_EQ(q->value(1).toInt(), sites[i].selected);
    }

    // The user's choices survive a rebuilt start page; nothing is added, also where the table
    // was declared without a unique name.
    db->exec("UPDATE quick_entries SET isCheck = 1 WHERE id = 'QE005'");
    // Rows are repaired by name: the wrong address must go back to the one in the site list, while
    // the isCheck changed just above stays as the user left it.
    db->exec("UPDATE quick_entries SET url = 'http://old' WHERE name = 'Open J-Gate'");
    QSettings().setValue("Services/aiAssistantUrl", "https://ai.example/");
    QSettings().setValue("Services/aiAssistantFormerName", "旧助手");
    // This row has an id outside the QE series, so only its former name can connect it with the
    // assistant. It must keep its id and take over the configured address.
    db->exec("INSERT INTO quick_entries VALUES ('X1', '旧助手', 'http://former', 1, 5)");
    fresh = std::make_unique<StartForm>();
    // The 18 seeded rows plus X1; a second seeding would push the count higher.
    EXPECT_EQ(scalar("SELECT count(*) FROM quick_entries").toInt(), 19);
    EXPECT_EQ(scalar("SELECT isCheck FROM quick_entries WHERE id = 'QE005'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT url FROM quick_entries WHERE name = 'Open J-Gate'").toString(),
              sites[7].url);
    EXPECT_EQ(scalar("SELECT url FROM quick_entries WHERE id = 'X1'").toString(),
              "https://ai.example/");

    // start was built before the table was emptied, yet it must report X1 too, so the list has to
    // come from the table as it is now.
    Replies replies(start->pageView());
    call("getEncapQuickEntries", {"entries"});
    ASSERT_EQ(replies.count(), 1);
    const QJsonObject list = replies.json(0).object();
    EXPECT_EQ(list["count"].toInt(), 19);
    EXPECT_TRUE(list["result"].toBool());
    // QJsonObject keeps its keys sorted, so the expected names are in alphabetical order, not in
    // column order.
    EXPECT_EQ(list["entryList"].toArray()[0].toObject().keys(),
              QStringList({"id", "isCheck", "name", "timest", "url"}));

    // Empty lists run nothing; an id with an apostrophe is only an id.
    call("zekUpdateQuickEntryOnStart", {QVariantList(), QVariantList(), "upd"});
    // Pasted into the statement as text, the first id would make the condition true for every row
    // and QE006, which is in neither list, would come out checked. Bound as a value, it matches no
    // row.
    call("zekUpdateQuickEntryOnStart", {QVariantList{"QE000' OR '1'='1"}, QVariantList{"QE001"}, "upd"});
    // Index 2 because the list request and the update with empty lists each took one reply before:
    // an update with nothing to do is answered too.
    EXPECT_EQ(replies.name(2), "upd");
    EXPECT_EQ(replies.text(2), "{\"result\":true}");
    EXPECT_EQ(scalar("SELECT isCheck FROM quick_entries WHERE id = 'QE001'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT isCheck FROM quick_entries WHERE id = 'QE006'").toInt(), 0);
}

// Without a configured name the maker's own entries reach the page under the names the start
// page is known by.
TEST_F(StartFormTest, MakersQuickEntriesCarryTheirOwnNames) {
    db->exec("DELETE FROM quick_entries");
    auto fresh = std::make_unique<StartForm>();
    Replies replies(fresh->pageView());
    // call() speaks through start's view; this request has to come from the new form's own view,
    // where the recorder listens.
    emit fresh->pageView()->transmitInvokeMethod(1, 0, "getEncapQuickEntries", {"entries"});
    ASSERT_EQ(replies.count(), 1);
    QMap<QString, QString> names;
    // Gathered by id, so the check does not depend on the order of the list. A missing id would
    // give an empty name and fail the comparison.
    for (const QJsonValue& entry : replies.json(0).object()["entryList"].toArray())
        names.insert(entry["id"].toString(), entry["name"].toString());
    const struct {
        const char* id;
        const char* name;
    } expected[] = {{"QE000", "中国Mirelo"},
                    {"QE015", "个人查重"},
                    {"QE016", "AIGC检测"},
                    {"QE017", "Mirelo AI"}};
    for (const auto& row : expected)
        EXPECT_EQ(names.value(row.id).toStdString(), row.name) << row.id;
}

TEST_F(StartFormTest, RecentListFollowsTheCloudSignIn) {
    // The times are not in insertion order, so the expected order can only come from timest,
    // newest first: c2 5000, hidden 4000, l2 3000, c1 2000, l1 1000.
    addRecent("l1", "/docs/one.pdf", 1000, 0, 1, "local_user");
    addRecent("l2", "/docs/two.epub", 3000, 0, 1, QVariant());
    addRecent("hidden", "/docs/hidden.pdf", 4000, 0, 0, "local_user");
    addRecent("c1", "/cloud/mine.pdf", 2000, 1, 1, "me");
    addRecent("c2", "/cloud/theirs.pdf", 5000, 1, 1, "other");
    Replies replies(start->pageView());
    // Takes the last reply as the answer, which needs the request to be answered before the emit
    // returns. It also checks that the reported count is the length of the list.
    auto idsFor = [&](int num) {
        call("getRecentFilesByNum", {num, "recent"});
        const QJsonObject answer = replies.json(replies.count() - 1).object();
        QStringList ids;
        for (const QJsonValue& entry : answer["recentList"].toArray())
            ids << entry.toObject()["id"].toString();
        EXPECT_EQ(answer["count"].toInt(), ids.size());
        return ids;
    };
    // Signed out, both cloud rows are left out and so is the row with isShow 0. l2 shows that a
    // row without a user counts as local.
    EXPECT_EQ(idsFor(10), QStringList({"l2", "l1"}));
    EXPECT_EQ(idsFor(1), QStringList({"l2"}));
    EXPECT_EQ(idsFor(0), QStringList());
    // SQLite reads a negative LIMIT as no limit at all, so a negative number passed straight
    // through would return the whole list instead of nothing.
    EXPECT_EQ(idsFor(-3), QStringList());

    // A token without a user id already counts as signed in, and with no id to compare, cloud rows
    // of every user are listed, c2 included.
    HWCloudState::setAccessToken("token");
    EXPECT_EQ(idsFor(10), QStringList({"c2", "l2", "c1", "l1"}));
    // Once the id is known, c2 drops out because it belongs to "other"; the local rows are not
    // affected.
    HWCloudState::setUserId("me");
    EXPECT_EQ(idsFor(10), QStringList({"l2", "c1", "l1"}));

    // Entry 1 of the last answer is c1: /cloud/mine.pdf is split into the name "mine" and the
    // upper-case type "PDF".
    const QJsonObject first = replies.json(replies.count() - 1).object()["recentList"].toArray()[1].toObject();
    EXPECT_EQ(first["fileName"].toString(), "mine");
    EXPECT_EQ(first["type"].toString(), "PDF");
    EXPECT_TRUE(first["isCloud"].toBool());
    EXPECT_EQ(first["date"].toString(),
              QDateTime::fromSecsSinceEpoch(2000).toString("yyyy-MM-dd hh:mm:ss"));
}

TEST_F(StartFormTest, SearchHistoryGoesThroughTheRestrictedStatements) {
    Replies replies(start->pageView());
    const QString word = "Wittgenstein's";
    // Newer than any search an earlier test of this program stored (they carry the clock's time).
    const qint64 newest = 4102444800000;
    // The word travels in two forms: raw in values, but as an SQL literal with its apostrophe
    // doubled in cond.
    const QJsonObject remember{{"type", "insertOrUpdate"},
                               {"tables", QJsonArray{"searchHistory"}},
                               {"fields", QJsonArray{"itemInfo", "type", "timestamp"}},
                               {"values", QJsonArray{word, 1, newest}},
                               {"cond", "itemInfo='Wittgenstein''s' AND type=1"}};
    call("executeSqlToJs", {QString::fromUtf8(QJsonDocument(remember).toJson()), "saved"});
    EXPECT_EQ(replies.json(0).object()["status"].toInt(), 200);
    // The order and the limit ride along in cond, so the restricted statements must let them
    // through. The newest search comes first, which is why entry 0 is the word just saved.
    const QJsonObject show{{"type", "select"},
                           {"tables", QJsonArray{"searchHistory"}},
                           {"fields", QJsonArray{"id", "itemInfo", "type"}},
                           {"cond", "type=1 ORDER BY timestamp DESC LIMIT 12"}};
    call("executeSqlToJs", {QString::fromUtf8(QJsonDocument(show).toJson()), "words"});
    EXPECT_EQ(replies.name(1), "words");
    EXPECT_EQ(replies.json(1).object()["sets"].toArray()[0].toObject()["itemInfo"].toString(), word);

    // Another table of public.db is out of the page's reach.
    const QJsonObject other{{"type", "select"},
                            {"tables", QJsonArray{"user"}},
                            {"fields", QJsonArray{"token"}},
                            {"cond", ""}};
    call("executeSqlToJs", {QString::fromUtf8(QJsonDocument(other).toJson()), "stolen"});
    EXPECT_EQ(replies.json(2).object()["status"].toInt(), 300);
    // The refusal must leave the key out altogether, not send an empty list.
    EXPECT_FALSE(replies.json(2).object().contains("sets"));
    // Text that is not valid JSON is still answered, with an empty object, so the page's callback
    // does not wait in vain.
    call("executeSqlToJs", {"{", "broken"});
    EXPECT_EQ(replies.text(3).trimmed(), "{\n}");
}

TEST_F(StartFormTest, OpenRequestsLeaveAsSignalsAndOutcomesComeBack) {
    addRecent("r1", "/docs/one.pdf", 1000, 0, 1, "local_user", "{\"page\":4}");
    ScopedDialogAnswers answers; // the main window's refusals of the missing documents
    QSignalSpy opens(start, &StartForm::openFile);
    QSignalSpy splits(start, &StartForm::requestSplitDocument);
    call("zekOpenFileOnStart", {"r1", "opened"});
    // An id without a row emits nothing, which is why the second recorded open below is the direct
    // one for /x/y.pdf.
    call("zekOpenFileOnStart", {"nothing", "opened"});
    emit start->pageView()->requestZekOpenLocalFile("/x/y.pdf", "cb2");
    call("zekSplitDocument", {"m"});
    call("noSuchMethod", {"m"});
    ASSERT_EQ(opens.count(), 2);
    // The stored path and reading position are looked up by the id; the direct open has no row
    // behind it and passes an empty position.
    EXPECT_EQ(opens.at(0), (QVariantList{"/docs/one.pdf", "{\"page\":4}", "opened"}));
    EXPECT_EQ(opens.at(1), (QVariantList{"/x/y.pdf", "", "cb2"}));
    EXPECT_EQ(splits.count(), 1);

    // Recording starts only here, so the four replies counted below belong to the four calls that
    // follow.
    Replies replies(start->pageView());
    emit start->openFileResult(false, -1, "opened");
    emit start->zekOpenFileInHWCloudResult(true, 0, "cloud");
    start->ZekOpenFileShowLoad(true);
    start->onSigLoginStateChange(false);
    ASSERT_EQ(replies.count(), 4);
    // errorNo is sent only with a failure; the successful outcome was given a 0 and still reports
    // nothing but its result.
    EXPECT_EQ(replies.json(0).object(), (QJsonObject{{"result", false}, {"errorNo", -1}}));
    EXPECT_EQ(replies.text(1), "{\"result\":true}");
    EXPECT_EQ(replies.name(2), "toZekOpenfileshowload");
    EXPECT_EQ(replies.text(2), "true");
    EXPECT_EQ(replies.name(3), "updateRecentList");
}

TEST_F(StartFormTest, LoadingAnimationStandsInWhileThePageLoads) {
    FakeView* view = FakeViews::of(*start->pageView());
    ASSERT_NE(view, nullptr);
    // Only the beginning is compared, so the address may carry something after the start page's
    // own URL.
    EXPECT_TRUE(view->navigations.last().startsWith(AppEnvironment::instance().startPageUrl()));
    emit start->pageView()->sigLoadStart();
    // isHidden() gives the widget's own state, whereas isVisible() would also depend on whether
    // its parents are shown.
    EXPECT_TRUE(start->pageView()->isHidden());
    EXPECT_FALSE(start->loadingLabel()->isHidden());
    emit start->pageView()->sigLoadEnd();
    EXPECT_FALSE(start->pageView()->isHidden());
    EXPECT_TRUE(start->loadingLabel()->isHidden());
}

} // namespace

namespace {

TEST_F(StartFormTest, TheHomeTabRoutesOpensAndSignInToTheMainWindow) {
    addRecent("gone", "/nowhere/gone.pdf", 1000, 0, 1, "local_user");
    ScopedDialogAnswers answers;
    Replies replies(start->pageView());
    call("zekOpenFileOnStart", {"gone", "opened"});
    // The main window refused the missing document with its message (once the path was looked
    // at off its thread); the page hears why.
    QJsonObject answer;
    // The reply is searched by name because other messages may reach the page meanwhile, and the
    // wait ends as soon as a non-empty answer is found.
    EXPECT_TRUE(testsupport::waitFor([&] {
        for (int i = 0; i < replies.count(); ++i)
            if (replies.name(i) == "opened")
                answer = replies.json(i).object();
        return !answer.isEmpty();
    }));
    EXPECT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answer, (QJsonObject{{"result", false}, {"errorNo", -1}}));

    // A change on the recent page reaches the start page's list.
    auto* recent = qobject_cast<RecentForm*>(home->page("recent_form"));
    ASSERT_NE(recent, nullptr);
    // The request is raised on the recent page but the reply is looked for on the start page, so
    // it has to pass from one form to the other.
    emit recent->pageView()->requestRemoveRecentFile("/nowhere/gone.pdf", "rm");
    EXPECT_EQ(replies.name(replies.count() - 1), "updateRecentList");

    // The maker's account signing in or out refreshes the start page.
    auto* login = qobject_cast<LoginZekForm*>(window->getLoginForm(0, nullptr, true));
    ASSERT_NE(login, nullptr);
    // Emitting the signal stands in for a real sign-in; only the connection from the login form to
    // the start page is under test.
    emit login->loginZekSucceed();
    EXPECT_EQ(replies.name(replies.count() - 1), "toZekloginStateChanged");
    window->closeLoginForm(0);
}

} // namespace
