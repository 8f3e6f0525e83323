// SqliteHelp: one named SQLite connection ("QSQLITE") to one database file, with a busy retry
// and small builders for SELECT, INSERT, UPDATE and DELETE.
//
// Table names, column lists and conditions are SQL text written by the caller. Every value that
// comes from outside (paths, ids, names, page data) goes in as a bound parameter: the builders
// bind the values they are given, and conditions take "?" placeholders with their values in
// `binds` (bound after the builder's own values). The stored texts are the same as if the values
// had been quoted into the statement.
//
// Ownership and threads: the object owns its connection and removes it on destruction. It takes
// no lock of its own and serves only the thread that opened it; on any other thread every call
// fails. Nothing throws: failures are false, null or status 300.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

class QSqlQuery;

// A write kept for later (see SqliteHelp::deferWrites): what it does, as data, so that it can also
// be stored and run by a later start of the program.
struct KeptWrite {
    enum Kind { Exec = 0, Insert = 1, Update = 2, InsertOrUpdate = 3 };
    int kind = Exec;
    QString sql; // Exec: the statement; otherwise the table
    QStringList columns;
    QVariantList values;
    QString condition;
    QVariantList binds;
};

class SqliteHelp {
public:
    SqliteHelp();
    ~SqliteHelp();
    SqliteHelp(const SqliteHelp&) = delete;
    SqliteHelp& operator=(const SqliteHelp&) = delete;

    // Registers the connection under the name (replacing one of that name; empty = Qt's default
    // connection), on the file, and opens it. False, with a critical log, when it cannot open.
    bool openConnection(const QString& path, const QString& connectionName);

    // Runs one statement with the busy retry. False when the connection is not open here.
    bool exec(const QString& sql, const QVariantList& binds = QVariantList());

    // A new query that has run the statement and stands before its first row; null when the
    // connection is not open here or the statement failed. The caller deletes it.
    QSqlQuery* getQuery(const QString& sql, const QVariantList& binds = QVariantList());

    // The database's own tables (SQLite's internal ones left out), and a table's column names
    // in their declared order; empty when the table does not exist.
    QStringList tableNames();
    QStringList columnNames(const QString& table);

    // Prepares, binds and executes; a busy database is retried after a 100 ms wait in a nested
    // event loop (events of this thread run meanwhile), at most three attempts in all. SQLite
    // itself waits up to 5 s for the lock in each attempt, unless failing fast (below). Once
    // busy writes are kept (keepWritesWhenBusy), a busy database is tried once, never retried.
    bool retryExec(QSqlQuery& query, const QString& sql,
                   const QVariantList& binds = QVariantList());
    // Runs statements (calls on this object) in one transaction, so that together they wait for
    // the disk once instead of once each. When no transaction can begin they run on their own;
    // when it cannot be committed it is rolled back and they run once more on their own.
    void runBatched(const std::function<void()>& statements);

    // True when another connection holds the database so that a write could not begin now,
    // after waiting at most waitMs for it. False also when the connection is not open here.
    bool isLockedElsewhere(int waitMs);
    // While on, a busy database fails every statement at once, without SQLite's wait and without
    // the retry: for a database another process holds for long, where each statement would
    // otherwise cost some 15 s.
    void setFailFastWhenBusy(bool on);
    bool failsFastWhenBusy() const { return m_failFast; }

    // While deferring, writes (insert, update, insertOrUpdate, deleteRows, and exec of anything
    // but a SELECT or PRAGMA) are kept in their order instead of run, and count as done: for a
    // database another process holds, whose writes would otherwise be lost.
    // takeDeferredWrites() ends the deferring and hands the kept writes over, to be run in order
    // (runKeptWrite) once the database is ready.
    void deferWrites();
    bool defersWrites() const { return m_deferring; }
    std::vector<KeptWrite> takeDeferredWrites();
    const std::vector<KeptWrite>& deferredWrites() const { return m_deferred; }
    // Runs a kept write as the call it was made by; while deferring (or when it finds the
    // database busy, see keepWritesWhenBusy) it is kept again, at the end of the queue.
    bool runKeptWrite(const KeptWrite& write);

    // From now on a busy database is waited for at most waitMs and never retried: a write that
    // finds it busy is kept, and deferring begins (so the writes after it keep their order); a
    // read fails at once. onBusy runs after every write kept, and for a read that found the
    // database busy while not deferring; it may call deferWrites and setFailFastWhenBusy.
    void keepWritesWhenBusy(int waitMs, std::function<void()> onBusy);

    // {"status": 200, "message": "Succeed", "sets": [...]}, 201 "NoRecords", 300 (no query) or
    // 301 "NotSelectStatement". Integer columns become 32-bit JSON numbers, texts strings,
    // booleans booleans; other types are left out.
    QJsonObject select(const QString& table, const QVector<QString>& columns,
                       const QString& condition, const QVariantList& binds = QVariantList());

    // "INSERT INTO table ( columns ) VALUES ( ... )", each value bound as its text.
    bool insert(const QString& table, const QVector<QString>& columns,
                const QVector<QVariant>& values);
    // "UPDATE table SET column = ... WHERE condition", each value bound as its text.
    bool update(const QString& table, const QVector<QString>& columns,
                const QVector<QVariant>& values, const QString& condition,
                const QVariantList& binds = QVariantList());
    // update when a row matches the condition, else insert.
    bool insertOrUpdate(const QString& table, const QVector<QString>& columns,
                        const QVector<QVariant>& values, const QString& condition,
                        const QVariantList& binds = QVariantList());
    // "DELETE FROM table WHERE condition", or every row when the condition is empty.
    void deleteRows(const QString& table, const QString& condition,
                    const QVariantList& binds = QVariantList());

    // " " followed by each element's string and the separator, the last separator removed;
    // empty for an empty array.
    static QString joinJsonArray(const QJsonArray& array, const QString& separator);

    QString lastErrorText() const;
    // The connection itself (for settings such as connect options); invalid before opening.
    QSqlDatabase database() const;

private:
    bool usable() const;
    // Keeps write for later while deferring (true), else false.
    bool deferred(const KeptWrite& write);
    // After a failed write: keeps it when it failed on a busy database and busy writes are kept
    // (true), else false.
    bool keptWhenBusy(const KeptWrite& write);
    void keep(const KeptWrite& write);
    int busyTimeout() const;

    void setBusyTimeout(int ms);

    int m_retryWait = 100;
    bool m_failFast = false;
    bool m_deferring = false;
    bool m_lastBusy = false; // the last statement failed on a busy database
    int m_keepWait = -1;     // keepWritesWhenBusy's wait; -1 while off
    std::function<void()> m_onBusy;
    std::vector<KeptWrite> m_deferred;
    QSqlDatabase m_db;
    QString m_errorText;
    QString m_connectionName;
    QThread* m_thread = nullptr;
};
