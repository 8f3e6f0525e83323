// Page statements against a small searchHistory table: the page's own requests run, everything
// that is not a plain comparison of a column with a literal is refused before anything runs.
#include "foundation/data/pagesql.h"
#include "foundation/data/sqlitehelp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// GoogleTest builds a new fixture for each test, so the changes one test makes never reach the
// next. The folder is declared before the helper and is therefore destroyed after it, once the
// helper has let go of the file.
class PageSqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_db.openConnection(m_dir.filePath("page.db"), "pagesql-test"));
        ASSERT_TRUE(m_db.exec("CREATE TABLE searchHistory (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                              "itemInfo TEXT, type INTEGER, timestamp INTEGER, "
                              "UNIQUE(itemInfo, type))"));
        // This table is real but absent from the list handed to runPageSql, so its single row
        // shows whether a refused request reached it.
        ASSERT_TRUE(m_db.exec("CREATE TABLE secrets (id INTEGER, token TEXT)"));
        ASSERT_TRUE(m_db.exec("INSERT INTO secrets VALUES (1, 'x')"));
        // A new table numbers its rows from 1: word1 and word2 get type 1 with timestamps 101 and
        // 102, word3 gets type 2 with 103. The expected counts and orders below rest on these
        // values.
        for (int i = 1; i <= 3; ++i)
            m_db.exec("INSERT INTO searchHistory (itemInfo, type, timestamp) VALUES (?, ?, ?)",
                      {QString("word%1").arg(i), i == 3 ? 2 : 1, 100 + i});
    }
    // Only the reply is kept here. A test that needs the refused flag has to call runPageSql
    // itself.
    QJsonObject run(const QJsonObject& request) {
        return runPageSql(m_db, QString::fromUtf8(QJsonDocument(request).toJson()),
                          {"searchHistory"})
            .reply;
    }
    // The count goes straight through the helper, past the checks on page requests, so it can
    // judge their effect. A failed query gives -1, which can't be mistaken for an empty result of
    // 0.
    int rows(const QString& where = "1=1") {
        std::unique_ptr<QSqlQuery> q(
            m_db.getQuery("SELECT count(*) FROM searchHistory WHERE " + where));
        return q && q->next() ? q->value(0).toInt() : -1;
    }
    static QJsonObject request(const QString& type, const QJsonArray& fields, const QString& cond,
                               const QJsonArray& values = {}, const QString& table = "searchHistory") {
        return {{"type", type}, {"tables", QJsonArray{table}}, {"fields", fields},
                {"values", values}, {"cond", cond}};
    }
    QTemporaryDir m_dir;
    SqliteHelp m_db;
};

TEST_F(PageSqlTest, ThePagesRequestsRunWithTheirStatuses) {
    const QJsonArray shown{"id", "itemInfo", "type"};
    QJsonObject words = run(request("select", shown, "type=1 ORDER BY timestamp DESC LIMIT 12"));
    EXPECT_EQ(words["status"].toInt(), 200);
    // Both rows of type 1 match, and the descending order puts word2 (102) before word1 (101).
    ASSERT_EQ(words["sets"].toArray().size(), 2);
    EXPECT_EQ(words["sets"].toArray()[0].toObject()["itemInfo"].toString(), "word2");

    // Capitals in the type and the keywords change nothing.
    EXPECT_EQ(run(request("SELECT", shown, "type=2 order by timestamp desc limit 10"))["sets"]
                  .toArray()
                  .size(),
              1);
    // A select that matches nothing is still answered, with 201 in place of 200.
    EXPECT_EQ(run(request("select", shown, "type=9"))["status"].toInt(), 201);

    // Remembering a word with an apostrophe, twice: one row, found again by the same condition.
    const QJsonArray remember{"itemInfo", "type", "timestamp"};
    // The first round inserts the word. The second must take the update path, because
    // UNIQUE(itemInfo, type) would reject another insert. The condition is SQL text and doubles
    // the apostrophe, while the value carries it single.
    for (int t : {200, 300}) {
        QJsonObject answer = run(request("insertOrUpdate", remember, "itemInfo='it''s' AND type=1",
                                         {"it's", 1, t}));
        EXPECT_EQ(answer["status"].toInt(), 200);
        EXPECT_EQ(answer["message"].toString(), "Succeed");
    }
    EXPECT_EQ(rows("itemInfo = 'it''s' AND timestamp = 300"), 1);
    EXPECT_EQ(run(request("insert", remember, "", {"new", 2, 5}))["status"].toInt(), 200);
    EXPECT_EQ(run(request("update", {"timestamp"}, "id = 1", {7}))["status"].toInt(), 200);
    EXPECT_EQ(rows("id = 1 AND timestamp = 7"), 1);

    // Two rows have type 2 by now, word3 and the "new" row inserted above, and both must go.
    EXPECT_EQ(run(request("delete", {}, "type = 2"))["status"].toInt(), 200);
    EXPECT_EQ(rows("type = 2"), 0);
    EXPECT_EQ(run(request("delete", {}, "id = 1"))["status"].toInt(), 200);
    EXPECT_EQ(rows("id = 1"), 0);
}

TEST_F(PageSqlTest, UnknownTypesAndUnparsableRequests) {
    EXPECT_EQ(run(request("drop", {}, "")), (QJsonObject{{"status", 0}, {"message", ""}}));
    // Text that can't be parsed gives an empty object, unlike an unknown type, which still gets a
    // status of 0 and an empty message.
    PageSqlAnswer garbage = runPageSql(m_db, "not json", {"searchHistory"});
    EXPECT_TRUE(garbage.reply.isEmpty());
}

TEST_F(PageSqlTest, RefusedRequestsRunNothingAndAnswerAsFailures) {
    struct Case {
        const char* what;
        QJsonObject request;
        int status;
    };
    const QJsonArray fields{"itemInfo", "type"};
    // The helper puts one table name in every request, so the empty list has to be set afterwards.
    QJsonObject noTables = request("select", fields, "");
    noTables["tables"] = QJsonArray();
    // The failure status depends on the type: 300 for select, 302 for insert, 303 for update, 304
    // for insertOrUpdate. A refused delete answers 200, the same as one that ran, so only the
    // refused flag tells them apart.
    const Case cases[] = {
        {"subquery", request("delete", {}, "id IN (SELECT id FROM searchHistory)"), 200},
        {"second statement", request("delete", {}, "type=1; DROP TABLE secrets"), 200},
        {"comment", request("select", fields, "type=1 --"), 300},
        {"unknown column", request("select", fields, "nothere = 1"), 300},
        {"unknown field", request("select", {"token"}, ""), 300},
        {"column against column", request("select", fields, "type = id"), 300},
        {"table outside the list", request("select", {"token"}, "", {}, "secrets"), 300},
        {"always true", request("delete", {}, "1=1"), 200},
        {"no tables", noTables, 300},
        {"fewer values than fields", request("update", fields, "id = 1", {"x"}), 303},
        {"insert short of values", request("insert", fields, "", {"x"}), 302},
        {"unfinished text", request("insertOrUpdate", fields, "itemInfo='x", {"x", 1}), 304},
    };
    for (const Case& c : cases) {
        const PageSqlAnswer answer = runPageSql(
            m_db, QString::fromUtf8(QJsonDocument(c.request).toJson()), {"searchHistory"});
        EXPECT_TRUE(answer.refused) << c.what;
        EXPECT_EQ(answer.reply["status"].toInt(), c.status) << c.what;
    }
    // The three rows from SetUp must survive. The "always true" delete alone would have brought
    // this to 0.
    EXPECT_EQ(rows(), 3);
    std::unique_ptr<QSqlQuery> q(m_db.getQuery("SELECT count(*) FROM secrets"));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 1);
}

} // namespace
