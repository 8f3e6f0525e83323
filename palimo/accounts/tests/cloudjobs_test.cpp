// The upload and note-update jobs on the cloud page's pool, reporting to the page: every result
// code, the progress sequence, the note's own upload or content update, and the conflict
// question answered through the dialog seam while the job waits.
#include "accounts/uploadhwcthread.h"
#include "clouddrivestandin.h"
#include "cloudformfixture.h"
#include "dialoganswers.h"
#include "foundation/files/notepaths.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThreadPool>
#include <eventwait.h>

class CloudJobsTest : public CloudFormTest {
protected:
    void SetUp() override {
        CloudFormTest::SetUp();
        HWCloudState::setRootFolderId("root");
        HWCloudState::setAppFolderId("app");
        // Gives the app folder its name, from which a document uploaded to "app" gets the path
        // "zekCloudFiles/paper.pdf"; its parent is the root folder, where the path begins.
        addRow("app", "zekCloudFiles", "root");
    }
    // Runs the pool's jobs to their end while this thread keeps serving the stand-in.
    void drain() {
        EXPECT_TRUE(testsupport::waitFor([this] { return form->pool()->waitForDone(0); }));
    }
    // The answers of one upload: the progress values, then the finish objec
    QList<int> progressOf(const QList<QPair<QString, QJsonObject>>& all, QJsonObject& end) {
        // Result 2 marks a progress answer; any other result is taken as the finish, the last one
        // winning. Without a finish answer, end keeps the value the caller passed in.
        QList<int> values;
        for (const auto& a : all) {
            if (a.second.value("result").toInt() == 2)
                values << a.second.value("progress").toInt();
            else
                end = a.second;
        }
        return values;
    }
    CloudDriveStandIn drive{fake};
};

// The code column is not compared with the answer itself; it selects what the answer must hold: -1
// goes with an empty resFileId, -5 with a message. The first case is both missing and signed out.
TEST_F(CloudJobsTest, UploadRefusalsEndTheJobBeforeAnyRequest) {
    const QString big = writeFile("big.pdf", QByteArray(UploadHWCThread::kDocumentSizeLimit + 1, 'b'));
    const QString small = writeFile("small.pdf", "%PDF");
    const struct {
        const char* name;
        QString path;
        bool signedIn;
        int code;
    } cases[] = {
        {"missing while signed out", dir.path() + "/none.pdf", false, -1},
        {"signed out", small, false, -2},
        {"over the job's limit", big, true, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWCloudState::setAccessToken(c.signedIn ? "tok-1" : "");
        // Cleared before the pick, so the check at the end of the round covers requests from the
        // chooser as well as from the job.
        fake.clearRequests();
        // The pick also takes its own answer off the record, which lets only("up") insist on
        // exactly one.
        pickForUpload(c.path);
        form->onZekHWCUploadfileToCloud(c.path, "p1", "up");
        drain();
        const QJsonObject end = only("up");
        EXPECT_EQ(end.value("result"), 0);
        EXPECT_EQ(end.value("resFileId").toString().isEmpty(), c.code == -1);
        EXPECT_EQ(end.contains("message"), c.code == -5);
        EXPECT_TRUE(fake.requests().isEmpty());
    }
}

TEST_F(CloudJobsTest, UploadWithoutNoteReportsProgressAndRecordsTheDocument) {
    const QString doc = writeFile("paper.pdf", QByteArray(300000, 'p'));
    pickForUpload(doc);
    form->onZekHWCUploadfileToCloud(doc, "", "up");
    drain();
    QJsonObject end;
    const QList<int> values = progressOf(taken(), end);
    ASSERT_GE(values.size(), 2);
    EXPECT_EQ(values.mid(values.size() - 2), (QList<int>{50, 99}));
    // Covers everything before the closing 50 and 99: with five values it checks indexes 0 to 2,
    // with two it checks nothing.
    for (int i = 0; i + 2 < values.size(); ++i)
        EXPECT_LE(values[i], 50);
    EXPECT_EQ(end.value("result"), 1);
    EXPECT_EQ(end.value("fileId"), "up1");
    EXPECT_EQ(end.value("path"), "paper.pdf");
    EXPECT_EQ(end.value("parentId"), "app"); // no folder given: the app folder
    EXPECT_EQ(column("up1", "filePath"), "zekCloudFiles/paper.pdf");
    EXPECT_TRUE(QFile::exists(filesRoot + "/zekCloudFiles/paper.pdf"));
}

TEST_F(CloudJobsTest, UploadStoresTheNoteOrReplacesOneAlreadyThere) {
    const QString doc = writeFile("paper.pdf", "doc");
    // The job finds the note at the path derived from the document's own, so the file has to be
    // there before the upload starts.
    QFile note(getNoteXmlPath(doc, false, QString()));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("<note/>");
    // Closing writes out the buffered bytes before the job reads the file on its own.
    note.close();

    pickForUpload(doc);
    form->onZekHWCUploadfileToCloud(doc, "p1", "up");
    drain();
    QJsonObject end;
    progressOf(taken(), end);
    EXPECT_EQ(end.value("result"), 1);
    ASSERT_EQ(drive.count("applicationData"), 1);
    EXPECT_EQ(drive.files.last().name, "up1");
    EXPECT_EQ(column("up1", "noteID"), "up2");
    EXPECT_TRUE(QFile::exists(filesRoot + "/zekCloudFiles/up1.xml"));

    // A note already stored under the next document's id is replaced, not added.
    drive.files.append({"up3", "up3", "applicationData", "t", "<old/>"});
    pickForUpload(doc);
    form->onZekHWCUploadfileToCloud(doc, "p1", "up");
    drain();
    progressOf(taken(), end);
    EXPECT_EQ(end.value("result"), 1);
    EXPECT_EQ(drive.contentUpdates, 1);
    // The first note and the one placed under "up3" make two; a note added instead of replaced
    // would make three.
    EXPECT_EQ(drive.count("applicationData"), 2);

    // A failing note fails the job although the document went up.
    drive.failNoteUploads = true;
    pickForUpload(doc);
    form->onZekHWCUploadfileToCloud(doc, "p1", "up");
    drain();
    progressOf(taken(), end);
    EXPECT_EQ(end.value("result"), 0);
    // No id is given out, even though the drive took the document.
    EXPECT_EQ(end.value("fileId"), "");
}

TEST_F(CloudJobsTest, UploadFailuresOfTheDocumentAndOfItsRecord) {
    const QString doc = writeFile("paper.pdf", "doc");
    drive.failDocumentUploads = true;
    pickForUpload(doc);
    form->onZekHWCUploadfileToCloud(doc, "p1", "up");
    drain();
    QJsonObject end;
    progressOf(taken(), end);
    EXPECT_EQ(end.value("result"), 0);

    // The drive accepted it but the mirror cannot take the row.
    drive.failDocumentUploads = false;
    // Dropping the table makes only the recording step fail; the drive itself accepts uploads
    // again.
    ASSERT_TRUE(DBMana::exec("DROP TABLE hwcloudinfo", db));
    pickForUpload(doc);
    form->onZekHWCUploadfileToCloud(doc, "p1", "up");
    drain();
    progressOf(taken(), end);
    EXPECT_EQ(end.value("result"), 0);
    // The refused upload left nothing and the second one stays, so a failed record does not take
    // the document back out of the drive.
    EXPECT_EQ(drive.count("drive"), 1);
}

class CloudNoteUpdateTest : public CloudJobsTest {
protected:
    void SetUp() override {
        CloudJobsTest::SetUp();
        document = writeFile("paper.pdf", "doc");
        // The note's base name is the drive id of its document; the answers identify the note by
        // it.
        notePath = writeFile("d1.xml", "<note/>");
        drive.files.append({"d1", "paper.pdf", "drive", "t", "doc"});
        addRow("d1", "paper.pdf", "app");
        reports = std::make_unique<QSignalSpy>(form.get(), &CloudForm::onUpdateFileNoteInfoForOtherPart);
    }
    void TearDown() override {
        // The spy goes before the form it listens to, which the base class destroys.
        reports.reset();
        CloudJobsTest::TearDown();
    }
    // Runs one update to its end, so end() can follow at once. An answer to the conflict question
    // must be queued before the call, since the job waits for it while the pool drains.
    void update(const QDateTime& localTime = QDateTime()) {
        form->onZekHWCUpdatefileNoteToCloudForOther(notePath, "app", document, "d1", localTime,
                                                    "cb", "recent");
        drain();
    }
    // The update's report to the other parts (the job names itself "local"); the page only
    // gets the date change.
    QJsonObject end() {
        const QJsonObject date = only("changeEditDate");
        // Follows the current note path: for ".../none.xml" the page must be told "none".
        EXPECT_EQ(date.value("id"), QFileInfo(notePath).completeBaseName());
        EXPECT_EQ(reports->count(), 1);
        const QVariantList report = reports->value(0);
        // Emptied so that the next round of a looping test again counts exactly one report.
        reports->clear();
        EXPECT_EQ(report.value(0), "local");
        const QJsonObject object =
            QJsonDocument::fromJson(report.value(2).toString().toUtf8()).object();
        EXPECT_EQ(date.value("result"), object.value("result"));
        EXPECT_EQ(date.value("NoteEditTime"), object.value("NoteEditTime"));
        return object;
    }
    std::unique_ptr<QSignalSpy> reports;
    QString document;
    QString notePath;
    ScopedDialogAnswers dialogs;
};

TEST_F(CloudNoteUpdateTest, TheNoteIsUploadedAndItsTimeLandsOnTheDocumentsRow) {
    update(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC));
    const QJsonObject object = end();
    EXPECT_EQ(object.value("result"), true);
    EXPECT_EQ(object.value("fileId"), "up1");
    EXPECT_EQ(object.value("path"), "d1");
    EXPECT_EQ(object.value("relationFileID"), "d1");
    EXPECT_EQ(object.value("operatorKind"), "update");
    // The row takes the time the drive gave the note, not the local time passed to update().
    EXPECT_EQ(column("d1", "editedNoteByMeTime"), drive.uploadTime);
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(CloudNoteUpdateTest, ResultCodesOfTheUpdate) {
    const QDateTime local(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC);
    // The same instant as local in the drive's notation. The equal-time case depends on the two
    // matching, so change them together.
    const QString localText = "2026-05-01T08:00:00.000Z";
    const struct {
        const char* name;
        std::function<void()> arrange;
        int code;
        int questions;
    } cases[] = {
        {"no note file", [this] { notePath = dir.path() + "/none.xml"; }, 0, 0},
        {"document gone", [this] { drive.files.clear(); }, -1, 0},
        {"equal time, answered No",
         [&] {
             drive.files.append({"up4", "d1", "applicationData", localText, "<c/>"});
             dialogs.push(int(QMessageBox::No));
         },
         -3, 1},
        {"old note cannot be deleted",
         [this] {
             // January is older than the local May time, so no question is asked; the job goes
             // straight to deleting the old note, and that fails.
             drive.files.append({"up4", "d1", "applicationData", "2026-01-01T00:00:00.000Z", ""});
             drive.failDeletes = true;
         },
         -4, 0},
        {"upload fails", [this] { drive.failNoteUploads = true; }, -5, 0},
        {"stored under another name", [this] { drive.renameNotesTo = "x"; },
         -7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString keptNote = notePath;
        // A case may change the note path, the drive's files and its failure switches. The copies
        // taken here restore the first two after each round, so that no case leans on the one
        // before.
        const QList<StandInFile> kept = drive.files;
        c.arrange();
        // The dialog requests pile up over the whole test, so a round counts only those added
        // after this point.
        const int before = dialogs.requests().size();
        update(local);
        const QJsonObject object = end();
        EXPECT_EQ(object.value("result"), false);
        EXPECT_EQ(object.value("errorNo"), c.code);
        EXPECT_EQ(object.value("fileId"), "");
        EXPECT_EQ(dialogs.requests().size() - before, c.questions);
        if (c.code == -3) {
            EXPECT_EQ(drive.find("up4")->content, "<c/>"); // nothing changed in the drive
            EXPECT_EQ(dialogs.requests().last().title, "上传异常");
        }
        notePath = keptNote;
        drive.files = kept;
        drive.failDeletes = drive.failNoteUploads = false;
        drive.renameNotesTo.clear();
    }
}

TEST_F(CloudNoteUpdateTest, AnOlderCloudNoteIsReplacedWithoutAsking) {
    drive.files.append({"up4", "d1", "applicationData", "2026-04-30T23:59:59.999Z", "<c/>"});
    update(QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC));
    const QJsonObject object = end();
    EXPECT_EQ(object.value("result"), true);
    // The old note is reported by its id and is then gone from the drive: this job deletes and
    // uploads anew, where the upload job updates the stored note's content.
    EXPECT_EQ(object.value("resFileId"), "up4");
    EXPECT_EQ(drive.find("up4"), nullptr);
    EXPECT_TRUE(dialogs.requests().isEmpty());
}
