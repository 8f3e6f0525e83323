/*
 * Runs SqliteHelp against a real file with one small table and checks how it binds values, turns
 * rows into JSON, retries when the file is locked and batches statements. Blocker holds the lock
 * from a second connection, and failFastWhenBusy() switches off SQLite's own waiting so that the
 * helper's retries can be seen and timed. LogCapture counts those retries by their log lines.
 * Further connections check who may use a name and what has really been committed.
 */
#include "foundation/data/sqlitehelp.h"
#include "logcapture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

class SqliteHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("help.db");
        ASSERT_TRUE(m_db.openConnection(m_path, "sqlitehelp-test"));
        ASSERT_TRUE(
            m_db.exec("CREATE TABLE t (id TEXT PRIMARY KEY, name TEXT, n INTEGER, x REAL)"));
    }
    QTemporaryDir m_dir;
    QString m_path;
    SqliteHelp m_db;
};

// A second connection that holds the write lock of the file.
struct Blocker {
    // The connection name is fixed, so only one Blocker can exist at a time.
    explicit Blocker(const QString& path) {
        db = QSqlDatabase::addDatabase("QSQLITE", "blocker");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec("BEGIN EXCLUSIVE");
    }
    // The destructor calls this again after an early release. COMMIT then fails because no
    // transaction is open, and the result is ignored.
    void release() { QSqlQuery(db).exec("COMMIT"); }
    ~Blocker() {
        release();
        db.close();
        // The handle is dropped before the name is removed, since Qt warns about a connection
        // still in use otherwise.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("blocker");
    }
    QSqlDatabase db;
};

void failFastWhenBusy(SqliteHelp& help) {
    // A QSqlDatabase copy shares its connection with the original, so closing and reopening it
    // here changes the helper's own connection.
    QSqlDatabase db = help.database();
    db.close();
    // Connect options take effect on opening, so they are set between close() and open(). With a
    // timeout of 0 SQLite reports a locked file at once instead of waiting.
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
    db.open();
}

} // namespace

TEST_F(SqliteHelpTest, ValuesAreStoredAsGiven) {
    const QString hostile = "O'Neil \"x\".pdf'); DROP TABLE t; --";
    ASSERT_TRUE(m_db.insert("t", {"id", "name", "n"}, {"a", hostile, 5}));
    ASSERT_TRUE(m_db.update("t", {"name"}, {hostile + "2"}, "id=?", {"a"}));
    // The row is found only if the text was stored character for character, quotes included. The
    // values for the condition go in a list of their own, apart from the fields.
    const QJsonObject result = m_db.select("t", {"id", "name", "n"}, "name=?", {hostile + "2"});
    EXPECT_EQ(result["status"].toInt(), 200);
    EXPECT_EQ(result["message"].toString(), "Succeed");
    const QJsonObject row = result["sets"].toArray().first().toObject();
    EXPECT_EQ(row["name"].toString(), hostile + "2");
    EXPECT_EQ(row["n"].toInt(), 5);
}

TEST_F(SqliteHelpTest, SelectConvertsColumnsByType) {
    ASSERT_TRUE(m_db.exec("INSERT INTO t VALUES ('big', NULL, 5000000000, 1.5)"));
    const QJsonObject result = m_db.select("t", {"id", "name", "n", "x"}, "");
    ASSERT_EQ(result["status"].toInt(), 200);
    const QJsonObject row = result["sets"].toArray().first().toObject();
    // 5000000000 is over the 32-bit range; taking away 4294967296 leaves 705032704. A caller can't
    // rely on select() for larger integers.
    EXPECT_EQ(row["n"].toInt(), 705032704) << "kept as 32 bits";
    EXPECT_EQ(row["name"], QJsonValue(QString())) << "NULL text arrives as an empty string";
    EXPECT_FALSE(row.contains("x")) << "floating point is left out";

    EXPECT_EQ(m_db.select("t", {"id"}, "id='none'")["status"].toInt(), 201);
    EXPECT_EQ(m_db.select("t", {"id"}, "id='none'")["message"].toString(), "NoRecords");
    // A failed select carries the assembled statement in its message, so this text also fixes how
    // the fields are joined.
    const QJsonObject broken = m_db.select("missing", {"a", "b"}, "");
    EXPECT_EQ(broken["status"].toInt(), 300);
    EXPECT_EQ(broken["message"].toString(), "query is nullptr on sql:SELECT a,b FROM missing ;!");
}

TEST_F(SqliteHelpTest, InsertOrUpdateUpdatesAMatchingRow) {
    ASSERT_TRUE(m_db.insertOrUpdate("t", {"id", "name"}, {"k", "first"}, "id=?", {"k"}));
    // The id is the primary key, so a second plain insert of "k" would fail. Success together with
    // a single row shows that the update path was taken.
    ASSERT_TRUE(m_db.insertOrUpdate("t", {"id", "name"}, {"k", "second"}, "id=?", {"k"}));
    const QJsonObject result = m_db.select("t", {"name"}, "");
    ASSERT_EQ(result["sets"].toArray().size(), 1);
    EXPECT_EQ(result["sets"].toArray().first().toObject()["name"].toString(), "second");
    m_db.deleteRows("t", "id=?", {"k"});
    EXPECT_EQ(m_db.select("t", {"id"}, "")["status"].toInt(), 201);
    EXPECT_FALSE(m_db.insertOrUpdate("missing", {"a"}, {1}, "a=1"));
}

TEST(SqliteHelp, JoinJsonArray) {
    // A filled array gives a leading space, an empty one gives nothing. An element that isn't a
    // string leaves an empty place but keeps its separator, as the 3 does below.
    EXPECT_EQ(SqliteHelp::joinJsonArray(QJsonArray({"a", "b"}), ","), " a,b");
    EXPECT_EQ(SqliteHelp::joinJsonArray(QJsonArray({"a", 3, "c"}), ", "), " a, , c");
    EXPECT_EQ(SqliteHelp::joinJsonArray(QJsonArray(), ","), "");
}

TEST_F(SqliteHelpTest, BusyStatementIsTriedThreeTimes) {
    failFastWhenBusy(m_db);
    Blocker blocker(m_path);
    LogCapture log("sqlitehelp");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(m_db.exec("INSERT INTO t (id) VALUES ('busy')"));
    // SQLite doesn't wait here, so the 270 ms have to come from the pauses between the helper's
    // tries.
    EXPECT_GE(clock.elapsed(), 270);
    ASSERT_EQ(log.lines().size(), 3);
    EXPECT_TRUE(log.lines().last().contains("retryCount:3times"));
}

TEST_F(SqliteHelpTest, BusyStatementSucceedsOnceTheLockIsFreed) {
    failFastWhenBusy(m_db);
    Blocker blocker(m_path);
    // The timer belongs to this same thread and fires only if events are handled while exec()
    // pauses. At 150 ms the lock goes before the tries run out.
    QTimer::singleShot(150, [&] { blocker.release(); });
    EXPECT_TRUE(m_db.exec("INSERT INTO t (id) VALUES ('later')"));
    EXPECT_EQ(m_db.select("t", {"id"}, "id='later'")["status"].toInt(), 200);
}

TEST_F(SqliteHelpTest, OtherErrorsRunOnce) {
    LogCapture log("sqlitehelp");
    EXPECT_FALSE(m_db.exec("INSERT INTO nowhere VALUES (1)"));
    EXPECT_EQ(m_db.getQuery("SELEC 1"), nullptr);
    // Every retry is logged before its pause: no line, no retry.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(SqliteHelpTest, ConnectionServesOnlyItsOwnThread) {
    // Starts as true, so the false expected below can only come from the call. Qt allows a
    // connection to be used only in the thread that made it.
    bool ran = true;
    std::thread other([&] { ran = m_db.exec("INSERT INTO t (id) VALUES ('foreign')"); });
    other.join();
    EXPECT_FALSE(ran);
    SqliteHelp closed;
    EXPECT_FALSE(closed.exec("SELECT 1"));
    EXPECT_EQ(closed.getQuery("SELECT 1"), nullptr);
}

TEST_F(SqliteHelpTest, ReplacedNameStaysWithTheNewHelper) {
    auto older = std::make_unique<SqliteHelp>();
    ASSERT_TRUE(older->openConnection(m_path, "shared-name"));
    SqliteHelp newer;
    ASSERT_TRUE(newer.openConnection(m_path, "shared-name"));
    // The older helper goes after the newer one has taken over the name. Its clean-up must not
    // remove a connection that is no longer its own.
    older.reset();
    EXPECT_TRUE(newer.exec("INSERT INTO t (id) VALUES ('still works')"));
}

// A batch keeps every statement that ran, a failing one included among them, and leaves no
// transaction open: what follows is committed on its own and seen by another connection.
TEST_F(SqliteHelpTest, BatchKeepsItsStatementsAndLeavesNoTransactionOpen) {
    m_db.runBatched([this] {
        EXPECT_TRUE(m_db.exec("INSERT INTO t (id) VALUES ('a')"));
        EXPECT_FALSE(m_db.exec("INSERT INTO nowhere VALUES (1)"));
        EXPECT_TRUE(m_db.exec("INSERT INTO t (id) VALUES (?)", {"b"}));
    });
    ASSERT_TRUE(m_db.exec("INSERT INTO t (id) VALUES ('after')"));
    {
        // The block ends the query and the handle before removeDatabase() is called on their name.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "batch-reader");
        other.setDatabaseName(m_path);
        ASSERT_TRUE(other.open());
        QSqlQuery count(other);
        ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM t"));
        ASSERT_TRUE(count.next());
        // The rows are a, b and after. A second connection sees only committed rows, so a
        // transaction left open would give a smaller number.
        EXPECT_EQ(count.value(0).toInt(), 3);
    }
    QSqlDatabase::removeDatabase("batch-reader");
}
