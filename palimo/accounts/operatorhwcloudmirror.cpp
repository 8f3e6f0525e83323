// OperatorHWCloud: the local mirror of the drive, the refresh-token table, the per-user paths and
// the start of a listing sync. Every statement binds its outside values.
#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "accounts/synchcloudinfotolocaldb.h"

#include "foundation/data/dbdeclaration.h"
#include "foundation/data/dbmana.h"
#include "foundation/files/fileidentity.h"
#include "foundation/files/safepaths.h"
#include "foundation/services/servicehosts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QVariant>

namespace {
// Without an AM/PM mark, hh runs from 00 to 23. Milliseconds and the time zone are not kept in the
// text.
constexpr char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// The messages are UTF-8 literals with Chinese text, so they are decoded explicitly, and noquote
// keeps the log from escaping them.
void logFailure(const char* function, const char* text) {
    qInfo().noquote() << function << ":::::::" << QString::fromUtf8(text);
}

// One text column of the row with this id; empty without a row.
QString columnOf(const QString& column, const QString& id) {
    // A column name can't be bound as a value, so it is pasted into the statement. Pass only fixed
    // names from the code, as the callers here do; the id is bound.
    QSqlQuery* query = DBMana::select_MT(
        QStringLiteral("SELECT %1 FROM hwcloudinfo where id=?").arg(column), {id},
        HWCloudState::userReadInfoDbPath());
    // The value is copied out before the query is released. An empty result does not tell a
    // missing row from an empty column.
    const QString value = query->next() ? query->value(0).toString() : QString();
    DBMana::releaseQuery(query);
    return value;
}

} // namespace

QString OperatorHWCloud::cloudLocalComponent(const QString& driveName) {
    return toSafeFileName(driveName);
}

// Turns a stored relative path into an absolute one under the user's files folder, or an empty
// string if it does not stay below that folder. Callers must treat empty as "no local file".
QString OperatorHWCloud::confinedLocalPath(const QString& relativePath) {
    const QString root = HWCloudState::localFilesRoot();
    // Without a root the joined path would start at "/", so nothing is resolved until setUserPaths
    // has run.
    if (root.isEmpty() || relativePath.isEmpty())
        return QString();
    // cleanPath folds ".." before the check, so the place really named is judged: with root
    // /d/u/files, "a/../b.pdf" becomes /d/u/files/b.pdf, while "a/.." becomes the root itself and
    // is refused.
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + relativePath);
    return isPathInsideFolder(path, root) && path != QDir::cleanPath(root) ? path : QString();
}

// Must run before setUserPaths, which does nothing while the local root is empty.
void OperatorHWCloud::setLocalPaths(const QString& localRoot, const QString& systemDbPath) {
    HWCloudState::setLocalRoot(localRoot);
    HWCloudState::setSystemDbPath(systemDbPath);
}

void OperatorHWCloud::setUserPaths(const QString& userId) {
    const QString root = HWCloudState::localRoot();
    const QString folderName = cloudLocalComponent(userId);
    // An id that would have to be altered to serve as a folder name is refused rather than mapped,
    // since two users could otherwise end up sharing one folder. The paths in HWCloudState then
    // stay as they were.
    if (root.isEmpty() || folderName.isEmpty() || folderName != userId)
        return;
    const QString userFolder = root + QLatin1Char('/') + folderName;
    makeOwnerOnlyFolder(userFolder);
    HWCloudState::setUserReadInfoDbPath(userFolder + QStringLiteral("/userReadInfo.db"));
    // The database lies beside the files folder, not in it, so a path that confinedLocalPath
    // accepts does not lead to the database.
    HWCloudState::setLocalFilesRoot(userFolder + QStringLiteral("/files"));
    makeOwnerOnlyFolder(userFolder + QStringLiteral("/files"));
}

bool OperatorHWCloud::needSynchDataToLocal() const {
    // The limit itself does not count: 3600 seconds gives false, 3601 gives true. A clock set back
    // makes the difference negative and also gives false.
    return m_lastSync.secsTo(QDateTime::currentDateTime()) > 3600;
}

void OperatorHWCloud::setLastUpdateTime(const QDateTime& time) {
    QSettings store(QStringLiteral("Update"), QStringLiteral("HWCloud"));
    store.setValue(QStringLiteral("lastUpdate"), time.toString(QLatin1String(kTimeFormat)));
    // needSynchDataToLocal reads this member, not the settings, so both have to be updated
    // together.
    m_lastSync = time;
}

// An empty key lists the whole mirror. Otherwise byName chooses between a match anywhere in the
// file name and the direct children of the folder whose id is the key.
void OperatorHWCloud::getFilesInfoFromDB(const QString& key, bool byName,
                                         QList<HWCFileInfo>& list) {
    list.clear();
    QString sql = QStringLiteral(
        "SELECT id,fileName,parentFolder,size,description,mimeType,filePath,type,editedByMeTime,"
        "lastReadPosInfo,editedNoteByMeTime FROM hwcloudinfo");
    QVariantList binds;
    if (!key.isEmpty() && byName) {
        QString escaped = key;
        // The backslash must be doubled first; done later, it would also double the ones added for
        // "%" and "_". The key "50%_a" becomes "50\%\_a" and matches literally.
        escaped.replace('\\', QStringLiteral("\\\\"))
            .replace('%', QStringLiteral("\\%"))
            .replace('_', QStringLiteral("\\_"));
        sql += QStringLiteral(" WHERE fileName LIKE ? ESCAPE '\\'");
        binds << QStringLiteral("%") + escaped + QStringLiteral("%");
    } else if (!key.isEmpty()) {
        sql += QStringLiteral(" WHERE parentFolder=?");
        binds << key;
    }
    QSqlQuery* query = DBMana::select_MT(sql, binds, HWCloudState::userReadInfoDbPath());
    while (query->next()) {
        HWCFileInfo info;
        // The indexes follow the column order of the SELECT above, so a new column belongs at its
        // end or the numbers here must shift.
        info.id = query->value(0).toString();
        info.fileName = query->value(1).toString();
        info.parentFolder = query->value(2).toString();
        info.size = int(query->value(3).toString().toUInt());
        info.description = query->value(4).toString();
        info.mimeType = query->value(5).toString();
        info.filePath = query->value(6).toString();
        info.type = query->value(7).toString();
        info.editedByMeTime = query->value(8).toString();
        info.lastReadPosInfo = query->value(9).toString();
        info.editedNoteByMeTime = query->value(10).toString();
        list.append(info);
    }
    DBMana::releaseQuery(query);
}

// Gives the file's path relative to the files folder. A stored path wins; otherwise it is built
// from the folder names and saved for later calls. For a.pdf in Books, inside Work under the root,
// the result is "Work/Books/a.pdf".
QString OperatorHWCloud::getFilePathFromDB(const QString& fileId, const QString& fileName,
                                           const QString& parentFolder, bool) {
    const QString stored = columnOf(QStringLiteral("filePath"), fileId);
    if (!stored.isEmpty())
        return stored;
    QString path = cloudLocalComponent(fileName);
    if (path.isEmpty())
        return QString();
    const QString db = HWCloudState::userReadInfoDbPath();
    const QString root = HWCloudState::rootFolderId();
    QString current = parentFolder;
    QSet<QString> seen; // a folder that lists itself among its ancestors ends the walk
    // The walk goes upwards from the direct parent and ends at the root, at a folder already
    // visited or at one without a row. In the last two cases the path holds the levels gathered so
    // far.
    while (current != root && !seen.contains(current)) {
        seen.insert(current);
        QSqlQuery* query = DBMana::select_MT(
            QStringLiteral("SELECT id,fileName,parentFolder,filePath FROM hwcloudinfo where id=?"),
            {current}, db);
        const bool found = query->next();
        const QString folder = found ? cloudLocalComponent(query->value(1).toString()) : QString();
        const QString parent = found ? query->value(2).toString() : QString();
        DBMana::releaseQuery(query);
        if (!found)
            break;
        if (!folder.isEmpty()) // an unusable folder name adds no level
            path = folder + QLatin1Char('/') + path;
        current = parent;
    }
    // A failed save is only logged: the path is still valid for this call, and the next call
    // builds it again.
    if (!DBMana::exec(QStringLiteral("UPDATE  hwcloudinfo set filePath=? where id=?"),
                      {path, fileId}, db))
        logFailure(Q_FUNC_INFO, "更新路径失败!");
    return path;
}

// Without a row it returns false and leaves the outputs untouched. If the row exists but its path
// is refused, it also returns false, yet outFileId and lastReadPosInfo have been set and localPath
// is empty.
bool OperatorHWCloud::getLocalFileInfoFromDB(const QString& fileId, QString& localPath,
                                             QString& outFileId, QString& lastReadPosInfo) {
    QSqlQuery* query = DBMana::select_MT(
        QStringLiteral(
            "SELECT fileName,parentFolder,filePath,lastReadPosInfo FROM hwcloudinfo where id=?"),
        {fileId}, HWCloudState::userReadInfoDbPath());
    const bool found = query->next();
    const QString fileName = found ? query->value(0).toString() : QString();
    const QString parent = found ? query->value(1).toString() : QString();
    QString relative = found ? query->value(2).toString() : QString();
    if (found)
        lastReadPosInfo = query->value(3).toString();
    // Released before getFilePathFromDB runs queries of its own, which is why the values were
    // copied out above.
    DBMana::releaseQuery(query);
    if (!found)
        return false;
    outFileId = fileId;
    if (relative.isEmpty())
        relative = getFilePathFromDB(fileId, fileName, parent, false);
    localPath = confinedLocalPath(relative);
    return !localPath.isEmpty();
}

QString OperatorHWCloud::getParentFolderFromDB(const QString& fileId, bool) {
    return columnOf(QStringLiteral("parentFolder"), fileId);
}

// Builds the chain from the topmost folder down to folderId as name and id pairs: for Books (9)
// inside Work (7), the id 9 gives (Work, 7), (Books, 9). The list is not cleared, so earlier
// entries stay behind the new ones.
void OperatorHWCloud::getParentFolderTreeFromDB(const QString& folderId,
                                                QList<QPair<QString, QString>>& pairs) {
    QString current = folderId;
    QSet<QString> seen;
    // Unlike getFilePathFromDB, this does not stop at the root id. A folder without a row is added
    // with an empty name, and its empty parent then ends the loop.
    while (!current.isEmpty() && !seen.contains(current)) {
        seen.insert(current);
        pairs.prepend({columnOf(QStringLiteral("fileName"), current), current});
        current = columnOf(QStringLiteral("parentFolder"), current);
    }
}

QString OperatorHWCloud::getLastReadPosInfoFromDB(const QString& fileId) {
    return columnOf(QStringLiteral("lastReadPosInfo"), fileId);
}

bool OperatorHWCloud::updateFileLastReadPosInfo(const QString& fileId,
                                                const QString& lastReadPosInfo) {
    const bool ok =
        DBMana::exec(QStringLiteral("UPDATE hwcloudinfo SET lastReadPosInfo=? where id=?"),
                     {lastReadPosInfo, fileId}, HWCloudState::userReadInfoDbPath());
    if (!ok)
        logFailure(Q_FUNC_INFO, "更新LastOpen失败!");
    return ok;
}

bool OperatorHWCloud::updateNoteEditTime(const QString& fileId, const QString& editTime) {
    const bool ok =
        DBMana::exec(QStringLiteral("UPDATE hwcloudinfo SET editedNoteByMeTime=? where id=?"),
                     {editTime, fileId}, HWCloudState::userReadInfoDbPath());
    if (!ok)
        logFailure(Q_FUNC_INFO, "更新LastOpen失败!");
    return ok;
}

// Removes just the mirror row; the file on the drive and any local copy stay.
// deleteFileFromHWCloud is the call that asks the drive to delete.
bool OperatorHWCloud::deleteFileFromHWCloudDb(const QString& fileId) {
    const bool ok = DBMana::exec(QStringLiteral("DELETE FROM hwcloudinfo where id=?"), {fileId},
                                 HWCloudState::userReadInfoDbPath());
    if (!ok)
        logFailure(Q_FUNC_INFO, "数据库删除数据失败!");
    return ok;
}

bool OperatorHWCloud::insertFileInfoToDB(const QJsonObject& fileObject,
                                         const QString& parentFolder, const QString& noteId,
                                         const QString& noteEditTime, bool) {
    const QString db = HWCloudState::userReadInfoDbPath();
    const QString id = fileObject.value("id").toString();
    QSqlQuery* query =
        DBMana::select_MT(QStringLiteral("SELECT * FROM hwcloudinfo WHERE id=?"), {id}, db);
    const bool exists = query->next();
    DBMana::releaseQuery(query);
    // An existing row counts as success and is left unchanged, so its saved local path and reading
    // position survive a repeated insert. New details from the drive are not merged in here.
    if (exists)
        return true;
    const QString name = fileObject.value("fileName").toString();
    const QString mime = fileObject.value("mimeType").toString();
    // The statement names no columns, so values land by position: ten bound ones and three empty
    // literals, in places 7, 10 and 13, fill thirteen columns. A change to the table's columns or
    // their order must be matched here.
    return DBMana::exec(
        QStringLiteral("insert into hwcloudinfo values(?,?,?,?,?,?,'',?,?,'',?,?,'')"),
        {id, name, parentFolder, QString::number(SynchCloudInfoToLocalDB::sizeOf(fileObject)),
         fileObject.value("editedByMeTime").toString(), fileObject.value("sha256").toString(),
         mime, getCloudFileType(mime, name), noteId, noteEditTime},
        db);
}

bool OperatorHWCloud::checkUserTokenTable(const QString& dbPath, const QString& tableName) {
    // The list alternates column name and type. With userId as primary key, a user can have one
    // token row at most.
    return checkTableAndCreate(dbPath, tableName,
                               {"userId", "varchar PRIMARY KEY", "userRefreshToken", "varchar",
                                "dateTime", "varchar"});
}

void OperatorHWCloud::getDbFromHWCloud(const QString& folderId, bool restart,
                                       const QString& attach) {
    Q_UNUSED(restart) // a finished sync leaves nothing running, so there is nothing to restart
    if (m_syncRunning) {
        // A second request from a nested loop of the running sync: refused, the running one
        // keeps its object.
        emit finishGetDbFromHWCloud(0, false, attach);
        return;
    }
    // Set before the sync starts, because a nested event loop inside it can call this method
    // again.
    m_syncRunning = true;
    const QString filesUrl = driveUrl(ServiceHost::DriveHost, m_endpoints.filesPath);
    SynchCloudInfoToLocalDB sync(filesUrl, filesUrl, HWCloudState::userReadInfoDbPath(),
                                 HWCloudState::accessToken(), folderId);
    // Stays 0, reported as failure, if no final state arrives. State 1 is success and a negative
    // one is failure; other states are passed over.
    int outcome = 0;
    connect(&sync, &SynchCloudInfoToLocalDB::requestClearLocalHWCFolder, this,
            &OperatorHWCloud::requestClearLocalHWCFolder);
    connect(&sync, &SynchCloudInfoToLocalDB::stateChange, this, [&outcome](int state, int) {
        if (state == 1 || state < 0)
            outcome = state;
    });
    sync.startSynch();
    // Cleared before the signal, so that a listener may start the next sync straight from its
    // handler instead of being refused.
    m_syncRunning = false;
    emit finishGetDbFromHWCloud(1, outcome == 1, attach);
}
