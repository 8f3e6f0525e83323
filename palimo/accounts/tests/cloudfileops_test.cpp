// The cloud page's file operations against the stand-in drive: opening and saving through the
// local copies (kept inside the files root), delete and rename with their reports, the folder
// check, the choosers and how the upload answers reach the page or another part.
#include "accounts/operatorhwcloud.h"
#include "clouddrivestandin.h"
#include "cloudformfixture.h"
#include "dialoganswers.h"
#include "foundation/files/notepaths.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <functional>
#include <QFileInfo>
#include <QTest>
#include <eventwait.h>

// Calls the form the way its web page does and checks the JSON answer under the callback name, the
// signals for the rest of the application, and what ends up on disk or in the mirror table. SetUp
// puts the document f1 into both the mirror and the drive, and its note n1 into the drive alone;
// the note belongs to the document by bearing the document's id as its name. The folder is listed
// before a test opens anything, and tests that add a file list it again.
class CloudFileOpsTest : public CloudFormTest {
protected:
    void SetUp() override {
        CloudFormTest::SetUp();
        HWCloudState::setRootFolderId("root");
        addRow("app", "zekCloudFiles", "root");
        addRow("f1", "paper.pdf", "app");
        drive.files.append({"f1", "paper.pdf", "drive", "t", "%PDF-doc"});
        drive.files.append({"n1", "f1", "applicationData", "t", "<note/>"});
        form->onZekHWCGetFilesInfoInFolder("app", "ls");
        // Drops the listing's own answer, so that a test's first look at the answers shows only
        // what the test caused.
        taken();
        opened = std::make_unique<QSignalSpy>(form.get(), &CloudForm::openHWCFile);
    }
    void TearDown() override {
        // The spy watches the form, so it goes before the base class tears down.
        opened.reset();
        CloudFormTest::TearDown();
    }
    QString local() const { return filesRoot + "/zekCloudFiles/paper.pdf"; }
    QString localNote() const { return filesRoot + "/zekCloudFiles/f1.xml"; }
    // A file that cannot be opened gives a marker instead of an empty text, so a lost file cannot
    // pass for an empty one.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Built after the base class's fake, on which it sets its routes. An id that is not seeded
    // here can be found by a search but not downloaded.
    CloudDriveStandIn drive{fake, {"f1", "n1", "h1"}};
    std::unique_ptr<QSignalSpy> opened;
    ScopedDialogAnswers dialogs;
};

TEST_F(CloudFileOpsTest, OpeningDownloadsOnceAndFetchesTheNoteEveryTime) {
    form->onZekHWCOpenFile("f1", "op");
    ASSERT_EQ(opened->count(), 1);
    EXPECT_EQ(opened->at(0), (QVariantList{local(), "f1", "n1", "", "op"}));
    EXPECT_EQ(read(local()), "%PDF-doc");
    EXPECT_EQ(read(localNote()), "<note/>");
    // Stored relative to the files root: local() without filesRoot and the slash.
    EXPECT_EQ(column("f1", "filePath"), "zekCloudFiles/paper.pdf");
    EXPECT_TRUE(taken().isEmpty()); // the main window answers after opening

    // The copy stays; the note comes again.
    drive.find("f1")->content = "changed";
    drive.find("n1")->content = "<newer/>";
    form->onZekHWCOpenFile("f1", "op");
    EXPECT_EQ(opened->count(), 2);
    EXPECT_EQ(read(local()), "%PDF-doc");
    EXPECT_EQ(read(localNote()), "<newer/>");

    form->onZekHWCOpenFileResult(false, 3, "op");
    EXPECT_EQ(only("op"), QJsonObject({{"result", false}, {"errorNo", 3}}));
}

TEST_F(CloudFileOpsTest, UnlistedAndVanishedFiles) {
    form->onZekHWCOpenFile("other", "op");
    ASSERT_EQ(opened->count(), 1);
    // An unlisted id still raises the signal, with an empty path; the failed download further down
    // answers the page and raises none.
    EXPECT_EQ(opened->at(0).at(0), "");
    // The choice has to come before the save, which is refused for a path nobody chose.
    chooseSavePath(dir.path() + "/out.pdf");
    form->onZekHWCSaveFileToLocal("other", dir.path() + "/out.pdf", "save");
    EXPECT_EQ(only("save").value("errorNo"), 0);

    // The mirror row stays, so f1 is still known and the failure comes from the drive, which now
    // answers its download with 404.
    drive.files.clear();
    form->onZekHWCOpenFile("f1", "op");
    EXPECT_EQ(only("op"), QJsonObject({{"result", false}, {"errorNo", -1}}));
    EXPECT_EQ(opened->count(), 1);
    chooseSavePath(dir.path() + "/out.pdf");
    form->onZekHWCSaveFileToLocal("f1", dir.path() + "/out.pdf", "save");
    EXPECT_EQ(only("save"), QJsonObject({{"result", 0},
                                         {"errorNo", -1},
                                         {"resFileId", "f1"},
                                         {"path", dir.path() + "/out.pdf"}}));
    // The failed download leaves no file that a later open could take for the local copy.
    EXPECT_FALSE(QFile::exists(local()));
}

TEST_F(CloudFileOpsTest, SavingCopiesTheDocumentAndItsNote) {
    const QString target = dir.path() + "/out.pdf";
    QFile::remove(target);
    chooseSavePath(target);
    form->onZekHWCSaveFileToLocal("f1", target, "save");
    EXPECT_EQ(only("save"), QJsonObject({{"result", 1}, {"resFileId", "f1"}, {"path", target}}));
    EXPECT_EQ(read(target), "%PDF-doc");
    EXPECT_EQ(read(getNoteXmlPath(target, false, QString())), "<note/>");

    // The note's copy failing fails the save although the document was copied.
    const QString central = getNoteXmlPath(local(), false, QString());
    // A file at this path would make mkpath fail, so it goes first.
    QFile::remove(central);
    ASSERT_TRUE(QDir().mkpath(central)); // a folder where the note copy would go
    chooseSavePath(dir.path() + "/again.pdf");
    form->onZekHWCSaveFileToLocal("f1", dir.path() + "/again.pdf", "save");
    const QJsonObject failed = only("save");
    EXPECT_EQ(failed.value("result"), 0);
    // 1 stands for the failed copy, against -1 for a document the drive did not deliver.
    EXPECT_EQ(failed.value("errorNo"), 1);
    QDir(central).removeRecursively();
}

TEST_F(CloudFileOpsTest, AHostileDriveNameStaysInsideTheFilesRoot) {
    addRow("h1", "../../escape.pdf", "app");
    // Two steps up from files/zekCloudFiles is the test folder, so this name used as it stands
    // would land on escape.pdf there, the path checked last.
    drive.files.append({"h1", "../../escape.pdf", "drive", "t", "bad"});
    form->onZekHWCGetFilesInfoInFolder("app", "ls");
    taken();
    form->onZekHWCOpenFile("h1", "op");
    ASSERT_EQ(opened->count(), 1);
    const QString path = opened->at(0).at(0).toString();
    ASSERT_FALSE(path.isEmpty()); // found by its drive name although the local name differs
    // Canonical paths have ".." and links resolved, so the real place is compared. The added slash
    // keeps a sibling such as files2 from matching files.
    EXPECT_TRUE(QFileInfo(path).canonicalFilePath().startsWith(QDir(filesRoot).canonicalPath() + "/"));
    EXPECT_EQ(read(path), "bad");
    EXPECT_FALSE(QFile::exists(dir.path() + "/escape.pdf"));
}

// The note beside a local copy is named after the drive's file id: an id that climbs out of the
// copy's folder neither removes nor writes a file outside the files root.
TEST_F(CloudFileOpsTest, AHostileFileIdKeepsTheNoteInsideTheFilesRoot) {
    const QString id = "../../victim"; // beside the files root
    addRow(id, "hostile.pdf", "app");
    drive.files.append({id, "hostile.pdf", "drive", "t", "%PDF-doc"});
    // The note itself has the seeded id h1, so its content can be downloaded and would reach the
    // disk if the path were built from the document's id.
    drive.files.append({"h1", id, "applicationData", "t", "<planted/>"});
    form->onZekHWCGetFilesInfoInFolder("app", "ls");
    taken();
    const QString copy = filesRoot + "/zekCloudFiles/hostile.pdf";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    // The copy is laid down by hand because the climbing id has no download route; opening uses a
    // copy that is already there.
    QFile document(copy);
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("%PDF-doc");
    document.close();
    // files/zekCloudFiles/../../victim.xml cleans to victim.xml beside files; the assertion below
    // confirms that it lies outside the root.
    const QString victim =
        QDir::cleanPath(QFileInfo(copy).absolutePath() + "/" + id + ".xml");
    ASSERT_FALSE(victim.startsWith(QDir(filesRoot).absolutePath() + "/"));
    QFile planted(victim);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("precious");
    planted.close();

    form->onZekHWCOpenFile(id, "op");
    ASSERT_EQ(opened->count(), 1);
    EXPECT_EQ(opened->at(0).at(0).toString(), copy);
    // A removed file would read as the missing marker, an overwritten one as the planted note.
    EXPECT_EQ(read(victim), "precious");
    QFile::remove(victim);
}

TEST_F(CloudFileOpsTest, DeleteAndRenameAnswerAndReportTheirEnd) {
    // QSignalSpy can record the enum argument only once its type is registered.
    qRegisterMetaType<ENUMOPERATORKIND>();
    QSignalSpy ends(form.get(), &CloudForm::onOperatorHwcloudFileFinish);
    QSignalSpy others(form.get(), &CloudForm::onFinishUpdateFileNameInHWCloudForOtherPart);
    form->onZekHWCDeleteFile("f1", "del");
    EXPECT_EQ(only("del"), QJsonObject({{"result", true}, {"resFileID", "f1"}}));
    EXPECT_EQ(column("f1", "id"), "<none>");
    drive.failDeletes = true;
    form->onZekHWCDeleteFile("n1", "del");
    EXPECT_EQ(only("del").value("result"), false);
    // A failed delete reports its end too, so both calls count.
    ASSERT_EQ(ends.count(), 2);
    EXPECT_EQ(ends.at(1).at(0), "n1");
    EXPECT_EQ(ends.at(1).at(1).value<ENUMOPERATORKIND>(), OperatorDeleted);

    fake.route("PATCH", "/drive/v1/files/n1", FakeReply::json("{\"id\":\"n1\"}"));
    form->onZekHWCUpdateFileName("n1", "new.pdf", "ren", "");
    EXPECT_EQ(only("ren"), QJsonObject({{"result", true}, {"fileid", "n1"}, {"modleName", ""}}));
    // A rename for another page never reaches this page.
    form->onZekHWCUpdateFileName("n1", "new.pdf", "ren", "recent");
    EXPECT_TRUE(taken().isEmpty());
    ASSERT_EQ(others.count(), 1);
    EXPECT_EQ(others.at(0).at(0), "ren");
    EXPECT_EQ(others.at(0).at(2), "recent");
    // Two deletes and two renames: the end is signalled whichever page asked, so index 3 is the
    // rename made for the other page.
    ASSERT_EQ(ends.count(), 4);
    EXPECT_EQ(ends.at(3).at(1).value<ENUMOPERATORKIND>(), OperatorRenamed);
    EXPECT_EQ(ends.at(3).at(2), "new.pdf");
}

TEST_F(CloudFileOpsTest, FolderCheckAndChoosers) {
    // Takes the place of the drive's name search with a fixed list that holds just app; the second
    // check gets the same list and fails because its id is not in it.
    fake.route("GET", "/drive/v1/files", FakeReply::json("{\"files\":[{\"id\":\"app\"}]}"));
    form->onCheckFolderExistInHWCloud("app", "zekCloudFiles", "chk", "extra");
    EXPECT_EQ(only("chk"), QJsonObject({{"result", true},
                                        {"resFolderId", "app"},
                                        {"fileExist", true},
                                        {"myParams", "extra"}}));
    form->onCheckFolderExistInHWCloud("gone", "x", "chk", "");
    EXPECT_EQ(only("chk").value("result"), false);

    const QString first = dir.path() + "/sub/a.pdf";
    dialogs.push(first);
    form->onZekHWCGetSaveFilePath("pdf", "a.pdf", "where");
    EXPECT_EQ(only("where"), QJsonObject({{"result", true}, {"path", first}}));
    // No answer is queued for this chooser, which counts as cancelling it.
    form->onZekHWCGetSaveFilePath("", "b.pdf", "where");
    EXPECT_EQ(only("where"), QJsonObject({{"result", false}, {"path", ""}}));
    ASSERT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(dialogs.requests()[0].filter, "可用文件类型(*.pdf)");
    EXPECT_EQ(dialogs.requests()[1].filter, "");
    EXPECT_EQ(dialogs.requests()[1].folder, dir.path() + "/sub/b.pdf"); // the last folder chosen

    QFile doc(dir.path() + "/up.pdf");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("12345");
    doc.close();
    dialogs.push(doc.fileName());
    form->onZekHWCSelectFileToUpload("pick");
    // The answer may arrive after the call has returned, so it is waited for.
    ASSERT_TRUE(testsupport::waitFor([&] { return !answers->isEmpty(); }));
    const QJsonObject picked = only("pick");
    EXPECT_EQ(picked.value("path"), doc.fileName());
    EXPECT_EQ(picked.value("fileSize").toInt(), 5);
    EXPECT_EQ(picked.value("resFileId").toString().size(), 32);
}

TEST_F(CloudFileOpsTest, UploadAnswersGoToThePageOrToTheAskingPart) {
    QSignalSpy others(form.get(), &CloudForm::onUploadFileInfoForOtherPart);
    form->onUploadProgress(0, "r", 10, "/p.pdf", "app", "up", "");
    EXPECT_TRUE(taken().isEmpty()); // a failing progress says nothing
    // Result 2 marks an upload still under way, unlike the 0 of a failed end.
    form->onUploadProgress(1, "r", 10, "/p.pdf", "app", "up", "");
    EXPECT_EQ(only("up"), QJsonObject({{"result", 2},
                                       {"progress", 10},
                                       {"resFilePath", "/p.pdf"},
                                       {"parentId", "app"},
                                       {"resFileId", "r"},
                                       {"operatorKind", "upload"}}));
    // The last argument names the asking part: when it is empty the page is answered, here the
    // answer leaves as a signal with its JSON text as third argument. The code -5 turns into
    // result 0 and the size-limit message.
    form->onUploadFinish(-5, "r", "", "", "/p.pdf", "app", "up", "start");
    EXPECT_TRUE(taken().isEmpty());
    ASSERT_EQ(others.count(), 1);
    EXPECT_EQ(others.at(0).at(0), "start");
    const QJsonObject end = QJsonDocument::fromJson(others.at(0).at(2).toString().toUtf8()).object();
    EXPECT_EQ(end.value("result"), 0);
    EXPECT_EQ(end.value("message"), "目前仅支持20M以内的文件上传。");
}

// The cloud page copies only to where the user chose and uploads only what the user picked or
// a local copy of the drive's own.
TEST_F(CloudFileOpsTest, ThePageTouchesOnlyWhatTheUserChose) {
    const QString victim = dir.path() + "/victim.pdf";
    {
        // The end of the block closes the file, so its text is on disk before the first read.
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    // Unlike in the saving test, no chooser has been answered before these calls, so each one
    // names a path the user never gave. The callback must match the name passed inside ask, since
    // the answer is looked up by it.
    const struct {
        const char* name;
        std::function<void()> ask;
        const char* callback;
    } cases[] = {
        {"copy over a file nobody chose",
         [&] { form->onZekHWCSaveFileToLocal("f1", victim, "save"); }, "save"},
        {"upload a file nobody picked",
         [&] { form->onZekHWCUploadfileToCloud(victim, "p1", "up"); }, "up"},
        {"open a file that is neither saved here nor the drive's",
         [&] { form->onZekOpenLocalFile(victim, "open"); }, "open"},
    };
    QSignalSpy opens(form.get(), &CloudForm::openLocalFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so that the empty request list below speaks for this case alone.
        fake.clearRequests();
        c.ask();
        // Work on the pool has to end before the checks, or a late copy or request would slip past
        // them.
        EXPECT_TRUE(form->pool()->waitForDone(testsupport::kEventDeadlineMs));
        const QJsonObject answer = only(c.callback);
        // Saving answers with a number. QJsonValue::toBool gives false for any number, so a result
        // of 1 would go unnoticed; through QVariant it turns into true and fails the check.
        EXPECT_FALSE(answer.value("result").toVariant().toBool());
        EXPECT_EQ(read(victim), "mine");
        EXPECT_TRUE(fake.requests().isEmpty());
    }
    EXPECT_EQ(opens.count(), 0);
}
