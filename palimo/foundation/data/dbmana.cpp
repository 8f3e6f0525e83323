/*
 * Runs SQL for several threads by pairing one process-wide lock with a connection per thread and
 * file. exec takes the lock, fetches its connection through threadConnection, runs the statement
 * and gives the lock back; select_MT returns with the lock still held, and releaseQuery ends that
 * hold. A thread_local set records the connection names the running thread made, which is how
 * threadConnection tells its own from a leftover. Locks and unlocks must stay paired on every
 * path, or other threads wait for good.
 */
#include "foundation/data/dbmana.h"

#include "foundation/data/databaselock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

// Connections this thread created. They are removed when the thread ends, so a later thread
// whose QThread object happens to reuse the address never inherits a foreign connection.
struct ThreadConnections {
    QSet<QString> names;
    ~ThreadConnections() {
        // The main thread's connections stay with Qt's registry until the process ends.
        if (!QCoreApplication::instance() || QThread::currentThread() == qApp->thread())
            return;
        for (const QString& name : qAsConst(names))
            QSqlDatabase::removeDatabase(name);
    }
};

ThreadConnections& threadConnections() {
    thread_local ThreadConnections connections;
    return connections;
}

void useWriteAheadJournal(QSqlDatabase& db) {
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
}

bool prepareAndRun(QSqlQuery& query, const QString& sql, const QVariantList& binds) {
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : binds)
        query.addBindValue(value);
    return query.exec();
}

// Column defaults go into DDL, where nothing can be bound; a quote inside stays a quote.
QString sqlLiteralText(QString text) {
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

// Reports failure apart from the result, so the caller can tell "not there" from "could not look".
// A table that does not exist yields no rows rather than an error, so its columns read as missing.
bool columnExists(const QString& table, const QString& column, const QString& dbPath,
                  bool* failed) {
    DatabaseLock::instance().lock();
    QSqlQuery query(DBMana::threadConnection(dbPath));
    bool found = false;
    *failed = !query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (!*failed && !found && query.next())
        found = query.value(1).toString() == column;
    // The query object lives until the return, so finish ends its read before the lock goes.
    query.finish();
    DatabaseLock::instance().unlock();
    return found;
}

QString addColumnStatement(const QString& table, const DbField& field) {
    QString sql =
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, field.name, field.type);
    if (!field.defaultValue.isEmpty()) {
        // Textual defaults are quoted; others go in bare, so that 0 stays a number. The prefix
        // match covers a length: varchar(32) with the default n/a gives DEFAULT 'n/a'.
        const bool textual = field.type.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0 ||
                             field.type.startsWith(QLatin1String("varchar"), Qt::CaseInsensitive);
        const QString quote = textual ? QStringLiteral("'") : QString();
        // The three-argument arg fills its places in one pass, so a default that contains %1 is
        // not expanded again.
        sql += QStringLiteral(" DEFAULT %1%2%3;")
                   .arg(quote, sqlLiteralText(field.defaultValue), quote);
    }
    return sql;
}

} // namespace

QString DBMana::connectionName(const QString& dbPath) {
    return dbPath + QString::number(reinterpret_cast<quintptr>(QThread::currentThread()), 16);
}

bool DBMana::init(const QString& dbPath) {
    DatabaseLock::instance().lock();
    // This name is the bare path, while connectionName adds a thread suffix, so the two kinds of
    // connection stay apart. An existing one is reused, as addDatabase under a taken name would
    // replace it.
    QSqlDatabase db = QSqlDatabase::contains(dbPath) ? QSqlDatabase::database(dbPath, false)
                                                     : QSqlDatabase::addDatabase("QSQLITE", dbPath);
    db.setDatabaseName(dbPath);
    const bool open = db.isOpen() || db.open();
    if (open)
        useWriteAheadJournal(db);
    DatabaseLock::instance().unlock();
    return open;
}

QSqlDatabase DBMana::threadConnection(const QString& dbPath) {
    const QString name = connectionName(dbPath);
    ThreadConnections& mine = threadConnections();
    if (!mine.names.contains(name)) {
        // A name that Qt knows but this thread's set does not was registered by another thread at
        // the same address, so it is dropped and made anew here.
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name).setDatabaseName(dbPath);
        mine.names.insert(name);
    }
    // Passing false stops Qt from opening the connection here, so the journal mode can be set
    // right when the open happens.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen() && db.open())
        useWriteAheadJournal(db);
    return db;
}

bool DBMana::exec(const QString& sql, const QString& dbPath) {
    return exec(sql, QVariantList(), dbPath);
}

bool DBMana::exec(const QString& sql, const QVariantList& binds, const QString& dbPath) {
    DatabaseLock::instance().lock();
    bool ok;
    {
        QSqlQuery query(threadConnection(dbPath));
        ok = prepareAndRun(query, sql, binds);
    }
    DatabaseLock::instance().unlock();
    return ok;
}

QSqlQuery* DBMana::select_MT(const QString& sql, const QString& dbPath) {
    return select_MT(sql, QVariantList(), dbPath);
}

QSqlQuery* DBMana::select_MT(const QString& sql, const QVariantList& binds, const QString& dbPath) {
    DatabaseLock::instance().lock();
    auto* query = new QSqlQuery(threadConnection(dbPath));
    // A failed select is logged and still returned with the lock held. Its next() gives false, so
    // a caller's row loop ends at once and releaseQuery follows as usual.
    if (!prepareAndRun(*query, sql, binds))
        qInfo() << Q_FUNC_INFO << ":::::::"
                << "select error" << query->lastError().text() << sql;
    return query;
}

void DBMana::releaseQuery(QSqlQuery* query) {
    if (query) {
        query->clear();
        query->finish();
        delete query;
    }
    // Comes after the delete, so the statement is gone before another thread gets the lock, and
    // also runs for a null query, whose hold would otherwise stay.
    DatabaseLock::instance().unlock();
}

QStringList DBMana::tableNames(const QString& dbPath) {
    QStringList names;
    QSqlQuery* query = select_MT(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), dbPath);
    while (query->next())
        names << query->value(0).toString();
    releaseQuery(query);
    return names;
}

bool DBMana::createColumnsIfNeeded(const QString& table, const QList<DbField>& fields,
                                   const QString& dbPath) {
    // Columns added before a failure stay in the table; a repeated call finds them and goes on
    // with the rest.
    for (const DbField& field : fields) {
        bool failed = false;
        if (columnExists(table, field.name, dbPath, &failed))
            continue;
        if (failed)
            return false;
        DatabaseLock::instance().lock();
        bool added;
        QString error;
        {
            QSqlQuery query(threadConnection(dbPath));
            added = query.exec(addColumnStatement(table, field));
            error = query.lastError().text();
        }
        DatabaseLock::instance().unlock();
        if (!added) {
            qWarning() << "Error adding column:" << error;
            return false;
        }
    }
    return true;
}
