// DownloadRecords: the browser's download history in the table "download_record" of public.db.
// Every value goes in as a bound parameter, so paths with quotes and ids from a page cannot
// change a statement. Without a database every call does nothing (and reads nothing).
//
// Not owning the connection; GUI thread only (the connection's thread). Nothing throws.
#pragma once

#include <QList>
#include <QString>

class SqliteHelp;

struct DownloadRecord {
    QString id;
    QString saveName;
    QString path;
    QString url;
    double size = 0;
    QString date;
    bool isDeleted = false;
    int rowid = 0;
};

class DownloadRecords {
public:
    explicit DownloadRecords(SqliteHelp* database) : m_db(database) {}

    // 32 lower-case hex digits: the MD5 of the millisecond time and a random part, so two
    // downloads in one millisecond never share a record.
    static QString newId();

    // The finished, shown records in table order.
    QList<DownloadRecord> history() const;
    // The record of a download that starts: its suggested name, source, announced size, date.
    void add(const QString& id, const QString& name, const QString& url, qint64 size,
             const QString& date);
    // The download finished at path.
    void finish(const QString& id, const QString& path);
    void markDeleted(const QString& id);
    void remove(const QString& id);
    // Every record, finished or not.
    void clear();
    // The stored path of the record; empty when there is none.
    QString pathOf(const QString& id) const;

private:
    SqliteHelp* m_db;
};
