// MdiChild's translation records: the row of translate_files behind a translation the window
// shows, and its announcement to the home page's translation list.
#include "document/mdichild.h"

#include "document/translation/translationversions.h"
#include "foundation/files/jsontext.h"
#include "pageview/view/pagerender.h"
#include "readingaids/translation/translate.h"
#include "shell/window/mainwindow.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>

#include <memory>

// A database set on the window itself goes before the main window's. The result can be null, so a
// caller that uses it directly has to check.
SqliteHelp* MdiChild::recordsDatabase() const {
    return m_recordsDatabase ? m_recordsDatabase : MainWindow::getSqliteHelp(m_mainWindow);
}

// The record is written before the list update, which reads translate_files again. A row it then
// finds valid is not announced a second time.
void MdiChild::recordShownTranslation() {
    const QString fileName = QFileInfo(m_pageRender->filePath()).fileName();
    const QJsonObject row =
        updateTranslateFileRecord(recordsDatabase(), m_fileId, fileName, m_openKind,
                                  versionNumberForBit(m_currentVersion), m_fileMd5);
    if (!row.isEmpty())
        emit addTranslateSig(getStringFromJsonObject(row));
    updateHomepageTranslateList(m_fileId);
}

// The row is looked up in translate_files alone, by id and version, with every value bound; the
// version is the number the job and the home list use.
bool MdiChild::updateHomepageTranslateList(const QString& id) {
    const QFileInfo document(m_pageRender->filePath());
    const QString fileName = document.fileName();
    const int version = versionNumberForBit(m_currentVersion);
    SqliteHelp* db = recordsDatabase();
    if (!db)
        return false;
    // The query object is owned here. A null one means the query failed, and it takes the same
    // branch as a missing row, differing only in what is logged.
    std::unique_ptr<QSqlQuery> query(db->getQuery(
        QStringLiteral("select timest, isValid from translate_files where id=? AND version=?;"),
        {id, version}));
    qint64 timest = 0;
    bool result = false;
    if (query && query->next()) {
        // A row already valid needs no write and no announcement. One with isValid 0 is made valid
        // again below and keeps its stored time.
        if (query->value(1).toInt() != 0)
            return true;
        timest = query->value(0).toLongLong();
        result = db->exec(
            QStringLiteral("UPDATE translate_files SET isValid=1 where id=? AND version=?;"),
            {id, version});
    } else {
        // With no stored time the file's creation time stands in, in seconds, or 0 where the file
        // system does not give one.
        const QDateTime created = document.birthTime();
        timest = created.isValid() ? created.toSecsSinceEpoch() : 0;
        if (query)
            qCInfo(lcTranslate()).noquote()
                << QStringLiteral("FileID:%1 filename:%2 doesn't exists in table translate_files!")
                       .arg(id, document.completeBaseName());
        else
            qCCritical(lcTranslate()).noquote() << "query id:" + id + " failed.";
        // OR IGNORE leaves an existing row with the same key untouched, which matters when the
        // lookup failed and the row may be there after all.
        result = db->exec(QStringLiteral("INSERT OR IGNORE INTO translate_files (id, filemd5, "
                                         "timest, state, progress, isValid, version) "
                                         "values(?, ?, ?, 1, 100, 1, ?);"),
                          {id, m_fileMd5, timest, version});
    }
    // State 1 and progress 100 repeat the values inserted above. The announcement goes out even if
    // the write failed; its last argument carries the outcome.
    const QJsonObject announcement =
        translateRowObject(id, fileName, m_fileMd5, timest, 1, 100, m_openKind, result);
    emit addTranslateSig(getStringFromJsonObject(announcement));
    return result;
}
