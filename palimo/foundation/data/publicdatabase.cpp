#include "foundation/data/publicdatabase.h"

#include "foundation/data/shortcutkeys.h"
#include "foundation/files/fileoperations.h"
#include "foundation/files/safepaths.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <unistd.h>

namespace {

const QString kLocalUser = QStringLiteral("local_user");
// A lock held this long at start is another process's, not a passing read.
constexpr int kStartLockWaitMs = 500;
constexpr int kBusyRetryMs = 1000;
// Longer than another program's passing write takes; a lock held longer makes the library busy.
constexpr int kPassingLockMs = 200;
const char kKeptWritesHeader[] = "palimo kept library writes 1";

// The name of the file of kept writes for the library at path: named after the library, so that
// no other library ever takes them.
QString keptWritesName(const QString& path) {
    const QByteArray key =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("public-db-kept-writes-") + key;
}

// Where the writes kept while the library at path is busy wait for a later start, should the
// program end before the holder lets go: an owner-only folder of the user's own data, which
// outlives a restart of the machine (the temporary folder is emptied at boot on many systems).
QString keptWritesFile(const QString& path) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/kept-writes";
    return makeOwnerOnlyFolder(folder) ? folder + "/" + keptWritesName(path) : QString();
}

// Where earlier versions kept them: the private temporary folder.
QString formerKeptWritesFile(const QString& path) {
    const QString folder = getPrivateTempDir();
    return folder.isEmpty() ? QString() : folder + "/" + keptWritesName(path);
}

const char* const kTableStatements[] = {
    "CREATE TABLE IF NOT EXISTS \"recent_files\" (\"id\" TEXT, \"pathname\" TEXT, \"timest\" "
    "INTEGER, "
    "\"filekind\" INTEGER, \"lastReadPosInfo\" TEXT, \"autofix\" INT DEFAULT 0, \"user_id\" TEXT "
    "DEFAULT NULL, "
    "\"isShow\" INTEGER, PRIMARY KEY (\"id\"))",
    "CREATE TABLE IF NOT EXISTS \"favorite_files\" (\"title\" TEXT, \"pathname\" TEXT, \"folder\" "
    "char(128), "
    "\"atime\" INTEGER)",
    "CREATE TABLE IF NOT EXISTS \"favorite_folder\" (\"name\" TEXT, \"code\" char(128), \"weight\" "
    "INTEGER)",
    "CREATE TABLE IF NOT EXISTS \"translate_files\" (\"id\" TEXT, \"filemd5\" TEXT, \"timest\" "
    "INTEGER, "
    "\"state\" INTEGER, \"progress\" INTEGER, \"isValid\" INTEGER, \"version\" INTEGER DEFAULT 1, "
    "\"user_id\" INTEGER DEFAULT 1, PRIMARY KEY (\"id\", \"version\"))",
    "CREATE TABLE IF NOT EXISTS \"download_record\" (\"id\" TEXT, \"name\" TEXT, \"save_name\" "
    "TEXT, "
    "\"path\" TEXT, \"url\" TEXT, \"date\" TEXT, \"size\" INTEGER, \"isDone\" INTEGER DEFAULT 0, "
    "\"isDeleted\" INTEGER DEFAULT 0, \"isShow\" INTEGER DEFAULT 1, PRIMARY KEY (\"id\"))",
    "CREATE TABLE IF NOT EXISTS \"user\" (\"uid\" INTEGER, \"username\" TEXT, \"token\" TEXT, "
    "\"zektoken\" TEXT, \"timest\" INTEGER, \"isValid\" INTEGER, \"isLogin\" INTEGER, PRIMARY KEY "
    "(\"uid\"))",
};

const char kSearchHistoryStatement[] =
    "CREATE TABLE IF NOT EXISTS \"searchHistory\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, "
    "\"itemInfo\" TEXT, \"type\" INTEGER, \"timestamp\" INTEGER DEFAULT (strftime('%s', 'now')), "
    "UNIQUE (\"itemInfo\", \"type\"))";

// Scratch copies (package contents, downloads in progress) live in the temporary folder and
// must not show up as recent documents. Compared as a folder prefix, so a document in, say,
// "/home/u/tmpfiles" is not mistaken for one in "/tmp".
bool isInsideTemporaryFolder(const QString& path) {
    const QString temp =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    return !temp.isEmpty() && (clean == temp || clean.startsWith(temp + QLatin1Char('/')));
}

} // namespace

PublicDatabase::PublicDatabase(QObject* parent) : QObject(parent) {}

PublicDatabase::~PublicDatabase() {
    if (!m_db || m_db->deferredWrites().empty())
        return;
    // Nothing is lost with the program: the file holds them for the next start.
    if (m_keptStored)
        qWarning().noquote() << QStringLiteral(
                                    "public.db is still held by another process at the end: %1 "
                                    "writes (recent documents, reading positions) wait in %2 "
                                    "for the next start")
                                    .arg(m_db->deferredWrites().size())
                                    .arg(keptWritesFile(m_path));
    else
        qWarning().noquote() << QStringLiteral(
                                    "public.db is still held by another process at the end: %1 "
                                    "writes (recent documents, reading positions) are lost, as "
                                    "no private file could keep them")
                                    .arg(m_db->deferredWrites().size());
}

QString PublicDatabase::defaultFolder() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                           QDir::separator() + QStringLiteral("Vosk") + QDir::separator() +
                           QStringLiteral("palimo"));
}

bool PublicDatabase::open(const QString& folder, const QString& connectionName) {
    QDir().mkpath(folder);
    m_path = QDir::cleanPath(folder + QDir::separator() + QStringLiteral("public.db"));
    // The file holds the account's login tokens.
    keepFileOwnerOnly(m_path);
    auto db = std::make_unique<SqliteHelp>();
    if (!db->openConnection(m_path, connectionName))
        return false;
    m_db = std::move(db);
    // Whenever another process holds the file, at the start or later, no statement waits for
    // it and no write is lost: the writes wait in order, and the file is tried every second.
    m_db->keepWritesWhenBusy(kPassingLockMs, [this] { onBusy(); });
    const std::vector<KeptWrite> stored = readKeptWrites();
    // Another process holding the file must not keep the window from showing.
    if (m_db->isLockedElsewhere(kStartLockWaitMs)) {
        enterBusy();
        runKeptWrites(stored); // kept again, behind nothing
        return true;
    }
    createTables();
    m_tablesMade = true;
    runKeptWrites(stored);
    if (!stored.empty())
        qInfo() << "public.db: writes kept by an earlier run written:" << stored.size();
    return true;
}

void PublicDatabase::enterBusy() {
    qWarning() << "public.db is held by another process; its writes wait, and it is tried again "
                  "every second";
    m_busy = true;
    m_db->setFailFastWhenBusy(true);
    // Recent entries, reading positions and the like written meanwhile wait for the lock.
    m_db->deferWrites();
    if (!m_busyTimer) {
        m_busyTimer = new QTimer(this);
        m_busyTimer->setInterval(kBusyRetryMs);
        connect(m_busyTimer, &QTimer::timeout, this, &PublicDatabase::tryWhileBusy);
    }
    m_busyTimer->start();
}

void PublicDatabase::onBusy() {
    if (!m_busy)
        enterBusy();
    if (!m_runningKept)
        storeKeptWrites();
}

void PublicDatabase::runKeptWrites(const std::vector<KeptWrite>& writes) {
    m_runningKept = true;
    for (const KeptWrite& write : writes)
        m_db->runKeptWrite(write);
    m_runningKept = false;
    storeKeptWrites();
}

void PublicDatabase::tryWhileBusy() {
    if (m_db->isLockedElsewhere(0))
        return;
    m_busyTimer->stop();
    m_db->setFailFastWhenBusy(false);
    m_busy = false;
    const std::vector<KeptWrite> writes = m_db->takeDeferredWrites();
    if (!m_tablesMade) {
        createTables();
        m_tablesMade = true;
    }
    runKeptWrites(writes);
    if (m_busy)
        return; // taken again meanwhile: what is left waits for the next try
    qInfo() << "public.db is free again; writes kept meanwhile:" << writes.size();
    emit available();
    emit recentFilesChanged(QString());
}

void PublicDatabase::storeKeptWrites() {
    const QString file = keptWritesFile(m_path);
    const std::vector<KeptWrite>& writes = m_db->deferredWrites();
    if (writes.empty()) {
        if (!file.isEmpty() && QFileInfo::exists(file))
            QFile::remove(file);
        m_keptStored = true;
        forgetFormerKeptWrites();
        return;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << QString::fromLatin1(kKeptWritesHeader) << m_path << quint32(writes.size());
    for (const KeptWrite& w : writes)
        out << qint32(w.kind) << w.sql << w.columns << w.values << w.condition << w.binds;
    QString error;
    if (!file.isEmpty())
        keepFileOwnerOnly(file); // made 0600 first: the new content keeps that mode
    m_keptStored = !file.isEmpty() && saveFileWhole(file, bytes, &error);
    if (m_keptStored)
        forgetFormerKeptWrites();
    else
        qWarning().noquote() << "public.db: the writes waiting for it cannot be kept in a file (" +
                                    (file.isEmpty() ? QStringLiteral("no private folder") : error) +
                                    "); they are lost should the program end first";
}

void PublicDatabase::forgetFormerKeptWrites() {
    if (!m_formerKeptFile.isEmpty())
        QFile::remove(m_formerKeptFile);
    m_formerKeptFile.clear();
}

std::vector<KeptWrite> PublicDatabase::readKeptWrites() {
    QString file = keptWritesFile(m_path);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        // Kept by an earlier version: read from there, stored anew here once they run (or at
        // once while the library is busy), and the old file goes.
        const QString former = formerKeptWritesFile(m_path);
        if (!former.isEmpty() && QFileInfo::exists(former)) {
            m_formerKeptFile = former;
            file = former;
        }
    }
    // Statements run from this file: only a regular file of the user's own is read.
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return {};
    QFile in(file);
    if (info.isSymLink() || !info.isFile() || info.ownerId() != ::getuid() ||
        !in.open(QIODevice::ReadOnly)) {
        qWarning() << "public.db: a file of kept writes that is not the user's is left out:"
                   << file;
        return {};
    }
    QDataStream stream(&in);
    stream.setVersion(QDataStream::Qt_5_15);
    QString header, path;
    quint32 count = 0;
    stream >> header >> path >> count;
    std::vector<KeptWrite> writes;
    const bool valid = header == QLatin1String(kKeptWritesHeader) &&
                       stream.status() == QDataStream::Ok && path == m_path;
    if (!valid)
        qWarning() << "public.db: a file of kept writes that is not one is left out:" << file;
    for (quint32 i = 0; valid && i < count; ++i) {
        KeptWrite w;
        qint32 kind = 0;
        stream >> kind >> w.sql >> w.columns >> w.values >> w.condition >> w.binds;
        if (stream.status() != QDataStream::Ok) {
            qWarning() << "public.db: the file of kept writes ends early; read:" << writes.size();
            break;
        }
        w.kind = kind;
        writes.push_back(w);
    }
    return writes;
}

void PublicDatabase::createTables() {
    // Batched: on their own, the thirty-odd statements run at every start would each wait for
    // the disk, before the window shows. Where the file already holds what they make, they
    // write nothing, and the start does not wait for the disk at all.
    m_db->runBatched([this] {
        for (const char* statement : kTableStatements)
            m_db->exec(QString::fromLatin1(statement));
        rebuildShortcutKeys(*m_db);
        // SQLite rewrites a row even when the value stays, so rows already invalid are spared.
        std::unique_ptr<QSqlQuery> valid(
            m_db->getQuery(QStringLiteral("SELECT 1 FROM user WHERE isValid IS NOT 0 LIMIT 1")));
        if (!valid || valid->next())
            m_db->exec(QStringLiteral("UPDATE user SET isValid=0;"));
        m_db->exec(QString::fromLatin1(kSearchHistoryStatement));
    });
}

SqliteHelp* PublicDatabase::sqliteHelp() const {
    return m_db.get();
}

void PublicDatabase::addOrUpdateRecentFile(const QString& id, const QString& path, int kind,
                                           const QString& cloudUserId) {
    if (!m_db || isInsideTemporaryFolder(path))
        return;
    m_db->deleteRows(QStringLiteral("recent_files"), QStringLiteral("id=?"), {id});
    m_db->insertOrUpdate(QStringLiteral("recent_files"),
                         {QStringLiteral("id"), QStringLiteral("pathname"),
                          QStringLiteral("timest"), QStringLiteral("filekind"),
                          QStringLiteral("user_id"), QStringLiteral("isShow")},
                         {id, path, QDateTime::currentSecsSinceEpoch(), kind,
                          kind == 0 ? kLocalUser : cloudUserId, 1},
                         QStringLiteral("id=?"), {id});
    emit recentFilesChanged(id);
}

void PublicDatabase::getRecentFiles(QStringList& ids, QStringList& paths, QList<int>& timests,
                                    QList<int>& kinds, bool cloudSignedIn,
                                    const QString& cloudUserId) const {
    if (!m_db)
        return;
    QString sql;
    QVariantList binds;
    if (!cloudSignedIn) {
        sql = QStringLiteral("select id,pathname, timest,filekind from recent_files where "
                             "filekind=0 and isShow=1 order by timest desc");
    } else if (cloudUserId.isEmpty()) {
        sql = QStringLiteral("select id,pathname, timest,filekind from recent_files where isShow=1 "
                             "order by timest desc");
    } else {
        sql = QStringLiteral(
            "select id,pathname,timest,filekind from recent_files where (user_id=? or "
            "user_id='local_user' or user_id is NULL)  and isShow=1 order by timest desc");
        binds << cloudUserId;
    }
    std::unique_ptr<QSqlQuery> query(m_db->getQuery(sql, binds));
    while (query && query->next()) {
        ids << query->value(0).toString();
        paths << query->value(1).toString();
        timests << query->value(2).toInt();
        kinds << query->value(3).toInt();
    }
}

QList<QPair<QString, QString>> PublicDatabase::recentMenuEntries(bool cloudSignedIn,
                                                                 const QString& cloudUserId) const {
    constexpr int kMenuSize = 5;
    QStringList ids, paths;
    QList<int> timests, kinds;
    getRecentFiles(ids, paths, timests, kinds, cloudSignedIn, cloudUserId);
    QList<QPair<QString, QString>> entries;
    for (int i = 0; i < qMin(kMenuSize, paths.size()); ++i) {
        const QString name = QFileInfo(paths.at(i).section(QLatin1Char('\n'), 0, 0)).fileName();
        entries << qMakePair(QStringLiteral("&%1 %2").arg(i + 1).arg(name), paths.at(i));
    }
    return entries;
}

QStringList PublicDatabase::getRecentFileById(const QString& id) const {
    if (!m_db)
        return {};
    std::unique_ptr<QSqlQuery> query(
        m_db->getQuery(QStringLiteral("select * from recent_files where id = ?"), {id}));
    if (!query || !query->next())
        return {};
    return {query->value(QStringLiteral("pathname")).toString(),
            query->value(QStringLiteral("timest")).toString(),
            query->value(QStringLiteral("filekind")).toString(),
            query->value(QStringLiteral("lastReadPosInfo")).toString()};
}

QString PublicDatabase::getRecentFileIdByPath(const QString& path) const {
    if (!m_db)
        return QString();
    std::unique_ptr<QSqlQuery> query(m_db->getQuery(
        QStringLiteral("select id from recent_files where pathname = ? and filekind = 0"), {path}));
    return query && query->next() ? query->value(0).toString() : QString();
}

QString PublicDatabase::getLastReadPos(const QString& path) const {
    if (!m_db)
        return QString();
    const QString stored =
        QDir::toNativeSeparators(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    std::unique_ptr<QSqlQuery> query(m_db->getQuery(
        QStringLiteral("select lastReadPosInfo from recent_files where pathname = ?"), {stored}));
    return query && query->next() ? query->value(0).toString() : QString();
}

void PublicDatabase::saveLastReadPos(const QString& viewState, const QString& id,
                                     bool rememberPosition) {
    if (!m_db || (rememberPosition && viewState.isEmpty()))
        return;
    m_db->exec(QStringLiteral("update recent_files set lastReadPosInfo=? where id=?"),
               {viewState.isNull() ? QStringLiteral("") : viewState, id});
}

void PublicDatabase::removeRecentFiles(const QStringList& ids, bool deleteRows) {
    if (!m_db)
        return;
    for (const QString& id : ids) {
        if (deleteRows)
            m_db->deleteRows(QStringLiteral("recent_files"), QStringLiteral("id=?"), {id});
        else
            m_db->update(QStringLiteral("recent_files"), {QStringLiteral("isShow")}, {0},
                         QStringLiteral("id=?"), {id});
    }
    emit recentFilesChanged(QString());
}

void PublicDatabase::replaceRecentFile(const QString& oldPath, const QString& newPath,
                                       const QString& id) {
    if (!m_db)
        return;
    m_db->deleteRows(QStringLiteral("recent_files"), QStringLiteral("pathname=?"), {oldPath});
    emit recentFilesChanged(QString());
    addOrUpdateRecentFile(id, newPath, 0);
}
