// The rows of translate_files that the translation job and the document window write. Every
// value is bound; (id, version) is the row key.
#include "readingaids/translation/translate.h"

#include "foundation/files/jsontext.h"
#include "foundation/process/processstate.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

// Splits the name at its last dot: /tmp/report.final.pdf gives filename report.final and type pdf.
// A name without a dot appears whole in both fields.
QJsonObject translateRowObject(const QString& id, const QString& fileName, const QString& md5,
                               qint64 timest, int state, int progress, int kind, bool result) {
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return QJsonObject{{"result", result},
                       {"id", id},
                       {"filename", dot < 0 ? name : name.left(dot)},
                       {"type", dot < 0 ? name : name.mid(dot + 1)},
                       {"filemd5", md5},
                       {"timest", timest},
                       {"state", state},
                       {"progress", progress},
                       {"isCloud", kind == 1}};
}

// Makes the row for (id, version) visible and returns it as JSON. A row with isValid 0 is revived
// with its stored MD5, time, state and progress; a missing one is inserted as finished, state 1
// and progress 100. An empty object means there is nothing to announce: no database, a row that
// was already valid, or a failed insert.
QJsonObject updateTranslateFileRecord(SqliteHelp* db, const QString& id, const QString& fileName,
                                      int kind, int version, const QString& md5) {
    if (!db)
        return QJsonObject();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The unique_ptr deletes the query object on every return path. A null query falls through to
    // the insert.
    std::unique_ptr<QSqlQuery> query(db->getQuery(
        QStringLiteral("select filemd5, timest, state, progress, isValid from translate_files "
                       "where id=? AND version=?;"),
        {id, version}));
    if (query && query->next()) {
        if (query->value(4).toInt() != 0)
            return QJsonObject();
        // Only isValid changes, so the values read above still describe the row when it is
        // returned.
        db->exec(QStringLiteral("UPDATE translate_files SET isValid=1 WHERE id=? AND version=?;"),
                 {id, version});
        return translateRowObject(id, fileName, query->value(0).toString(), query->value(1).toInt(),
                                  query->value(2).toInt(), query->value(3).toInt(), kind);
    }
    if (!db->exec(QStringLiteral("INSERT INTO translate_files(id, filemd5, timest, state, "
                                 "progress, isValid, version) values(?, ?, ?, 1, 100, 1, ?);"),
                  {id, md5, now, version}))
        return QJsonObject();
    return translateRowObject(id, fileName, md5, now, 1, 100, kind);
}

// Matches by content, not by document: a state 1 row with this MD5 counts whatever its id, version
// or isValid. A failed query reads as false.
bool Translate::hasFinishedTranslation(const QString& md5) {
    std::unique_ptr<QSqlQuery> query(m_db->getQuery(
        QStringLiteral("select count(*) from translate_files where state = 1 AND filemd5 = ?;"),
        {md5}));
    return query && query->next() && query->value(0).toInt() > 0;
}

// Makes sure the job's (id, version) row exists and emits the matching signals. The loop goes
// through the rows of all versions of this id; reaching the insert means that none of them was
// this version's.
void Translate::addTranslateItem() {
    std::unique_ptr<QSqlQuery> query(m_db->getQuery(
        QStringLiteral("select isValid, state, version from translate_files where id=?;"), {m_id}));
    if (!query)
        qCWarning(lcTranslate()).noquote() << "query id:" + m_id + " failed.";
    bool rowExists = false;
    while (query && query->next()) {
        // Set before the version test, so another version's row counts too. It decides below
        // whether addTranslateSig is emitted.
        rowExists = true;
        if (query->value(2).toInt() != m_version)
            continue;
        // The helper leaves the state alone, so the state read by this query remains correct for
        // the test that follows.
        if (query->value(0).toInt() == 0) {
            const QJsonObject row =
                updateTranslateFileRecord(m_db.get(), m_id, m_fileName, m_kind, m_version, m_md5);
            if (!row.isEmpty())
                emit addTranslateSig(getStringFromJsonObject(row));
        }
        // State 0 is put back to state 2 with progress 2; a row in another state keeps its state
        // and progress.
        if (query->value(1).toInt() == 0) {
            // Only this version's row: another version's finished result stays finished.
            m_db->exec(QStringLiteral("UPDATE translate_files SET isValid=1, state=2, progress=2 "
                                      "where id=? AND version=?;"),
                       {m_id, m_version});
            emit translateProgressChanged(m_id, 2, 2, m_path);
        }
        // (id, version) is the key, so no second row can match.
        return;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // If the key already exists, for instance because the query above failed, OR IGNORE leaves
    // that row untouched and reports no error. A real failure marks the job as failed before a
    // signal goes out.
    if (!m_db->exec(QStringLiteral("INSERT OR IGNORE INTO translate_files (id, filemd5, timest, "
                                   "state, progress, isValid, version,user_id) "
                                   "values(?, ?, ?, 2, 2, 1, ?, ?);"),
                    {m_id, m_md5, now, m_version, g_loginInfo.uid})) {
        m_step = Failed;
        return;
    }
    emit translateProgressChanged(m_id, 2, 2, m_path);
    // If the id has a version 1 row and this job is version 2, only the progress signal is sent.
    if (!rowExists)
        emit addTranslateSig(
            getStringFromJsonObject(translateRowObject(m_id, m_fileName, m_md5, now, 2, 2, m_kind)));
}

// A progress of -1 means keep the stored value: (0, -1) writes state 0 and leaves progress as it
// was.
void Translate::updateTranslateRow(int state, int progress) {
    if (progress == -1)
        m_db->exec(QStringLiteral(" UPDATE translate_files SET state=? where id=? AND version=?;"),
                   {state, m_id, m_version});
    else
        m_db->exec(QStringLiteral(" UPDATE translate_files SET state=?, progress=? where id=? AND "
                                  "version=?;"),
                   {state, progress, m_id, m_version});
}
