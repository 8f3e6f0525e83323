#pragma once
// FavoriteStore: the favourite documents (table favorite_files) and their groups (table
// favorite_folder) of public.db, behind the main window's favourites operations.
//
// A document belongs to a group when its folder text (codes each followed by ";") contains the
// group's code. The pseudo-group "all" ("全部") stands for every favourite and is never stored.
// Group codes are the creation second in lower-case hexadecimal, counted up while taken, so two
// groups never share a code. Every value reaches SQL as a bound parameter. There is no cache.
//
// Works on the caller's connection (GUI thread); a closed database gives empty lists and
// skipped writes, failures are not reported. Nothing throws.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class SqliteHelp;

struct FavoriteFolderInfo {
    QString name;
    QString code;
    int count = 0;
    bool editable = true; // false for the "all" entry
};

struct FavoriteFileInfo {
    QString title;
    QString folder;
    QString pathname;
    quint32 atime = 0;
};

class FavoriteStore {
public:
    explicit FavoriteStore(SqliteHelp* db) : m_db(db) {}

    void addFolder(const QString& name);
    void renameFolder(const QString& name, const QString& code);
    void deleteFolder(const QString& code);
    // "全部" with the count of every favourite, then each group in creation order.
    QVector<FavoriteFolderInfo> folderCounts();
    // The favourites of the group ("all": every one), newest first.
    QVector<FavoriteFileInfo> files(const QString& code);
    // Deletes every row equal to an entry in title, folder and path.
    void deleteFiles(const QVector<FavoriteFileInfo>& files);
    // Replaces the groups of each favourite path with codes, or adds it with its title and now.
    void assign(const QStringList& paths, const QString& codes);

private:
    int count(const QString& sql, const QVariantList& binds);

    SqliteHelp* m_db = nullptr;
};
