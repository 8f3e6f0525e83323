// PublicDatabase: the application database "public.db" in <Documents>/Vosk/palimo/ and its
// recent-files table.
//
// The main window owns one, opens it while it is constructed and hands its SqliteHelp to the
// library pages, the translation records, the download list and the account code. open()
// creates the folder, the database and every table, rebuilds the shortcut list and marks stored
// logins invalid. Every value from outside (ids, paths, view state) is bound, never quoted into
// the statement text.
//
// GUI thread only (the connection belongs to the thread that opened it). Failures are logged by
// SqliteHelp and otherwise give empty results; nothing throws.
#pragma once

#include "foundation/data/sqlitehelp.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class QTimer;

class PublicDatabase : public QObject {
    Q_OBJECT
public:
    explicit PublicDatabase(QObject* parent = nullptr);
    ~PublicDatabase() override;

    // <Documents>/Vosk/palimo, cleaned.
    static QString defaultFolder();

    // Creates the folder and opens folder/public.db on Qt's default connection name (or the
    // given one), then creates the tables and runs the writes an earlier run kept (below).
    // False when the database cannot be opened. Whenever another process holds the file (at
    // the start, or found by any later statement), the database is busy instead: no statement
    // waits for it, every read fails at once (empty results), writes are kept in their order,
    // the file is tried again every second, and once it is free the tables are made (when the
    // start could not), the kept writes run and available() is emitted. The kept writes are
    // also held in a file of the user's private folder, so that a program ending before the
    // holder lets go loses none: the next start writes them.
    bool open(const QString& folder = defaultFolder(), const QString& connectionName = QString());
    bool isBusy() const { return m_busy; }
    // The connection; null until open succeeded. Owned by this object.
    SqliteHelp* sqliteHelp() const;
    QString path() const { return m_path; }

    // Records an opened document (newest first; its stored view state is cleared). Documents
    // inside the temporary folder are not recorded. kind 0 is a local file (user "local_user"),
    // any other kind a cloud-drive document of cloudUserId.
    void addOrUpdateRecentFile(const QString& id, const QString& path, int kind,
                               const QString& cloudUserId = QString());
    // The shown rows, newest first. Signed out of the cloud drive: local rows only; signed in
    // without a user id: every row; with one: that user's rows and the local ones.
    void getRecentFiles(QStringList& ids, QStringList& paths, QList<int>& timests,
                        QList<int>& kinds, bool cloudSignedIn = false,
                        const QString& cloudUserId = QString()) const;
    // The recent-file menu: for the newest shown rows (at most five), the action text
    // "&<n> <file name>" and the path the action opens.
    QList<QPair<QString, QString>> recentMenuEntries(bool cloudSignedIn = false,
                                                     const QString& cloudUserId = QString()) const;
    // pathname, timest, filekind and lastReadPosInfo of the row; empty when none.
    QStringList getRecentFileById(const QString& id) const;
    // Id of the local row (filekind 0) with exactly that pathname; empty when none.
    QString getRecentFileIdByPath(const QString& path) const;
    // Stored view state of the path (separators made "/"); empty when none.
    QString getLastReadPos(const QString& path) const;
    // Stores the view state; with rememberPosition on, an empty text keeps the stored one.
    void saveLastReadPos(const QString& viewState, const QString& id, bool rememberPosition);
    // Deletes the rows, or only hides them.
    void removeRecentFiles(const QStringList& ids, bool deleteRows);
    // Renames a recorded local file: rows of the old path go, the new path is recorded.
    void replaceRecentFile(const QString& oldPath, const QString& newPath, const QString& id);

signals:
    // The recent list changed (the menu and the library pages refresh); id of the document
    // recorded, or empty.
    void recentFilesChanged(const QString& id);
    // A busy database became free and is ready (see open).
    void available();

private:
    void createTables();
    void tryWhileBusy();
    void enterBusy();
    void onBusy();
    void runKeptWrites(const std::vector<KeptWrite>& writes);
    void storeKeptWrites();
    std::vector<KeptWrite> readKeptWrites();
    void forgetFormerKeptWrites();

    std::unique_ptr<SqliteHelp> m_db;
    QString m_path;
    bool m_busy = false;
    bool m_tablesMade = false;
    bool m_runningKept = false;
    bool m_keptStored = true; // the file holds the kept writes
    QString m_formerKeptFile; // kept writes read from where an earlier version kept them
    QTimer* m_busyTimer = nullptr;
};
