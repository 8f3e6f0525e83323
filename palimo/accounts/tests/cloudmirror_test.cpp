// The local mirror of the drive: paths derived from the folder rows and confined to the user's
// files root, lookups with outside text bound, the refresh-token table and the sync clock.
#include "accounts/operatorhwcloud.h"
#include "clouddrivefixture.h"

#include <QFileInfo>
#include <QSettings>
#include <QSqlRecord>

// Fills the local table with a few rows, calls the client and compares what it returns with the
// stored columns. Folder rows point to their parents by id, so a small tree of rows is enough to
// derive paths, local files and parent chains. Other rows carry awkward data: dot-dot names,
// separators, parent cycles, apostrophes and search wildcards. The last test turns to state that
// clients share, namely the user paths held by HWCloudState and the sync time kept in QSettings.
class CloudMirrorTest : public CloudDriveTest {
protected:
    OperatorHWCloud client;
};

TEST_F(CloudMirrorTest, RelativePathsFollowTheFolderRowsUpToTheRoot) {
    HWCloudState::setRootFolderId("r");
    addRow("app", "zekCloudFiles", "r");
    addRow("s1", "Sub's", "app");
    addRow("f1", "x.pdf", "s1");
    addRow("f2", "y.pdf", "gone");
    addRow("f3", "z.pdf", "r");
    // The walk goes from s1 ("Sub's") to app ("zekCloudFiles") and ends at r, whose own name is
    // not part of the path.
    EXPECT_EQ(client.getFilePathFromDB("f1", "x.pdf", "s1"), "zekCloudFiles/Sub's/x.pdf");
    EXPECT_EQ(column("f1", "filePath"), "zekCloudFiles/Sub's/x.pdf"); // stored, apostrophe and all
    // A stored path wins over the name and parent given.
    EXPECT_EQ(client.getFilePathFromDB("f1", "other.pdf", "app"), "zekCloudFiles/Sub's/x.pdf");
    // An unknown parent ends the walk at once and leaves the bare file name, the same result as
    // for a file directly in the root.
    EXPECT_EQ(client.getFilePathFromDB("f2", "y.pdf", "gone"), "y.pdf");
    EXPECT_EQ(client.getFilePathFromDB("f3", "z.pdf", "r"), "z.pdf");

    QString local, id, pos;
    ASSERT_TRUE(client.getLocalFileInfoFromDB("f1", local, id, pos));
    EXPECT_EQ(local, filesRoot + "/zekCloudFiles/Sub's/x.pdf");
    EXPECT_EQ(id, "f1");
    EXPECT_FALSE(client.getLocalFileInfoFromDB("missing", local, id, pos));

    QList<QPair<QString, QString>> tree;
    client.getParentFolderTreeFromDB("app", tree);
    // The chain runs from the root, listed with an empty name, down to the folder asked for.
    EXPECT_EQ(tree, (QList<QPair<QString, QString>>{{"", "r"}, {"zekCloudFiles", "app"}}));
    EXPECT_EQ(client.getParentFolderFromDB("s1"), "app");
}

TEST_F(CloudMirrorTest, HostileDriveNamesStayInsideTheFilesRoot) {
    HWCloudState::setRootFolderId("r");
    addRow("up", "..", "r");
    addRow("f1", "a/b", "up");
    addRow("f2", "..", "r");
    addRow("f3", "c.pdf", "r", "../../etc/c.pdf"); // a tampered stored path
    addRow("l1", "loop", "l2");
    addRow("l2", "loop2", "l1");
    addRow("f4", "d.pdf", "l1");
    QString local, id, pos;
    ASSERT_TRUE(client.getLocalFileInfoFromDB("f1", local, id, pos));
    // The name "a/b" is cut to its last part and the folder ".." adds nothing, which leaves "b"
    // directly under the root.
    EXPECT_EQ(local, filesRoot + "/b");
    // With ".." as the file name itself nothing remains to name a file, so the lookup fails.
    EXPECT_FALSE(client.getLocalFileInfoFromDB("f2", local, id, pos));
    // A stored path takes precedence over a derived one, so it has to pass the same confinement.
    EXPECT_FALSE(client.getLocalFileInfoFromDB("f3", local, id, pos));
    // Folders that name each other as parents end the walk instead of looping.
    EXPECT_EQ(client.getFilePathFromDB("f4", "d.pdf", "l1"), "loop2/loop/d.pdf");
    QList<QPair<QString, QString>> tree;
    client.getParentFolderTreeFromDB("l1", tree);
    // One entry for each folder of the cycle: l1 leads to l2, and l2 leads back to l1, where the
    // walk stops.
    EXPECT_EQ(tree.size(), 2);
}

TEST_F(CloudMirrorTest, NameSearchTakesTheKeyLiterally) {
    addRow("a", "50%_off\\x.pdf", "p");
    addRow("b", "50ab off.pdf", "p");
    addRow("c", "it's.pdf", "q");
    // In SQL LIKE, % and _ are wildcards. Unescaped, the key "%_" would match any name of at least
    // one character and so return all three rows instead of only "a".
    const struct {
        QString key;
        // When false, the key is compared with the parent folder's id instead of the name: "p"
        // finds a and b, while "q'" finds nothing and its quote does no harm to the statement.
        bool byName;
        QStringList ids;
    } cases[] = {
        {"", true, {"a", "b", "c"}}, {"%_", true, {"a"}},  {"\\", true, {"a"}},
        {"it's", true, {"c"}},       {"50", true, {"a", "b"}}, {"p", false, {"a", "b"}},
        {"q'", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // The list starts with a leftover entry, so the ids match only if the call empties the
        // list first.
        QList<HWCFileInfo> list{HWCFileInfo()};
        client.getFilesInfoFromDB(c.key, c.byName, list);
        QStringList ids;
        for (const HWCFileInfo& info : list)
            ids << info.id;
        EXPECT_EQ(ids, c.ids);
    }
    QList<HWCFileInfo> list;
    client.getFilesInfoFromDB("it's", true, list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].fileName, "it's.pdf");
    EXPECT_EQ(list[0].size, 1);
    EXPECT_EQ(list[0].type, "pdf");
}

TEST_F(CloudMirrorTest, InsertingADriveObjectWritesOnceAndBindsEverything) {
    const QJsonObject file{{"id", "n'1"},          {"fileName", "O'Brien.pdf"},
                           {"size", 2147483648.0}, {"editedByMeTime", "2024-01-01T00:00:00Z"},
                           {"sha256", "abc"},      {"mimeType", "application/pdf"}};
    EXPECT_TRUE(client.insertFileInfoToDB(file, "p'1", "note1", "t1"));
    // A second insert under the same id reports success but leaves the first row as it was; the
    // name below is still the first one.
    EXPECT_TRUE(client.insertFileInfoToDB(QJsonObject{{"id", "n'1"}, {"fileName", "other"}}, "p",
                                          "", ""));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(column("n'1", "fileName"), "O'Brien.pdf");
    EXPECT_EQ(column("n'1", "parentFolder"), "p'1");
    // 2147483648 is one more than the largest signed 32-bit number, 2147483647, and is stored as 0
    // rather than wrapped to a negative size.
    EXPECT_EQ(column("n'1", "size"), "0"); // 2 GiB does not fit 32 bits
    EXPECT_EQ(column("n'1", "type"), "pdf");
    EXPECT_EQ(column("n'1", "noteID"), "note1");
    EXPECT_EQ(column("n'1", "editedNoteByMeTime"), "t1");

    EXPECT_TRUE(OperatorHWCloud::updateFileLastReadPosInfo("n'1", R"({"page":3})"));
    EXPECT_EQ(client.getLastReadPosInfoFromDB("n'1"), R"({"page":3})");
    EXPECT_TRUE(client.updateNoteEditTime("n'1", "t2"));
    EXPECT_EQ(column("n'1", "editedNoteByMeTime"), "t2");
    EXPECT_TRUE(OperatorHWCloud::deleteFileFromHWCloudDb("n'1"));
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(CloudMirrorTest, TokenTableUserPathsAndTheSyncClock) {
    const QString system = dir.path() + "/systemData.db";
    EXPECT_TRUE(OperatorHWCloud::checkUserTokenTable(system, "UserTokenTemp"));
    // The second call meets the table the first one made and must succeed as well.
    EXPECT_TRUE(OperatorHWCloud::checkUserTokenTable(system, "UserTokenTemp"));
    EXPECT_TRUE(DBMana::exec("REPLACE INTO UserTokenTemp(userId,userRefreshToken,dateTime) "
                             "VALUES('u','r','t')",
                             system));

    HWCloudState::setLocalRoot(dir.path() + "/HWCloud");
    QDir().mkpath(dir.path() + "/HWCloud");
    // A user id that would lead out of the local root is refused, and the paths set before stay in
    // force.
    OperatorHWCloud::setUserPaths("../evil");
    EXPECT_EQ(HWCloudState::localFilesRoot(), filesRoot); // unchanged
    OperatorHWCloud::setUserPaths("u42");
    EXPECT_EQ(HWCloudState::userReadInfoDbPath(), dir.path() + "/HWCloud/u42/userReadInfo.db");
    EXPECT_EQ(HWCloudState::localFilesRoot(), dir.path() + "/HWCloud/u42/files");
    const QFileInfo files(HWCloudState::localFilesRoot());
    EXPECT_TRUE(files.isDir());
    // Neither the group nor other users may read the folder of downloaded files.
    EXPECT_EQ(files.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Removes the stored time, so that a new client falls back to its default.
    QSettings(QStringLiteral("Update"), QStringLiteral("HWCloud")).remove("lastUpdate");
    EXPECT_TRUE(OperatorHWCloud().needSynchDataToLocal()); // 1990 by default
    const QDateTime now = QDateTime::currentDateTime();
    // The ages 3500 and 3602 seconds lie on either side of one hour; the gap leaves room for the
    // time the test itself takes.
    client.setLastUpdateTime(now.addSecs(-3500));
    EXPECT_FALSE(client.needSynchDataToLocal());
    EXPECT_FALSE(OperatorHWCloud().needSynchDataToLocal()); // read back from the store
    client.setLastUpdateTime(now.addSecs(-3602));
    EXPECT_TRUE(client.needSynchDataToLocal());
}
