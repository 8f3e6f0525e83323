/*
 * Opens the library in a scratch folder and checks its tables, its start-up repairs and the
 * recent-files calls through plain SQL on the same connection. The fixture's reopen() stands for a
 * program restart: it destroys the PublicDatabase and opens a new one on the same folder, so
 * whatever a test planted before it meets the start-up code. Some tests look at the file itself,
 * its change counter or its permissions, because the tables can't show whether a start wrote
 * anything. Holder takes the lock from a second connection to make writes wait.
 */
#include "foundation/data/publicdatabase.h"
#include "foundation/data/shortcutkeys.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

QStringList columnsOf(SqliteHelp* db, const QString& table) {
    QStringList names;
    std::unique_ptr<QSqlQuery> query(db->getQuery(QString("PRAGMA table_info(%1)").arg(table)));
    while (query && query->next())
        names << query->value(1).toString();
    return names;
}

// Reads the first field of the first row, so it serves for single values as well as counts. No row
// gives -1, which keeps "the flag is 0" apart from "the row is gone"; a NULL reads as 0.
int count(SqliteHelp* db, const QString& sql) {
    std::unique_ptr<QSqlQuery> query(db->getQuery(sql));
    return query && query->next() ? query->value(0).toInt() : -1;
}

class PublicDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.filePath("Vosk/palimo");
        reopen();
    }
    // The old object must be gone before the new one opens, since both use the same connection
    // name and file. The raw helper pointer came from the old object, so it has to be fetched
    // again after every reopen.
    void reopen() {
        m_public.reset();
        m_public = std::make_unique<PublicDatabase>();
        ASSERT_TRUE(m_public->open(m_folder, "public-test"));
        m_db = m_public->sqliteHelp();
    }
    // Declared before the database object, so the folder is removed only after that object is
    // destroyed.
    QTemporaryDir m_dir{QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
                        "/pubXXXXXX"};
    QString m_folder;
    std::unique_ptr<PublicDatabase> m_public;
    SqliteHelp* m_db = nullptr;
};

// Another connection holding the library as another process would (BEGIN EXCLUSIVE) while it
// lives or until release().
struct Holder {
    explicit Holder(const QString& path) {
        db = QSqlDatabase::addDatabase("QSQLITE", "holder");
        db.setDatabaseName(path);
        // True only when the file opened and the lock was granted. A test should assert it, or it
        // may run with nothing held.
        held = db.open() && QSqlQuery(db).exec("BEGIN EXCLUSIVE");
    }
    void release() {
        if (held)
            QSqlQuery(db).exec("ROLLBACK");
        // Clearing the flag makes a second release(), such as the destructor's, do nothing.
        held = false;
    }
    ~Holder() {
        release();
        db.close();
        // Qt wants no handle left on a connection when its name is removed, so the member is
        // emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("holder");
    }
    QSqlDatabase db;
    bool held = false;
};

// Pasted into a statement, the apostrophe would end the text literal early and what follows could
// run as SQL. Bound as a value, it is just an odd file name.
const QString kHostile = "/data/O'Neil \"x\"'); DELETE FROM recent_files; --.pdf";

} // namespace

TEST_F(PublicDatabaseTest, CreatesEveryTable) {
    EXPECT_TRUE(QFile::exists(m_folder + "/public.db"));
    // The lists are compared in order, so a column that moved fails as surely as one that is
    // missing.
    EXPECT_EQ(columnsOf(m_db, "recent_files"),
              QStringList({"id", "pathname", "timest", "filekind", "lastReadPosInfo", "autofix",
                           "user_id", "isShow"}));
    EXPECT_EQ(columnsOf(m_db, "favorite_files"),
              QStringList({"title", "pathname", "folder", "atime"}));
    EXPECT_EQ(columnsOf(m_db, "favorite_folder"), QStringList({"name", "code", "weight"}));
    EXPECT_EQ(columnsOf(m_db, "translate_files"),
              QStringList({"id", "filemd5", "timest", "state", "progress", "isValid", "version",
                           "user_id"}));
    EXPECT_EQ(columnsOf(m_db, "download_record"),
              QStringList({"id", "name", "save_name", "path", "url", "date", "size", "isDone",
                           "isDeleted", "isShow"}));
    EXPECT_EQ(columnsOf(m_db, "user"), QStringList({"uid", "username", "token", "zektoken",
                                                    "timest", "isValid", "isLogin"}));
    EXPECT_EQ(columnsOf(m_db, "shortcut_keys"), QStringList({"name", "KeysString", "isShow"}));
    EXPECT_EQ(columnsOf(m_db, "searchHistory"),
              QStringList({"id", "itemInfo", "type", "timestamp"}));
}

TEST_F(PublicDatabaseTest, KeysAndDefaultsHold) {
    // Two versions of one translated document are two rows.
    EXPECT_TRUE(m_db->exec("INSERT INTO translate_files (id, filemd5) VALUES ('d', 'm')"));
    // The first insert gave no version and got the default 1, as the query for version=1 below
    // confirms. This one differs only in version, so it succeeds only if version is part of the
    // key.
    EXPECT_TRUE(
        m_db->exec("INSERT INTO translate_files (id, filemd5, version) VALUES ('d', 'm', 2)"));
    EXPECT_EQ(count(m_db, "SELECT count(*) FROM translate_files WHERE id='d'"), 2);
    EXPECT_EQ(count(m_db, "SELECT user_id FROM translate_files WHERE version=1"), 1);
    EXPECT_TRUE(m_db->exec("INSERT INTO searchHistory (itemInfo, type) VALUES ('w', 1)"));
    EXPECT_FALSE(m_db->exec("INSERT INTO searchHistory (itemInfo, type) VALUES ('w', 1)"));
    // The insert gave no timestamp, so the default has to supply the time. In Unix seconds
    // 1600000000 falls in September 2020, which a default of zero or NULL can't pass.
    EXPECT_GT(count(m_db, "SELECT timestamp FROM searchHistory"), 1600000000);
    EXPECT_TRUE(m_db->exec("INSERT INTO download_record (id) VALUES ('x')"));
    // The sum is 1 when one flag defaults to 1 and the other two to 0. A flag left NULL would make
    // the whole sum NULL, which count() reads as 0.
    EXPECT_EQ(count(m_db, "SELECT isShow + isDone + isDeleted FROM download_record"), 1);
}

TEST_F(PublicDatabaseTest, ShortcutRowsAreRestoredToTheDefaultsAtEachStart) {
    // A shortcut that isn't among the defaults and a valid login are planted before the restart:
    // the first has to vanish, the second has to stay but lose its validity.
    EXPECT_TRUE(
        m_db->exec("INSERT INTO shortcut_keys (name, KeysString, isShow) VALUES ('mine', 'X', 1)"));
    EXPECT_TRUE(m_db->exec("INSERT INTO user (uid, isValid, isLogin) VALUES (9, 1, 1)"));
    reopen();
    EXPECT_EQ(count(m_db, "SELECT count(*) FROM shortcut_keys"), 25);
    EXPECT_EQ(count(m_db, "SELECT count(*) FROM shortcut_keys WHERE name='mine'"), 0);
    EXPECT_EQ(count(m_db, "SELECT isValid FROM user WHERE uid=9"), 0);

    const auto rows = defaultShortcutRows();
    std::unique_ptr<QSqlQuery> query(
        m_db->getQuery("select rowid, name, KeysString from shortcut_keys where isShow = 1"));
    // Row ids count from 1 and the list from 0, so rowid 17 is compared with rows.at(16).
    int expected = 1;
    while (query->next()) {
        EXPECT_EQ(query->value(0).toInt(), expected);
        EXPECT_EQ(query->value(1).toString(), rows.at(expected - 1).first);
        EXPECT_EQ(query->value(2).toString(), rows.at(expected - 1).second);
        ++expected;
    }
    // 25 rows leave the counter at 26. This also catches an empty result, where the loop would
    // check nothing and leave it at 1.
    EXPECT_EQ(expected, 26);
    EXPECT_EQ(rows.at(16).second, "Ctrl+H");
    EXPECT_EQ(rows.at(23).second, "Esc");
    EXPECT_EQ(rows.at(24).second, "Alt+Shift+1");
}

// SQLite counts every committed change of the file in its header (bytes 24 to 27).
quint32 fileChangeCounter(const QString& path) {
    QFile file(path);
    // Zero stands for a file that can't be read or is too short to have the header field. The
    // caller asserts a non-zero value before comparing.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(28);
    if (header.size() < 28)
        return 0;
    // The four bytes are stored highest first: 00 00 01 02 is 258. Each goes through quint8
    // because a plain char may be signed, and a byte above 127 would then fill the higher bits
    // with ones.
    return quint32(quint8(header[24])) << 24 | quint32(quint8(header[25])) << 16 |
           quint32(quint8(header[26])) << 8 | quint32(quint8(header[27]));
}

TEST_F(PublicDatabaseTest, AStartWritesOnlyWhatDiffers) {
    struct Case {
        const char* name;
        const char* change; // made before the next start; empty for none
        bool written;
    };
    // The cases share one database and run in order, so each relies on the start before it having
    // put things right. User 7 stays logged out through the later starts and must not cause a
    // write in them.
    const Case cases[] = {
        {"nothing changed", "", false},
        {"a logged-out user", "INSERT INTO user (uid, isValid, isLogin) VALUES (7, 0, 0)", false},
        {"a valid login", "INSERT INTO user (uid, isValid, isLogin) VALUES (8, 1, 1)", true},
        {"a login never checked", "INSERT INTO user (uid, isLogin) VALUES (9, 1)", true},
        {"an edited shortcut", "UPDATE shortcut_keys SET KeysString='X' WHERE rowid=3", true},
        {"a hidden shortcut", "UPDATE shortcut_keys SET isShow=0 WHERE rowid=25", true},
        {"a missing shortcut", "DELETE FROM shortcut_keys WHERE rowid=25", true},
        {"shortcuts out of order", "UPDATE shortcut_keys SET rowid=40 WHERE rowid=1", true},
        {"another declaration", "ALTER TABLE shortcut_keys ADD COLUMN extra TEXT", true},
    };
    const QString path = m_folder + "/public.db";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string begins with its terminator, so the first case runs no statement.
        if (*c.change)
            ASSERT_TRUE(m_db->exec(QString::fromLatin1(c.change)));
        // Read after the change was committed, so a difference later on comes from the start alone
        // and not from the statement above.
        const quint32 before = fileChangeCounter(path);
        ASSERT_NE(before, 0u);
        reopen();
        EXPECT_EQ(fileChangeCounter(path) != before, c.written);
        // Whether written or not, the start leaves the same tables behind.
        EXPECT_EQ(count(m_db, "SELECT count(*) FROM user WHERE isValid IS NOT 0"), 0);
        // Row ids are unique, so 25 visible rows between 1 and 25 fill that range without a gap.
        // With the total of 25 below, nothing is left outside it, such as the row moved to 40.
        EXPECT_EQ(count(m_db, "SELECT count(*) FROM shortcut_keys WHERE isShow=1 AND rowid "
                              "BETWEEN 1 AND 25"),
                  25);
        EXPECT_EQ(count(m_db, "SELECT count(*) FROM shortcut_keys"), 25);
        // The column added by the last case must be gone again, so restoring the rows alone is not
        // enough.
        EXPECT_EQ(columnsOf(m_db, "shortcut_keys"), QStringList({"name", "KeysString", "isShow"}));
        EXPECT_EQ(count(m_db, "SELECT count(*) FROM shortcut_keys WHERE KeysString='X'"), 0);
    }
}

TEST_F(PublicDatabaseTest, RecentFilesHandleHostilePaths) {
    // The spy records only signals sent after it is connected, so it has to come before the first
    // call.
    QSignalSpy changed(m_public.get(), &PublicDatabase::recentFilesChanged);
    m_public->addOrUpdateRecentFile("id1", kHostile, 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_public->getRecentFileIdByPath(kHostile), "id1");
    m_public->saveLastReadPos("{\"page\": 3, \"note\": \"it's\"}", "id1", true);
    EXPECT_EQ(m_public->getLastReadPos(kHostile), "{\"page\": 3, \"note\": \"it's\"}");
    m_public->saveLastReadPos("", "id1", true);
    EXPECT_FALSE(m_public->getLastReadPos(kHostile).isEmpty())
        << "an empty state keeps the stored one";

    const QStringList row = m_public->getRecentFileById("id1");
    // Field 0 is the path, field 2 the kind and field 3 the reading position. The position was
    // kept under the id, while getLastReadPos looks it up by path.
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row.at(0), kHostile);
    EXPECT_EQ(row.at(2), "0");

    // Reopening clears the stored state until the page view saves it again.
    m_public->addOrUpdateRecentFile("id1", kHostile, 0);
    EXPECT_TRUE(m_public->getLastReadPos(kHostile).isEmpty());

    const QString renamed = "/data/Renamed 'y'.pdf";
    // The entry is moved rather than added: the old path no longer leads anywhere, the new one
    // leads to id2, and the table still has one row.
    m_public->replaceRecentFile(kHostile, renamed, "id2");
    EXPECT_TRUE(m_public->getRecentFileIdByPath(kHostile).isEmpty());
    EXPECT_EQ(m_public->getRecentFileIdByPath(renamed), "id2");
    EXPECT_EQ(count(m_db, "SELECT count(*) FROM recent_files"), 1);
}

TEST_F(PublicDatabaseTest, RecentListsFollowTheCloudState) {
    m_public->addOrUpdateRecentFile("local", "/data/a.pdf", 0);
    m_public->addOrUpdateRecentFile("cloudA", "/data/b.pdf", 1, "userA");
    m_public->addOrUpdateRecentFile("cloudB", "/data/c.pdf", 1, "user'B");
    // The three entries are added in quick succession and may carry equal times. An old time for
    // the local one fixes its place at the end.
    m_db->exec("UPDATE recent_files SET timest = 100 WHERE id='local'");

    struct Case {
        bool signedIn;
        const char* user;
        QStringList ids;
    };
    // Signed out, only the local entry is listed. Signed in without a user name, everyone's cloud
    // entries join it; with a name, just that user's do. The apostrophe in user'B also tests how
    // the name gets into the query.
    const Case cases[] = {{false, "", {"local"}},
                          {true, "", {"cloudA", "cloudB", "local"}},
                          {true, "user'B", {"cloudB", "local"}}};
    for (const Case& c : cases) {
        QStringList ids, paths;
        QList<int> timests, kinds;
        m_public->getRecentFiles(ids, paths, timests, kinds, c.signedIn, c.user);
        // The order of the two cloud entries isn't settled, so all but the last id are sorted
        // before comparing: cloudB, cloudA, local becomes cloudA, cloudB, local.
        QStringList sorted = ids.mid(0, ids.size() - 1);
        sorted.sort();
        EXPECT_EQ(sorted + ids.mid(ids.size() - 1), c.ids) << c.user;
        EXPECT_EQ(ids.last(), "local") << "oldest last";
    }

    // With false the row stays and is only hidden, so its isShow reads 0. With true the row itself
    // is deleted.
    m_public->removeRecentFiles({"cloudA"}, false);
    m_public->removeRecentFiles({"cloudB"}, true);
    EXPECT_EQ(count(m_db, "SELECT isShow FROM recent_files WHERE id='cloudA'"), 0);
    EXPECT_EQ(count(m_db, "SELECT count(*) FROM recent_files WHERE id='cloudB'"), 0);
    // The local entry was added without a user and is stored under 'local_user'. Neither removal
    // may touch it.
    EXPECT_EQ(count(m_db, "SELECT count(*) FROM recent_files WHERE user_id='local_user'"), 1);
}

TEST_F(PublicDatabaseTest, TemporaryCopiesAreNotRecorded) {
    // With /tmp as the temporary folder, /tmp/package/doc.pdf is skipped but /tmpfiles/doc.pdf is
    // recorded. Comparing the start of the text without the separator would lose the second.
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    m_public->addOrUpdateRecentFile("t", temp + "/package/doc.pdf", 0);
    EXPECT_TRUE(m_public->getRecentFileById("t").isEmpty());
    // A folder whose name merely contains the temporary folder's text is an ordinary place.
    m_public->addOrUpdateRecentFile("n", temp + "files/doc.pdf", 0);
    EXPECT_FALSE(m_public->getRecentFileById("n").isEmpty());
}

TEST_F(PublicDatabaseTest, MenuShowsTheFiveNewest) {
    for (int i = 1; i <= 6; ++i) {
        m_public->addOrUpdateRecentFile(QString("id%1").arg(i), QString("/data/doc%1.pdf").arg(i),
                                        0);
        // Times 1 to 6 make doc6 the newest and leave doc1 as the one that doesn't fit into five
        // entries.
        m_db->exec("UPDATE recent_files SET timest = ? WHERE id = ?", {i, QString("id%1").arg(i)});
    }
    const auto entries = m_public->recentMenuEntries();
    ASSERT_EQ(entries.size(), 5);
    // An entry pairs the menu text with the full path. In Qt menu text the ampersand makes the
    // digit after it the shortcut key.
    EXPECT_EQ(entries.first(), qMakePair(QString("&1 doc6.pdf"), QString("/data/doc6.pdf")));
    EXPECT_EQ(entries.last().first, "&5 doc2.pdf");
}

// The file holds login tokens: owner-only when made, narrowed when an older file was wider; the
// folder keeps its own mode.
TEST_F(PublicDatabaseTest, FileIsOwnerOnly) {
    const QString path = m_public->path();
    // Qt keeps read, write and execute bits for owner, current user, group and others in four hex
    // digits, and 0x7777 covers them all.
    const auto mode = [](const QString& p) { return QFile::permissions(p) & 0x7777; };
    // Qt reports the current user's rights apart from the owner's. The test owns the file, so both
    // pairs are set for what Unix calls mode 600.
    const QFile::Permissions ownerOnly =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    EXPECT_EQ(mode(path), ownerOnly);
    const QFile::Permissions folderBefore = QFile::permissions(m_folder);
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly | QFile::ReadGroup | QFile::ReadOther));
    reopen();
    EXPECT_EQ(mode(path), ownerOnly);
    EXPECT_EQ(QFile::permissions(m_folder), folderBefore);
}

// The library taken by another process after the start, and the program ending before it lets
// go: the recent entry and the reading position written meanwhile wait, in order, and the next
// start writes them.
TEST_F(PublicDatabaseTest, WritesThatFindTheLibraryHeldOutliveTheProgramAndTheNextStartWritesThem) {
    {
        // The inner block sets the order: the program ends while the lock is held, and the lock
        // goes at the closing brace, before reopen() needs the file.
        Holder holder(m_public->path());
        ASSERT_TRUE(holder.held);
        m_public->addOrUpdateRecentFile("kept", "/papers/kept.pdf", 0);
        m_public->saveLastReadPos("{\"page\":3}", "kept", true);
        EXPECT_TRUE(m_public->isBusy());
        m_public.reset(); // the program ends; the holder still holds
    }
    reopen();
    EXPECT_FALSE(m_public->isBusy());
    // Field 1 is taken from the row itself because its value can't be known beforehand. A missing
    // row would still fail, as its list would be empty.
    EXPECT_EQ(m_public->getRecentFileById("kept"),
              (QStringList{"/papers/kept.pdf", m_public->getRecentFileById("kept").value(1), "0",
                           "{\"page\":3}"}));
    // Written once: a later start finds nothing left to write.
    m_db->exec("update recent_files set lastReadPosInfo='{\"page\":5}' where id='kept'");
    // If the waiting writes were kept after being carried out, this start would put page 3 back
    // over the 5.
    reopen();
    EXPECT_EQ(m_public->getRecentFileById("kept").value(3), "{\"page\":5}");
}
