/*
 * Each download is one table row that changes state through these calls: add() writes it with an
 * empty path and save_name, finish() fills both and sets isDone, markDeleted() flags it, and
 * remove() or clear() takes it out. history() and pathOf() read it back through queries that they
 * own and that may be null. The write calls report no outcome to the caller.
 */
#include "web/downloads/downloadrecords.h"

#include "foundation/data/sqlitehelp.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVariant>
#include <memory>

namespace {
const char kTable[] = "download_record";
}

QString DownloadRecords::newId() {
    const QString seed = QString::number(QDateTime::currentDateTime().toMSecsSinceEpoch()) +
                         QLatin1Char('-') +
                         QString::number(QRandomGenerator::global()->generate64());
    return QString::fromLatin1(
        QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Columns are read by position, so the select list and the value() indexes must change together.
QList<DownloadRecord> DownloadRecords::history() const {
    QList<DownloadRecord> records;
    if (!m_db)
        return records;
    std::unique_ptr<QSqlQuery> query(m_db->getQuery(QStringLiteral(
        "select id,save_name,path,url,size,date,isDeleted,rowid  from download_record where "
        "isDone = 1 and isShow = 1")));
    if (!query)
        return records;
    while (query->next()) {
        DownloadRecord r;
        r.id = query->value(0).toString();
        r.saveName = query->value(1).toString();
        r.path = query->value(2).toString();
        r.url = query->value(3).toString();
        r.size = query->value(4).toDouble();
        r.date = query->value(5).toString();
        r.isDeleted = query->value(6).toInt() != 0;
        r.rowid = query->value(7).toInt();
        records << r;
    }
    return records;
}

void DownloadRecords::add(const QString& id, const QString& name, const QString& url,
                          qint64 size, const QString& date) {
    if (!m_db)
        return;
    m_db->insert(QString::fromLatin1(kTable),
                 {"id", "name", "url", "size", "date", "path", "save_name"},
                 {id, name, url, size, date, QString(""), QString("")});
}

// Only the last part of path becomes save_name: "/tmp/a.pdf" gives "a.pdf". If the row was cleared
// while the transfer ran, the update matches nothing and creates no record.
void DownloadRecords::finish(const QString& id, const QString& path) {
    if (m_db)
        m_db->exec(QStringLiteral(
                       "update download_record set isDone = 1, path = ?, save_name = ? where id = ?"),
                   {path, QFileInfo(path).fileName(), id});
}

// The row stays in history(), which does not filter on isDeleted.
void DownloadRecords::markDeleted(const QString& id) {
    if (m_db)
        m_db->exec(QStringLiteral("update download_record set isDeleted = 1 where id = ?"), {id});
}

void DownloadRecords::remove(const QString& id) {
    if (m_db)
        m_db->deleteRows(QString::fromLatin1(kTable), QStringLiteral("id = ?"), {id});
}

void DownloadRecords::clear() {
    if (m_db)
        m_db->deleteRows(QString::fromLatin1(kTable), QString());
}

QString DownloadRecords::pathOf(const QString& id) const {
    if (!m_db)
        return QString();
    std::unique_ptr<QSqlQuery> query(
        m_db->getQuery(QStringLiteral("select path from download_record where id = ?"), {id}));
    // A running download also gives empty text, because add() stored an empty path.
    return query && query->next() ? query->value(0).toString() : QString();
}
