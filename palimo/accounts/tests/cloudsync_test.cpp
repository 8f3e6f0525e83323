// The listing sync: pages followed by their cursor, one note page, the stateChange sequence, and
// what survives a rebuild.
#include "accounts/operatorhwcloud.h"
#include "accounts/synchcloudinfotolocaldb.h"
#include "clouddrivefixture.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

namespace {
// Builds one entry of a listing reply. The parent is wrapped in an array, and the size is a double
// so that values beyond the int range can be given.
QJsonObject file(const QString& id, const QString& name, const QString& parent,
                 double size = 10, const QString& mime = "application/pdf") {
    return {{"id", id},         {"fileName", name}, {"parentFolder", QJsonArray{parent}},
            {"size", size},     {"mimeType", mime}, {"editedByMeTime", "2024-05-01"},
            {"sha256", "h"}};
}

// The cursor is left out when empty, and that absence is what marks the last page.
FakeReply page(const QJsonArray& files, const QString& next = QString()) {
    QJsonObject object{{"files", files}};
    if (!next.isEmpty())
        object.insert("nextCursor", next);
    return FakeReply::json(QJsonDocument(object).toJson());
}
} // namespace

// Serves the listings from three reply members that are read at each request, so a test can
// replace a page after SetUp and the next sync will see it.
class CloudSyncTest : public CloudDriveTest {
protected:
    void SetUp() override {
        CloudDriveTest::SetUp();
        firstPage = page(QJsonArray{file("d1", "Folder", "root", 0,
                                         "application/vnd.vozari-apps.folder"),
                                    file("f1", "O'Brien.pdf", "d1")},
                         "c2");
        // f1 appears on both pages and must still give one row. The size of f2 is one more than
        // the largest 32-bit int, 2147483647.
        secondPage = page(QJsonArray{file("f1", "O'Brien.pdf", "d1"),
                                     file("f2", "big.pdf", "d1", 2147483648.0)});
        // Notes belong to files by name: "f1.txt" goes with the file id f1, while "zz.txt" matches
        // no listed file.
        notePage = page(QJsonArray{file("n1", "f1.txt", "x", 1, "text/plain"),
                                   file("n2", "zz.txt", "x", 1, "text/plain")});
        fake.route("GET", "/drive/v1/files", [this](const FakeRequest& r) {
            const QString query = QUrl::fromPercentEncoding(r.query.toUtf8());
            if (query.contains("containers=applicationData"))
                return notePage;
            return query.endsWith("&cursor=c2") ? secondPage : firstPage;
        });
    }

    // The stateChange pairs of one sync of the worker itself.
    QList<QPair<int, int>> runWorker(const QString& folderId = QString()) {
        const QString url = fake.baseUrl() + "/drive/v1/files";
        // Files and notes use the same address here; the route tells them apart by the containers
        // part of the query.
        SynchCloudInfoToLocalDB sync(url, url, db, "tok-1", folderId);
        QList<QPair<int, int>> states;
        QObject::connect(&sync, &SynchCloudInfoToLocalDB::stateChange,
                         [&states](int s, int p) { states << qMakePair(s, p); });
        QObject::connect(&sync, &SynchCloudInfoToLocalDB::requestClearLocalHWCFolder,
                         [this] { ++clears; });
        // Returns only when the sync has ended, so the list is complete without waiting. The
        // connections have to be made before it.
        sync.startSynch();
        return states;
    }

    FakeReply firstPage, secondPage, notePage;
    int clears = 0;
};

TEST_F(CloudSyncTest, TwoFilePagesAndANotePageRebuildTheMirror) {
    addRow("stale", "old.pdf", "root");
    // The first page gives {0, 0} and {0, 50}, the second {0, 0} and {0, 80}. A good note page
    // adds {0, 80} and {0, 90}, and {1, 100} ends the sync.
    const QList<QPair<int, int>> expected{{0, 0},  {0, 50}, {0, 0},   {0, 80},
                                          {0, 80}, {0, 90}, {1, 100}};
    EXPECT_EQ(runWorker(), expected);
    EXPECT_EQ(clears, 1);
    // The pages list four entries, but f1 comes twice, which leaves d1, f1 and f2. Notes add no
    // rows of their own.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(column("stale", "id"), "<none>");
    EXPECT_EQ(column("f1", "fileName"), "O'Brien.pdf");
    EXPECT_EQ(column("f1", "parentFolder"), "d1");
    EXPECT_EQ(column("f1", "editedNoteByMeTime"), "2024-05-01");
    // A size that does not fit an int is stored as 0, not as a negative or cut-off number.
    EXPECT_EQ(column("f2", "size"), "0");
    EXPECT_EQ(column("d1", "type"), "folder");

    const QList<FakeRequest> requests = fake.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-1");
    EXPECT_FALSE(requests[0].query.contains("cursor="));
    EXPECT_TRUE(requests[1].query.endsWith("&cursor=c2"));
    const QString noteQuery = QUrl::fromPercentEncoding(requests[2].query.toUtf8());
    EXPECT_EQ(noteQuery,
              "fields=nextCursor,files/id,files/fileName,files/parentFolder,files/size,"
              "files/editedByMeTime,files/sha256,files/description,files/mimeType&containers="
              "applicationData&queryParam=\"directlyRecycled = false and mimeType='text/plain'\"");
}

TEST_F(CloudSyncTest, FailuresEndTheSyncWithTheirOwnState) {
    // The pages are copied into the cases before the loop overwrites the members, so each case
    // still gets the pages from SetUp.
    const struct {
        const char* name;
        FakeReply first, second, notes;
        QList<QPair<int, int>> states;
        int rows;
    } cases[] = {
        {"note page fails", firstPage, secondPage, FakeReply::json("{}", 500),
         {{0, 0}, {0, 50}, {0, 0}, {0, 80}, {1, 100}}, 3},
        {"note page not json", firstPage, secondPage, FakeReply::text("x"),
         {{0, 0}, {0, 50}, {0, 0}, {0, 80}, {1, 100}}, 3},
        {"later page fails", firstPage, FakeReply::json("{}", 502), notePage,
         {{0, 0}, {0, 50}, {-2, 0}}, 2},
        {"first page not json", FakeReply::text("<html>"), secondPage, notePage, {{-2, 0}}, 1},
        {"first page empty object", FakeReply::json("{}"), secondPage, notePage, {{-2, 0}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBMana::exec("DELETE FROM hwcloudinfo", db);
        addRow("kept", "k.pdf", "root");
        firstPage = c.first;
        secondPage = c.second;
        notePage = c.notes;
        EXPECT_EQ(runWorker(), c.states);
        EXPECT_EQ(rowCount(), c.rows);
    }
}

TEST_F(CloudSyncTest, AFolderSyncReplacesOnlyThatFoldersRows) {
    addRow("in", "a.pdf", "d1");
    addRow("out", "b.pdf", "elsewhere");
    // No cursor, so this single page is the whole listing of the folder.
    firstPage = page(QJsonArray{file("f9", "new.pdf", "d1")});
    runWorker("d1");
    // The request to clear the local folder belongs to a full sync. Sent here, it would also
    // affect files outside d1.
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(column("in", "id"), "<none>");
    EXPECT_EQ(column("out", "id"), "out");
    EXPECT_EQ(column("f9", "id"), "f9");
    const QString query = QUrl::fromPercentEncoding(fake.requests().first().query.toUtf8());
    EXPECT_TRUE(query.contains("queryParam=\"'d1'in parentFolder and recycled = false and ("));
}

TEST_F(CloudSyncTest, ClientSyncKeepsReadingPositionsAndRefusesASecondSync) {
    addRow("f1", "O'Brien.pdf", "d1", "Folder/O'Brien.pdf", R"({"page":7})");
    OperatorHWCloud client;
    QSignalSpy finished(&client, &OperatorHWCloud::finishGetDbFromHWCloud);
    QSignalSpy cleared(&client, &OperatorHWCloud::requestClearLocalHWCFolder);
    // A second request arrives while the first page is still on its way.
    firstPage.delayMs = 800;
    // The zero timer fires only once the first call waits in its event loop, so the second request
    // really arrives during a running sync.
    QTimer::singleShot(0, &client, [&client] { client.getDbFromHWCloud("", true, "second"); });
    client.getDbFromHWCloud("", true, "first");
    ASSERT_EQ(finished.count(), 2);
    // The refused request reports first, while the other sync is still running. Its leading 0 sets
    // it apart from a sync that ran and failed, which reports 1 with false, as at the end of this
    // test.
    EXPECT_EQ(finished[0], (QVariantList{0, false, "second"}));
    EXPECT_EQ(finished[1], (QVariantList{1, true, "first"}));
    EXPECT_EQ(cleared.count(), 1);
    // The listing contains no reading position, so this value can only have been carried over from
    // the row that the rebuild replaced.
    EXPECT_EQ(column("f1", "lastReadPosInfo"), R"({"page":7})");
    EXPECT_EQ(column("f1", "filePath"), "Folder/O'Brien.pdf");

    secondPage = FakeReply::json("{}", 500);
    firstPage.delayMs = 0;
    // Also shows that the refusal does not last: once the first sync has ended, the same client
    // starts another.
    client.getDbFromHWCloud("", true, "again");
    EXPECT_EQ(finished.last(), (QVariantList{1, false, "again"}));
}
