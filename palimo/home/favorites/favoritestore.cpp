/*
 * Turns the favourites operations into SQL on one borrowed connection, which must outlive the
 * store. folderCounts() hands out the codes that files() filters by, and files() hands out the
 * entries that deleteFiles() matches, so entries must come back just as they were read. count() is
 * the lookup shared by the group totals, the code search and the choice between update and insert.
 */
#include "home/favorites/favoritestore.h"

#include "foundation/data/sqlitehelp.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <memory>

// No database, no query and no row all give 0, so callers read 0 as "none found".
int FavoriteStore::count(const QString& sql, const QVariantList& binds) {
    std::unique_ptr<QSqlQuery> query(m_db ? m_db->getQuery(sql, binds) : nullptr);
    return query && query->next() ? query->value(0).toInt() : 0;
}

void FavoriteStore::addFolder(const QString& name) {
    if (!m_db)
        return;
    quint32 seconds = quint32(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
    // Two groups made in the same second would otherwise share every document.
    QString code = QString::number(seconds, 16);
    // For example, when 65a0b1ff is taken, 65a0b200 is tried next.
    while (count(QStringLiteral("select count(*) from favorite_folder where code=?"), {code}) > 0)
        code = QString::number(++seconds, 16);
    m_db->exec(QStringLiteral("INSERT INTO favorite_folder ( name, code, weight ) VALUES (?, ?, 0)"),
               {name, code});
}

void FavoriteStore::renameFolder(const QString& name, const QString& code) {
    if (m_db)
        m_db->exec(QStringLiteral("update favorite_folder set name=? where code=?"), {name, code});
}

// Only the group's row goes; its documents stay in favorite_files and are still listed under
// "all".
void FavoriteStore::deleteFolder(const QString& code) {
    if (m_db)
        m_db->deleteRows(QStringLiteral("favorite_folder"), QStringLiteral("code=?"), {code});
}

QVector<FavoriteFolderInfo> FavoriteStore::folderCounts() {
    QVector<FavoriteFolderInfo> folders;
    if (!m_db)
        return folders;
    {
        std::unique_ptr<QSqlQuery> all(m_db->getQuery(QStringLiteral("select count(*) from favorite_files")));
        if (all && all->next())
            folders.append({QStringLiteral("全部"), QStringLiteral("all"), all->value(0).toInt(), false});
    }
    // The groups are read to the end and the query is released before count() runs further queries
    // on the same connection.
    std::unique_ptr<QSqlQuery> groups(m_db->getQuery(QStringLiteral("select name, code from favorite_folder")));
    QVector<FavoriteFolderInfo> stored;
    while (groups && groups->next())
        stored.append({groups->value(0).toString(), groups->value(1).toString(), 0, true});
    groups.reset();
    for (FavoriteFolderInfo& group : stored) {
        // A document with the folder text "65a0b1ff;65a0b200;" matches both codes and counts in
        // both groups, so the group counts can add up to more than the total.
        group.count = count(QStringLiteral("select count(*) from favorite_files where folder like ?"),
                            {QLatin1Char('%') + group.code + QLatin1Char('%')});
        folders.append(group);
    }
    return folders;
}

QVector<FavoriteFileInfo> FavoriteStore::files(const QString& code) {
    QVector<FavoriteFileInfo> files;
    if (!m_db)
        return files;
    // "all" needs its own query: codes are hexadecimal, so a pattern made from it would match no
    // stored code.
    std::unique_ptr<QSqlQuery> query(
        code == QLatin1String("all")
            ? m_db->getQuery(QStringLiteral("select title, folder, pathname, atime from "
                                            "favorite_files order by atime desc"))
            : m_db->getQuery(QStringLiteral("select title, folder, pathname, atime from "
                                            "favorite_files where folder like ? order by atime desc"),
                             {QLatin1Char('%') + code + QLatin1Char('%')}));
    while (query && query->next())
        files.append({query->value(0).toString(), query->value(1).toString(),
                      query->value(2).toString(), query->value(3).toUInt()});
    return files;
}

void FavoriteStore::deleteFiles(const QVector<FavoriteFileInfo>& files) {
    if (!m_db)
        return;
    // An entry read before assign() changed the document's folder no longer matches and deletes
    // nothing.
    for (const FavoriteFileInfo& file : files)
        m_db->deleteRows(QStringLiteral("favorite_files"),
                         QStringLiteral("title=? and folder=? and pathname=?"),
                         {file.title, file.folder, file.pathname});
}

void FavoriteStore::assign(const QStringList& paths, const QString& codes) {
    if (!m_db)
        return;
    // No group is the empty text, never NULL, so the row is found again by its folder.
    const QString folder = codes.isNull() ? QStringLiteral("") : codes;
    for (const QString& path : paths) {
        // A known path keeps its title and atime, so regrouping does not move it in the
        // newest-first order.
        if (count(QStringLiteral("select count(*) from favorite_files where pathname=?"), {path}) > 0) {
            m_db->exec(QStringLiteral("UPDATE favorite_files SET folder=? WHERE pathname=?"),
                       {folder, path});
            continue;
        }
        // The file name without its last suffix.
        const QString name = QFileInfo(path).fileName();
        // "report.v2.pdf" gives the title "report.v2"; a name without a dot is kept whole.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        m_db->exec(QStringLiteral("INSERT INTO favorite_files ( title, folder, pathname, atime ) "
                                  "VALUES (?, ?, ?, ?)"),
                   {dot < 0 ? name : name.left(dot), folder, path,
                    QDateTime::currentSecsSinceEpoch()});
    }
}
