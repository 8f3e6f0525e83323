// DBMana: the access layer for the databases that several threads share (the cloud-drive token
// table and mirror, the schema upgrade).
//
// Three rules:
//   - one process-wide database lock serialises every statement of every database. The lock
//     records the thread that owns it and is re-entrant for that thread only, so a thread that
//     still holds select results may run further statements, and no other thread ever slips past;
//   - every thread opens its own connection to each database file ("QSQLITE", write-ahead
//     journal) and keeps it until the thread ends; a connection is never used on another thread;
//   - select_MT hands out its result while still holding the lock, until releaseQuery.
//
// All functions are static and may be called from any thread; none throws. Failures are reported
// by results (false, or an inactive query without rows).
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

// One declared column of a table, as read from the database declaration resource.
struct DbField {
    QString name;
    QString type;            // SQL type text, used as written
    bool primaryKey = false; // carried; adding a column never makes it a key
    QString defaultValue;    // empty: no default
};

class DBMana {
public:
    DBMana() = delete;

    // Opens the start-up connection named by the path alone and switches the file to the
    // write-ahead journal. False when the file cannot be opened.
    static bool init(const QString& dbPath);

    // The calling thread's connection to the file, created and opened when needed. The returned
    // handle may be closed when the file cannot be opened; its statements then fail. Call it
    // only while holding the lock (the other functions do).
    static QSqlDatabase threadConnection(const QString& dbPath);

    // Name of the calling thread's connection: the path followed by the address of the thread's
    // QThread object in lower-case hexadecimal.
    static QString connectionName(const QString& dbPath);

    // Runs one statement under the lock. Outside values go in binds (positional "?" or named
    // placeholders), never into the text.
    static bool exec(const QString& sql, const QString& dbPath);
    static bool exec(const QString& sql, const QVariantList& binds, const QString& dbPath);

    // Runs a select and returns the query before its first row, never null. The calling thread
    // keeps the lock until it hands the query back with releaseQuery, on every path. The caller
    // owns the query only through releaseQuery (which deletes it).
    static QSqlQuery* select_MT(const QString& sql, const QString& dbPath);
    static QSqlQuery* select_MT(const QString& sql, const QVariantList& binds,
                                const QString& dbPath);

    // Deletes the query (null is allowed) and gives one hold of the calling thread back. A
    // thread that holds nothing changes nothing.
    static void releaseQuery(QSqlQuery* query);

    // Names of the file's tables, sorted; empty when the file cannot be read.
    static QStringList tableNames(const QString& dbPath);

    // Adds every field the table lacks (name compared exactly). True when every field is present
    // afterwards; stops at the first failure.
    static bool createColumnsIfNeeded(const QString& table, const QList<DbField>& fields,
                                      const QString& dbPath);
};
