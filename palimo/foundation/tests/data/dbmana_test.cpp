/*
 * Tests DBMana's connection per thread and the lock that select_MT() takes and releaseQuery()
 * gives back. Each test starts with a new file holding an empty table t. Tests with a second
 * thread use an atomic flag or a join to see whether its write got through. A hold that isn't
 * released would keep other threads' writes waiting, so each select is followed by a release, even
 * when the select failed.
 */
#include "foundation/data/dbmana.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class DBManaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_db = m_dir.filePath("shared.db");
        ASSERT_TRUE(DBMana::exec("CREATE TABLE t (id INTEGER, name TEXT)", m_db));
    }
    int rowCount() {
        QSqlQuery* query = DBMana::select_MT("SELECT count(*) FROM t", m_db);
        // The value -1 marks a query without a row, which can't be confused with an empty table's
        // 0.
        const int count = query->next() ? query->value(0).toInt() : -1;
        DBMana::releaseQuery(query);
        return count;
    }

    QTemporaryDir m_dir;
    QString m_db;
};

} // namespace

TEST_F(DBManaTest, InitSwitchesTheFileToTheWriteAheadJournal) {
    const QString file = m_dir.filePath("init.db");
    ASSERT_TRUE(DBMana::init(file));
    QSqlQuery* query = DBMana::select_MT("PRAGMA journal_mode", file);
    ASSERT_TRUE(query->next());
    EXPECT_EQ(query->value(0).toString(), "wal");
    DBMana::releaseQuery(query);
}

TEST_F(DBManaTest, EachThreadHasItsOwnConnection) {
    const QString mine = DBMana::connectionName(m_db);
    QString other;
    std::thread worker([&] {
        other = DBMana::connectionName(m_db);
        DBMana::exec("INSERT INTO t VALUES (1, 'worker')", m_db);
    });
    // The join must come before other is read, as the worker writes that string without a lock.
    worker.join();
    EXPECT_NE(mine, other);
    EXPECT_TRUE(mine.startsWith(m_db));
    EXPECT_TRUE(other.startsWith(m_db));
    // After the file path the name holds the address of the current QThread object in hexadecimal,
    // which differs between threads alive at the same time.
    EXPECT_EQ(mine.mid(m_db.size()),
              QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16));
    // The worker's row is visible here, so both connections reach the same file.
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(DBManaTest, OutsideValuesAreBound) {
    // Pasted into the statement, the first apostrophe would end the literal; as a bound value the
    // text must come back unchanged.
    const QString hostile = "O'Neil \"x\"'); DROP TABLE t; --";
    ASSERT_TRUE(DBMana::exec("INSERT INTO t VALUES (?, ?)", {7, hostile}, m_db));
    QSqlQuery* query = DBMana::select_MT("SELECT name FROM t WHERE id = ?", {7}, m_db);
    ASSERT_TRUE(query->next());
    EXPECT_EQ(query->value(0).toString(), hostile);
    DBMana::releaseQuery(query);
}

// Holds are counted per thread: two selects need two releases before another thread can write. The
// final count of 2 is the owner's row plus the other thread's row.
TEST_F(DBManaTest, SelectResultBlocksOtherThreadsUntilReleased) {
    QSqlQuery* outer = DBMana::select_MT("SELECT * FROM t", m_db);
    QSqlQuery* inner = DBMana::select_MT("SELECT * FROM t", m_db);
    // The owner may still write while it holds results; it must not wait for itself.
    EXPECT_TRUE(DBMana::exec("INSERT INTO t VALUES (1, 'owner')", m_db));

    std::atomic<bool> written{false};
    std::thread writer([&] {
        DBMana::exec("INSERT INTO t VALUES (2, 'other')", m_db);
        written = true;
    });
    // The pause gives the writer time to reach the lock. A writer that starts late leaves the flag
    // false, so a slow machine can't fail this check.
    QThread::msleep(100);
    EXPECT_FALSE(written);
    DBMana::releaseQuery(inner);
    QThread::msleep(100);
    EXPECT_FALSE(written) << "one hold is still out";
    DBMana::releaseQuery(outer);
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(DBManaTest, ReleasingWithoutAHoldChangesNothing) {
    DBMana::releaseQuery(nullptr);
    // A thread that holds nothing cannot free another thread's hold.
    QSqlQuery* held = DBMana::select_MT("SELECT * FROM t", m_db);
    std::atomic<bool> written{false};
    std::thread other([&] {
        // This thread owns no hold, so its release must leave the main thread's hold in place and
        // its own insert must wait.
        DBMana::releaseQuery(nullptr);
        DBMana::exec("INSERT INTO t VALUES (3, 'late')", m_db);
        written = true;
    });
    QThread::msleep(100);
    EXPECT_FALSE(written);
    DBMana::releaseQuery(held);
    other.join();
    EXPECT_TRUE(written);
}

TEST_F(DBManaTest, ManyThreadsWriteWithoutLoss) {
    constexpr int kThreads = 4;
    constexpr int kRows = 50;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRows; ++i) {
                // Ids can't collide while kRows stays at or below 1000: thread 3 writes 3000 to
                // 3049. Together the threads write 4 * 50 = 200 rows.
                if (!DBMana::exec("INSERT INTO t VALUES (?, ?)", {t * 1000 + i, QString("row")},
                                  m_db))
                    ++failures;
                QSqlQuery* query = DBMana::select_MT("SELECT count(*) FROM t", m_db);
                query->next();
                DBMana::releaseQuery(query);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(rowCount(), kThreads * kRows);
}

// A failed select still returns a query object, never null, and next() on it is false. Callers can
// thus keep the usual order of select, next and release without a separate error path.
TEST_F(DBManaTest, FailedSelectGivesAnInactiveQuery) {
    QSqlQuery* query = DBMana::select_MT("SELECT nothing FROM missing", m_db);
    ASSERT_NE(query, nullptr);
    EXPECT_FALSE(query->next());
    DBMana::releaseQuery(query);
    EXPECT_TRUE(DBMana::exec("INSERT INTO t VALUES (4, 'after')", m_db))
        << "the lock was given back";
}
