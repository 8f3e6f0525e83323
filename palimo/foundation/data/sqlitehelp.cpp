/*
 * Wraps one SQLite connection and decides what becomes of a statement that meets a lock held
 * elsewhere. Statements run mainly through retryExec, which notes in m_lastBusy whether a lock was
 * the cause. Once keepWritesWhenBusy is on, keptWhenBusy queues the write that met the lock, and
 * deferred queues later ones before they touch the database, so their order holds. The owner hears
 * of it through m_onBusy, later collects the queue with takeDeferredWrites and passes each entry
 * to runKeptWrite. Without that mode a lock is waited out and the statement retried a few times.
 */
#include "foundation/data/sqlitehelp.h"

#include <memory>

#include <QDebug>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSqliteHelp, "sqlitehelp")

namespace {

// The stored text of a value, as the quoted form of the statement would have stored it: a null
// value becomes the empty text, not NULL.
QVariant storedText(const QVariant& value) {
    // A null QString would be bound as NULL, hence the literal, which is empty but not null. Other
    // types become text too: the number 5 is bound as "5".
    const QString text = value.toString();
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// Meant for column values; the binds of a condition are passed on with their own types.
QVariantList storedTexts(const QVector<QVariant>& values) {
    QVariantList texts;
    texts.reserve(values.size());
    for (const QVariant& value : values)
        texts << storedText(value);
    return texts;
}

QStringList columnList(const QVector<QString>& columns) {
    return QStringList(columns.begin(), columns.end());
}

// A row write of kind on table, as it is kept while the library is busy.
KeptWrite rowWrite(int kind, const QString& table, const QVector<QString>& columns,
                   const QVector<QVariant>& values, const QString& condition = QString(),
                   const QVariantList& binds = QVariantList()) {
    KeptWrite kept;
    kept.kind = kind;
    // For row writes the field sql carries the table name, not a statement; runKeptWrite reads it
    // back the same way.
    kept.sql = table;
    kept.columns = columnList(columns);
    kept.values = QVariantList(values.begin(), values.end());
    kept.condition = condition;
    kept.binds = binds;
    return kept;
}

// Chooses the JSON type by the type the driver reports. For other types, such as double, keep
// becomes false and select leaves the column out of the row.
QJsonValue jsonOfColumn(const QVariant& value, bool* keep) {
    const QString typeName = QString::fromLatin1(value.typeName());
    *keep = true;
    for (const char* integral : {"int", "uint", "qulonglong", "qlonglong"}) {
        if (typeName.compare(QLatin1String(integral), Qt::CaseInsensitive) == 0)
            return value.toInt(); // stored as 32 bits, as the pages expect
    }
    if (typeName.compare(QLatin1String("QString"), Qt::CaseInsensitive) == 0)
        return value.toString();
    if (typeName.compare(QLatin1String("bool"), Qt::CaseInsensitive) == 0)
        return value.toBool();
    *keep = false;
    return QJsonValue();
}

// Events go on being handled during the wait, so other slots, including ones that use this
// connection, can run before it returns.
void waitInEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

SqliteHelp::SqliteHelp() = default;

SqliteHelp::~SqliteHelp() {
    if (!m_db.isValid())
        return;
    // A later helper may have taken the name over; its connection is not ours to remove.
    const bool stillOurs =
        QSqlDatabase::database(m_connectionName, false).driver() == m_db.driver();
    if (m_db.isOpen())
        m_db.close();
    // Qt warns that a connection is still in use when it is removed while a handle exists, so the
    // member lets go first.
    m_db = QSqlDatabase();
    if (stillOurs)
        QSqlDatabase::removeDatabase(m_connectionName);
}

bool SqliteHelp::openConnection(const QString& path, const QString& connectionName) {
    const QString name = connectionName.isEmpty()
                             ? QString::fromLatin1(QSqlDatabase::defaultConnection)
                             : connectionName;
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    // Takes the name over from whoever registered it before; the destructor's check covers the
    // helper that lost it.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    m_connectionName = name;
    m_thread = QThread::currentThread();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    m_db.setDatabaseName(path);
    // After a failure the handle stays valid but closed: usable() then refuses statements, and the
    // destructor still removes the name.
    if (!m_db.open()) {
        qCCritical(lcSqliteHelp)
            << QStringLiteral("Open database failed for %1!").arg(m_db.lastError().text());
        return false;
    }
    return true;
}

// Asked before statements run, because Qt allows a connection to be used only on the thread that
// created it. A closed connection is refused without a log line here.
bool SqliteHelp::usable() const {
    if (!m_db.isOpen())
        return false;
    if (QThread::currentThread() != m_thread) {
        qCWarning(lcSqliteHelp) << "connection" << m_connectionName
                                << "used on a thread that did not open it";
        return false;
    }
    return true;
}

// The owner is called after each added write, not just the first, and by then the write is already
// in the queue.
void SqliteHelp::keep(const KeptWrite& write) {
    m_deferred.push_back(write);
    if (m_onBusy)
        m_onBusy();
}

// True means the write has been queued and the caller reports success without touching the
// database.
bool SqliteHelp::deferred(const KeptWrite& write) {
    if (!m_deferring)
        return false;
    keep(write);
    return true;
}

// Relies on m_lastBusy from the statement that has just failed, so it must be called directly
// after it. A negative m_keepWait means the keeping mode is off, and the failure then goes back to
// the caller.
bool SqliteHelp::keptWhenBusy(const KeptWrite& write) {
    if (!m_lastBusy || m_keepWait < 0)
        return false;
    // The writes after it wait too, so that they run in the order they were made.
    m_deferring = true;
    keep(write);
    return true;
}

// Starts queueing without a write having to meet the lock first, for an owner that already knows
// of it.
void SqliteHelp::deferWrites() {
    m_deferring = true;
}

// Deferring ends before the writes are handed out, otherwise running them would only queue them
// again. If one meets a lock once more, it starts a new queue and those run after it line up
// behind it.
std::vector<KeptWrite> SqliteHelp::takeDeferredWrites() {
    m_deferring = false;
    std::vector<KeptWrite> writes;
    writes.swap(m_deferred);
    return writes;
}

// Uses the ordinary methods, so true can also mean that the write was queued again rather than
// stored.
bool SqliteHelp::runKeptWrite(const KeptWrite& write) {
    QVector<QString> columns(write.columns.begin(), write.columns.end());
    QVector<QVariant> values(write.values.begin(), write.values.end());
    switch (write.kind) {
    case KeptWrite::Insert:
        return insert(write.sql, columns, values);
    case KeptWrite::Update:
        return update(write.sql, columns, values, write.condition, write.binds);
    case KeptWrite::InsertOrUpdate:
        return insertOrUpdate(write.sql, columns, values, write.condition, write.binds);
    default:
        return exec(write.sql, write.binds);
    }
}

void SqliteHelp::keepWritesWhenBusy(int waitMs, std::function<void()> onBusy) {
    // Negative values are reserved for "mode off", so -1 becomes 0: keep at once, without waiting.
    m_keepWait = qMax(0, waitMs);
    m_onBusy = std::move(onBusy);
    if (usable())
        setBusyTimeout(busyTimeout());
}

bool SqliteHelp::exec(const QString& sql, const QVariantList& binds) {
    if (!usable())
        return false;
    const QString head = sql.trimmed().left(6).toUpper();
    const bool write =
        !head.startsWith(QLatin1String("SELECT")) && !head.startsWith(QLatin1String("PRAGMA"));
    KeptWrite kept;
    kept.sql = sql;
    kept.binds = binds;
    if (write && deferred(kept))
        return true;
    QSqlQuery query(m_db);
    // The order matters: retryExec sets the busy mark that keptWhenBusy reads. Reads are never
    // queued, since their caller needs the answer now.
    return retryExec(query, sql, binds) || (write && keptWhenBusy(kept));
}

QStringList SqliteHelp::tableNames() {
    QStringList names;
    // In LIKE an underscore matches any character; escaped, it excludes just the names that begin
    // with "sqlite_", which SQLite reserves for itself.
    std::unique_ptr<QSqlQuery> query(getQuery(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\'")));
    while (query && query->next())
        names << query->value(0).toString();
    return names;
}

QStringList SqliteHelp::columnNames(const QString& table) {
    QStringList columns;
    // The name becomes part of the statement text, so quotes in it are doubled: a"b is sent as
    // "a""b". An unknown table gives an empty list.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    std::unique_ptr<QSqlQuery> query(
        getQuery(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted)));
    while (query && query->next())
        columns << query->value(1).toString();
    return columns;
}

// The caller owns the returned query and must delete it; it stands before the first row, so next()
// comes first. Null means the statement did not run.
QSqlQuery* SqliteHelp::getQuery(const QString& sql, const QVariantList& binds) {
    if (!usable()) {
        qCWarning(lcSqliteHelp) << QStringLiteral("Connection is not open with lastError:%1!")
                                       .arg(m_db.lastError().text());
        return nullptr;
    }
    auto* query = new QSqlQuery(m_db);
    if (!retryExec(*query, sql, binds)) {
        delete query;
        // Told once: the database is busy until the holder lets go.
        if (m_lastBusy && m_keepWait >= 0 && !m_deferring && m_onBusy)
            m_onBusy();
        return nullptr;
    }
    return query;
}

// Runs the statement on the given query and leaves the reason for a failure in m_lastBusy. With
// keeping off, a code 5 failure is tried up to three times, each try after SQLite's own wait: at
// 5000 ms that can be 15 seconds plus the pauses.
bool SqliteHelp::retryExec(QSqlQuery& query, const QString& sql, const QVariantList& binds) {
    m_lastBusy = false;
    for (int attempt = 1;; ++attempt) {
        // Prepared and bound anew in each round, since a lock can already make prepare fail, when
        // SQLite reads the schema.
        bool ok = query.prepare(sql);
        if (ok) {
            for (const QVariant& value : binds)
                query.addBindValue(value);
            ok = query.exec();
        }
        if (ok)
            return true;
        const QSqlError error = query.lastError();
        const QString code = error.nativeErrorCode();
        // SQLite's result codes: 5 is SQLITE_BUSY, a lock of another connection, and 6 is
        // SQLITE_LOCKED, a conflict within the connection or a shared cache. Both count as busy,
        // but just 5 is retried below.
        m_lastBusy = code == QLatin1String("5") || code == QLatin1String("6");
        // No second try and no wait in a nested loop: the caller keeps a write for later, and
        // a read has its answer (none) at once.
        if (m_lastBusy && m_keepWait >= 0)
            return false;
        if (code != QLatin1String("5") || m_failFast)
            return false;
        qCDebug(lcSqliteHelp) << QStringLiteral(
                                     "Database is locked for type:%1; nativeErrorCode:%2; "
                                     "retryCount:%3times; retrying...")
                                     .arg(int(error.type()))
                                     .arg(error.nativeErrorCode())
                                     .arg(attempt);
        waitInEventLoop(m_retryWait);
        if (attempt >= 3)
            return false;
    }
}

namespace {
// SQLite's own wait for a lock, as Qt's driver sets it on opening.
constexpr int kDefaultBusyTimeoutMs = 5000;
} // namespace

// Failing fast takes precedence over the keeping wait, and that over the default. Code that
// changes the timeout for a moment restores it from here.
int SqliteHelp::busyTimeout() const {
    if (m_failFast)
        return 0;
    return m_keepWait >= 0 ? m_keepWait : kDefaultBusyTimeoutMs;
}

// Runs on a query of its own, past retryExec, so m_lastBusy keeps its value.
void SqliteHelp::setBusyTimeout(int ms) {
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

bool SqliteHelp::isLockedElsewhere(int waitMs) {
    if (!usable())
        return false;
    setBusyTimeout(waitMs);
    // An exclusive transaction begins only when no other connection reads or writes.
    QSqlQuery query(m_db);
    const bool free = query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    // Read before the ROLLBACK, which runs on the same query and would replace the error. The
    // ROLLBACK is needed to give the exclusive lock back.
    const QString code = query.lastError().nativeErrorCode();
    if (free)
        query.exec(QStringLiteral("ROLLBACK"));
    setBusyTimeout(busyTimeout());
    // A failure for another reason, such as a transaction already open on this connection, is not
    // reported as a lock.
    return !free && (code == QLatin1String("5") || code == QLatin1String("6"));
}

void SqliteHelp::setFailFastWhenBusy(bool on) {
    // The flag acts twice: it sets SQLite's own wait to 0 and stops the retry loop after the first
    // try.
    m_failFast = on;
    if (usable())
        setBusyTimeout(busyTimeout());
}

// Answers with a status: 200 with the rows in "sets", 201 for no rows, 300 when the statement
// failed (a lock included), 301 when it is not a query. Table, columns and condition enter the
// text as they are; outside values belong in binds.
QJsonObject SqliteHelp::select(const QString& table, const QVector<QString>& columns,
                               const QString& condition, const QVariantList& binds) {
    QString sql =
        QStringLiteral("SELECT %1 FROM %2 ").arg(columnList(columns).join(QLatin1Char(',')), table);
    if (!condition.isEmpty())
        sql += QStringLiteral("WHERE %1").arg(condition);
    sql += QLatin1Char(';');

    QJsonObject result;
    QSqlQuery* query = getQuery(sql, binds);
    if (!query) {
        result[QStringLiteral("status")] = 300;
        result[QStringLiteral("message")] = QStringLiteral("query is nullptr on sql:%1!").arg(sql);
    } else if (!query->isSelect()) {
        result[QStringLiteral("status")] = 301;
        result[QStringLiteral("message")] = QStringLiteral("NotSelectStatement");
    } else if (!query->next()) {
        result[QStringLiteral("status")] = 201;
        result[QStringLiteral("message")] = QStringLiteral("NoRecords");
    } else {
        QJsonArray sets;
        // The next() in the last test already stands on the first row, so the row is read before
        // moving on.
        do {
            QJsonObject row;
            // Values are taken by position and named after the list, so each entry must stand for
            // exactly one result column; "*" would break the match.
            for (int i = 0; i < columns.size(); ++i) {
                bool keep = false;
                const QJsonValue value = jsonOfColumn(query->value(i), &keep);
                if (keep)
                    row[columns.at(i)] = value;
            }
            sets.append(row);
        } while (query->next());
        result[QStringLiteral("status")] = 200;
        result[QStringLiteral("message")] = QStringLiteral("Succeed");
        result[QStringLiteral("sets")] = sets;
    }
    delete query;
    qInfo() << "66666:" << sql;
    return result;
}

// Columns and values must have the same length and order: one placeholder is made per value.
bool SqliteHelp::insert(const QString& table, const QVector<QString>& columns,
                        const QVector<QVariant>& values) {
    if (!usable())
        return false;
    const KeptWrite kept = rowWrite(KeptWrite::Insert, table, columns, values);
    if (deferred(kept))
        return true;
    QStringList placeholders;
    for (int i = 0; i < values.size(); ++i)
        placeholders << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 ( %2 ) VALUES ( %3 )")
                            .arg(table, columnList(columns).join(QLatin1Char(',')),
                                 placeholders.join(QLatin1Char(',')));
    QSqlQuery query(m_db);
    return retryExec(query, sql, storedTexts(values)) || keptWhenBusy(kept);
}

// The condition must not be empty, because WHERE is written in any case.
bool SqliteHelp::update(const QString& table, const QVector<QString>& columns,
                        const QVector<QVariant>& values, const QString& condition,
                        const QVariantList& binds) {
    if (!usable())
        return false;
    const KeptWrite kept = rowWrite(KeptWrite::Update, table, columns, values, condition, binds);
    if (deferred(kept))
        return true;
    QStringList pairs;
    for (const QString& column : columns)
        pairs << column + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(table, pairs.join(QLatin1Char(',')), condition);
    QSqlQuery query(m_db);
    // Placeholders are filled from left to right: columns a and b with the condition "id = ?" give
    // "a = ?,b = ? WHERE id = ?", so the values come before the condition's binds.
    return retryExec(query, sql, storedTexts(values) + binds) || keptWhenBusy(kept);
}

// Updates every row that matches the condition, or inserts one when none does. The condition is
// not used by the insert, so the key columns must also be among the values.
bool SqliteHelp::insertOrUpdate(const QString& table, const QVector<QString>& columns,
                                const QVector<QVariant>& values, const QString& condition,
                                const QVariantList& binds) {
    if (!usable())
        return false;
    // Whole, so that whether the row exists is asked when the write runs.
    const KeptWrite kept =
        rowWrite(KeptWrite::InsertOrUpdate, table, columns, values, condition, binds);
    if (deferred(kept))
        return true;
    QSqlQuery probe(m_db);
    bool ok = probe.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 ").arg(table, condition));
    for (const QVariant& value : binds)
        probe.addBindValue(value);
    if (!ok || !probe.exec()) {
        // The probe does not go through retryExec, so the busy mark that keptWhenBusy needs is set
        // here. It gets one try.
        const QString code = probe.lastError().nativeErrorCode();
        m_lastBusy = code == QLatin1String("5") || code == QLatin1String("6");
        return keptWhenBusy(kept);
    }
    const bool exists = probe.next();
    // Ends the read, so that the probe holds no lock of its own while the write runs.
    probe.finish();
    return exists ? update(table, columns, values, condition, binds)
                  : insert(table, columns, values);
}

// An empty condition empties the whole table. Both forms go through exec, so they are queued like
// other writes while the database is busy.
void SqliteHelp::deleteRows(const QString& table, const QString& condition,
                            const QVariantList& binds) {
    if (condition.isEmpty())
        exec(QStringLiteral("DELETE FROM %1").arg(table));
    else
        exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, condition), binds);
}

// The result starts with a space: "a" and "b" with "," grow to " a,b," and end as " a,b" once the
// last separator is cut. Entries that are not strings add an empty text.
QString SqliteHelp::joinJsonArray(const QJsonArray& array, const QString& separator) {
    if (array.isEmpty())
        return QString();
    QString text = QStringLiteral(" ");
    for (const QJsonValue& value : array)
        text += value.toString() + separator;
    const int last = text.lastIndexOf(separator);
    if (!separator.isEmpty() && last >= 0)
        text.remove(last, separator.size());
    return text;
}

QString SqliteHelp::lastErrorText() const {
    return m_errorText;
}

// The statements can be called twice, so whatever they do besides writing must bear repeating. If
// the commit fails, the rollback undoes the first pass and the second runs without a transaction,
// each statement on its own. When no transaction can be started, that is how the single pass runs.
void SqliteHelp::runBatched(const std::function<void()>& statements) {
    const bool batched = usable() && m_db.transaction();
    statements();
    if (batched && !m_db.commit()) {
        m_db.rollback();
        statements();
    }
}

// The copy shares the connection, so holders should drop it before this helper is destroyed or
// opened again.
QSqlDatabase SqliteHelp::database() const {
    return m_db;
}
