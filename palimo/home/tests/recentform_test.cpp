// The recent-files page in the running main window: the list, removal and clearing, renaming
// with its refusals, the name proposal from the literature look-up, and the save path chooser.
#include "homefixture.h"

#include "accounts/hwcloudstate.h"
#include "dialoganswers.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/files/fileidentity.h"
#include "foundation/process/processstate.h"
#include "foundation/services/servicehosts.h"
#include "home/recentform.h"
#include "plantedtargets.h"

#include <QSqlQuery>
#include <QTest>
#include <eventwait.h>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace hometest;

namespace {

// The tests play the page: they emit its request signals on recent->pageView(), read the answers
// that Replies collects, and compare them with the rows in recent_files reached through db. The
// base fixture supplies window, home and services.
class RecentFormTest : public HomeWindow {
protected:
    // The base runs first, since the home tab and the window it prepares are used straight
    // afterwards. A failed ASSERT here ends SetUp, and the test body is then not run.
    void SetUp() override {
        HomeWindow::SetUp();
        recent = qobject_cast<RecentForm*>(home->page("recent_form"));
        ASSERT_NE(recent, nullptr);
        db = window->publicDatabase()->sqliteHelp();
        ASSERT_TRUE(dir.isValid());
        // The test's home lies in the temporary folder, whose documents are never recorded
        // as recent: move the temporary folder aside for the rename's bookkeeping.
        m_oldTemp = qgetenv("TMPDIR");
        // QDir::tempPath() follows TMPDIR, so the folder is made and the new value worked out
        // while the old one still holds. With TMPDIR at /x, both lines give /x/inner; after the
        // switch the same expression would give /x/inner/inner.
        QDir().mkpath(QDir::tempPath() + "/inner");
        qputenv("TMPDIR", (QDir::tempPath() + "/inner").toUtf8());
    }
    // The cloud state, the authorisation string and TMPDIR belong to the whole process, so each is
    // put back here, or the next test would start with this one's values.
    void TearDown() override {
        HWCloudState::reset();
        g_strCloudAuth.clear();
        qputenv("TMPDIR", m_oldTemp);
        HomeWindow::TearDown();
    }
    // Gives the first column of the first row. A query that yields no row gives an invalid
    // QVariant, which reads as 0 through toInt() and as an empty string through toString(). The
    // caller owns the query object, hence the unique_ptr.
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) {
        std::unique_ptr<QSqlQuery> q(db->getQuery(sql, binds));
        return q && q->next() ? q->value(0) : QVariant();
    }
    // Writes the row directly, so a test can fix the id, the time and the kind, none of which
    // depend on a real file. Values are bound, so paths may hold quotes. A failed ASSERT leaves
    // this helper but not the calling test.
    void addRecent(const QString& id, const QString& path, qint64 timest, int kind,
                   const QString& user = "local_user") {
        ASSERT_TRUE(db->exec("INSERT INTO recent_files (id, pathname, timest, filekind, isShow, "
                             "user_id) VALUES (?, ?, ?, ?, 1, ?)",
                             {id, path, timest, kind, user}));
    }
    // Needs at least one recorded reply: with none the index would be -1. Callers therefore ask
    // something first and, where the answer comes later, wait for it.
    QJsonObject last(const Replies& replies) { return replies.json(replies.count() - 1).object(); }
    RecentForm* recent = nullptr;
    SqliteHelp* db = nullptr;
    // Created with the fixture object, before SetUp runs, and deleted with its contents when the
    // fixture is destroyed, after TearDown. It sits under the documents folder, and so outside the
    // inner temporary folder set in SetUp.
    QTemporaryDir dir{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                      "/recent-XXXXXX"};
    QByteArray m_oldTemp;
};

// The steps build on each other: rows a and c are added, a is hidden and c deleted, then b is
// added so that clearing has something left to hide. The row counts near the end depend on that
// order.
TEST_F(RecentFormTest, ListRemovalAndClearing) {
    Replies replies(recent->pageView());
    emit recent->pageView()->requestUpdateRecentFiles("list");
    // A list without entries is answered as a failure, not as a success with an empty array. The
    // last check of this test expects the same after clearing.
    EXPECT_EQ(last(replies), (QJsonObject{{"result", false}, {"message", "失败"}}));

    // The quotes in the name must come through both the JSON answer and the lookup by path when
    // the entry is removed further down.
    const QString local = makeFile(dir.filePath("it's \"quoted\".pdf"));
    addRecent("a", local, 2000, 0);
    // Kind 1 marks a cloud entry and kind 0 a local one. The cloud row is the newer of the two,
    // 3000 against 2000, which decides the order of the list below.
    addRecent("c", "/cloud/c.pdf", 3000, 1, "me");
    HWCloudState::setAccessToken("t");
    emit recent->pageView()->requestUpdateRecentFiles("list");
    QJsonObject list = last(replies);
    EXPECT_EQ(list["data"].toObject()["counts"].toString(), "2");
    // The newest entry comes first, so index 0 is the cloud row and index 1 the local one. Its
    // name is the file name without the .pdf suffix.
    const QJsonObject entry = list["data"].toObject()["recentList"].toArray()[1].toObject();
    EXPECT_EQ(entry["path"].toString(), local);
    EXPECT_EQ(entry["name"].toString(), "it's \"quoted\"");
    EXPECT_EQ(entry["size"].toInt(), 1);
    EXPECT_EQ(entry["level"].toString(), "");
    EXPECT_FALSE(entry["isCloud"].toBool());

    // A call from the C++ side is answered under the name passed as the second argument. In this
    // answer size is an empty string, while the list above gives it as a number.
    recent->sendRecentFileItem("a", "changeListPosition");
    EXPECT_EQ(replies.name(replies.count() - 1), "changeListPosition");
    EXPECT_EQ(last(replies)["data"].toObject()["size"].toString(), "");
    QString cloudPath;
    EXPECT_TRUE(recent->isCloudRecentFile("c", cloudPath));
    EXPECT_EQ(cloudPath, "/cloud/c.pdf");
    EXPECT_FALSE(recent->isCloudRecentFile("a", cloudPath));
    // The id must be compared as one whole value. No row has this text as its id, so the answer is
    // false although row c exists.
    EXPECT_FALSE(recent->isCloudRecentFile("c' OR '1'='1", cloudPath));

    // A local entry is only hidden; a cloud entry is deleted.
    QSignalSpy removed(recent, &RecentForm::removeFileAtRecentList);
    // A local entry is removed by its path and a cloud entry by its id, but the reply to the local
    // removal still carries the id, "a".
    emit recent->pageView()->requestRemoveRecentFile(local, "rm");
    EXPECT_EQ(last(replies)["id"].toString(), "a");
    EXPECT_EQ(scalar("SELECT isShow FROM recent_files WHERE id = 'a'").toInt(), 0);
    emit recent->pageView()->requestRemoveCloudRecentFile("c", "rmc");
    EXPECT_EQ(scalar("SELECT count(*) FROM recent_files WHERE id = 'c'").toInt(), 0);
    // No row has the id "gone", yet the page is told and the signal is sent. With the two removals
    // before it, that makes the three signals counted below.
    recent->deleteHwCloudFileInList("gone", "/cloud/gone.pdf");
    EXPECT_EQ(replies.name(replies.count() - 1), "removeRecentList");
    EXPECT_EQ(last(replies)["data"].toObject()["id"].toString(), "gone");
    EXPECT_EQ(removed.count(), 3);

    // This row has the same path as the hidden row a but its own id, so clearing finds one visible
    // entry.
    addRecent("b", local, 4000, 0);
    emit recent->pageView()->requestClearRecentFiles("clear");
    EXPECT_EQ(last(replies), (QJsonObject{{"status", "succeed"}}));
    // Clearing announces itself with an empty first argument instead of naming an entry.
    EXPECT_EQ(removed.last().at(0).toString(), "");
    EXPECT_EQ(scalar("SELECT count(*) FROM recent_files WHERE isShow = 1").toInt(), 0);
    // Rows a and b remain, both hidden, which makes 2; c was deleted earlier. Clearing therefore
    // hides local rows and does not delete them.
    EXPECT_EQ(scalar("SELECT count(*) FROM recent_files").toInt(), 2);
    emit recent->pageView()->requestUpdateRecentFiles("list");
    EXPECT_EQ(last(replies)["message"].toString(), "失败");
}

TEST_F(RecentFormTest, RenameRulesAndOutcomes) {
    const QString old = makeFile(dir.filePath("a.pdf"));
    // Records the file under a chosen id, so the answer and the signal can be checked for "old-id"
    // after the rename.
    window->publicDatabase()->replaceRecentFile(old, old, "old-id");
    Replies replies(recent->pageView());
    // A rename is answered once the new id is in, its digest read off the window's thread.
    auto rename = [&](const QString& base) {
        // The count is taken before asking, so an answer given at once is noticed just like one
        // that comes later.
        const int before = replies.count();
        emit recent->pageView()->requestChangeFileName(old, dir.filePath(base + ".pdf"), "ren");
        EXPECT_TRUE(testsupport::waitFor([&] { return replies.count() > before; }));
        return last(replies);
    };
    const QString rule = "重命名失败，文件名长度不可超过200字符，不能包含 / \\\u00a0:*\u00a0?\"<>| "
                         "中的任意一个字符";
    // Each name breaks the rule in its own way: 201 characters is one too many, the colon is
    // forbidden, and the full-width question mark is refused although the message lists the plain
    // one. The last three would give "..pdf", "...pdf" and ".pdf".
    for (const QString& bad : {QString(201, 'x'), QString("a:b"), QString("a？b"), QString("."),
                               QString(".."), QString("")}) {
        const QJsonObject answer = rename(bad);
        EXPECT_FALSE(answer["result"].toBool()) << bad.toStdString();
        EXPECT_EQ(answer["message"].toString(), rule) << bad.toStdString();
    }
    makeFile(dir.filePath("taken.pdf"));
    EXPECT_EQ(rename("taken")["message"].toString(), "重命名失败，此位置已经包含同名文件！");

    // Placed after the refusals, so the spy sees just the rename that succeeds.
    QSignalSpy renamed(recent, &RecentForm::changeFileNameAtRecentList);
    // Exactly at the limit. The suffix is not counted: 200 characters and ".pdf" make a file name
    // of 204, which must be accepted.
    const QString longName(200, 'y');
    const QJsonObject done = rename(longName);
    ASSERT_TRUE(done["result"].toBool()) << done["message"].toString().toStdString();
    const QString newPath = dir.filePath(longName + ".pdf");
    const QJsonObject data = done["data"].toObject();
    EXPECT_EQ(data["oldFileId"].toString(), "old-id");
    EXPECT_EQ(data["newFileId"].toString(), getFileID(newPath));
    // The answer's name is the old base name, "a"; the new one appears in newPath.
    EXPECT_EQ(data["name"].toString(), "a");
    EXPECT_EQ(data["newPath"].toString(), newPath);
    // The entry moves to the new path: no row may keep the old one, and the id is the one computed
    // for the renamed file.
    EXPECT_EQ(scalar("SELECT count(*) FROM recent_files WHERE pathname = ?", {old}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT id FROM recent_files WHERE pathname = ?", {newPath}).toString(),
              getFileID(newPath));
    ASSERT_EQ(renamed.count(), 1);
    // The arguments are the old id, the new id and the new path, in that order. Listeners need the
    // old id to find the entry they hold.
    EXPECT_EQ(renamed.at(0), (QVariantList{"old-id", getFileID(newPath), newPath}));

    // A source shown through a working copy is left alone.
    const QString package = makeFile(dir.filePath("p.ykt"));
    // Ties the .ykt file to the PDF that stands in for it. The refusal comes before the emit
    // returns, so the reply is read without waiting.
    window->noteWorkingCopy(package, makeFile(dir.filePath("p.pdf")));
    emit recent->pageView()->requestChangeFileName(package, dir.filePath("q.ykt"), "ren");
    EXPECT_EQ(last(replies)["message"].toString(), "重命名失败，文件已被打开或者被其他进程占用！");
    EXPECT_TRUE(QFileInfo::exists(package));

    // Root may write whatever the permission bits say, so the refusal could not be provoked under
    // that user.
    if (geteuid() != 0) {
        const QString locked = dir.filePath("locked");
        QDir().mkpath(locked);
        const QString inside = makeFile(locked + "/f.pdf");
        // A rename changes the folder, not the file, so write permission is taken from the folder.
        // Read and execute stay, so the file inside can still be found. The rights are given back
        // below, or the temporary folder could not be emptied.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        emit recent->pageView()->requestChangeFileName(inside, locked + "/g.pdf", "ren");
        EXPECT_EQ(last(replies)["message"].toString(), "重命名失败，文件受保护或权限不足！");
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(RecentFormTest, NameProposalFromTheLiteratureLookUp) {
    // Points the literature service at the test's local server, so the look-up stays on this
    // machine.
    QSettings().setValue(QString("Services/") + ServiceHost::LiteratureHost, services.baseUrl());
    g_strCloudAuth = "tok";
    auto document = [&](const QString& name, const QByteArray& doi) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // A PDF header followed by a DOI element is enough here; the file need not be a complete
        // PDF. The content reaches the disk when file is destroyed as the lambda returns.
        file.write("%PDF-1.7\nline\n<FileProperty><DOI>" + doi + "</DOI></FileProperty>");
        return path;
    };
    const QString titled = document("t.pdf", "10.1/t");
    window->publicDatabase()->replaceRecentFile(titled, titled, "tid");
    Replies replies(recent->pageView());
    auto propose = [&](const QString& path, const FakeReply& reply) {
        // The route is set again before each request, so the same document can meet a hit, an
        // empty result and a refusal in turn.
        services.route("POST", "/dededeziz/odata/search", reply);
        const int before = replies.count();
        emit recent->pageView()->requestAutoChangeFileName(path, "auto");
        EXPECT_TRUE(testsupport::waitFor([&] { return replies.count() > before; }));
        // Without a new reply, last() would return the previous answer, or use index -1 if there
        // was none. The timeout object matches none of the expected answers.
        return replies.count() > before ? last(replies) : QJsonObject{{"timeout", true}};
    };
    const QJsonObject named = propose(titled, FakeReply::json(
        "{\"count\":1,\"datas\":[{\"title\":\"深度学习\",\"creator\":\"A;\"}]}"));
    EXPECT_TRUE(named["result"].toBool());
    const QJsonObject data = named["data"].toObject();
    EXPECT_EQ(data["id"].toString(), "tid");
    EXPECT_EQ(data["name"].toString(), "深度学习");
    // The proposal joins the document's folder and the title found, without a suffix.
    EXPECT_EQ(data["newPath"].toString(), dir.path() + "/深度学习");

    // A search that finds nothing is answered with an empty object, while a refused one gets the
    // failure object. The page can tell the two apart.
    EXPECT_EQ(propose(titled, FakeReply::json("{\"count\":0,\"datas\":[]}")), QJsonObject());
    EXPECT_EQ(propose(titled, FakeReply::refuse()),
              (QJsonObject{{"result", false}, {"message", "失败"}}));
}

TEST_F(RecentFormTest, SavePathAndOutcomes) {
    ScopedDialogAnswers answers;
    // One answer is queued, and the first request uses it.
    answers.push(QString("/tmp/chosen.pdf"));
    Replies replies(recent->pageView());
    emit recent->pageView()->requestZekHWCGetSaveFilePath("PDF", "paper", "save");
    EXPECT_EQ(last(replies), (QJsonObject{{"result", true}, {"path", "/tmp/chosen.pdf"}}));
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests()[0].title, "选择下载位置");
    // The type arrives as "PDF" and appears in the dialog filter in lower case.
    EXPECT_EQ(answers.requests()[0].filter, "可用文件类型(*.pdf)");
    // With an empty type the answer still has both fields, with result false and an empty path.
    emit recent->pageView()->requestZekHWCGetSaveFilePath("", "paper", "save");
    EXPECT_EQ(last(replies), (QJsonObject{{"result", false}, {"path", ""}}));

    QSignalSpy cloudOpen(recent, &RecentForm::zekOpenFileInHWCloud);
    emit recent->pageView()->requestZekHWCOpenFile("fid", "co");
    EXPECT_EQ(cloudOpen.count(), 1);
    // The outcome is reported separately from the request, and the test reports it itself here.
    // The last argument names the reply, and the error number is passed on unchanged.
    emit recent->zekOpenFileResult(false, -1, "lo");
    EXPECT_EQ(last(replies), (QJsonObject{{"result", false}, {"errorNo", -1}}));
    emit recent->openHWCDirOnRecentResult(true, "dir");
    EXPECT_EQ(last(replies), (QJsonObject{{"result", true}, {"message", "成功"}}));
}

// The page names paths; it may touch its own entries only: rename an entry within its folder,
// show, read, upload an entry, and save a copy only where the user chose.
TEST_F(RecentFormTest, ThePageTouchesOnlyItsOwnEntries) {
    // The entry is recorded in the table, while the stranger merely exists on disk, one folder
    // deeper. The cases below turn on that difference.
    const QString entry = makeFile(dir.filePath("entry.pdf"));
    window->publicDatabase()->replaceRecentFile(entry, entry, "entry-id");
    QDir().mkpath(dir.filePath("elsewhere"));
    const QString stranger = makeFile(dir.filePath("elsewhere/private.pdf"));
    // These signals hand a request on to the rest of the program. Their counts must still be zero
    // after all the refused cases.
    QSignalSpy shown(recent, &RecentForm::requestOpenFilePos);
    QSignalSpy uploads(recent, &RecentForm::requestZekHWCUploadfileToCloud);
    QSignalSpy copies(recent, &RecentForm::requestZekHWCSaveFileToLocal);
    Replies replies(recent->pageView());
    ShowUrlForm* page = recent->pageView();
    // Each row pairs a description for the failure trace with the request to send. The lambdas
    // capture by reference, so the table must not outlive this test's locals.
    const struct {
        const char* name;
        std::function<void()> ask;
    } cases[] = {
        {"rename an entry into another folder",
         [&] { emit page->requestChangeFileName(entry, dir.filePath("elsewhere/moved.pdf"), "c"); }},
        {"rename a file that is no entry",
         [&] { emit page->requestChangeFileName(stranger, dir.filePath("elsewhere/x.pdf"), "c"); }},
        {"show a file that is no entry", [&] { emit page->requestOpenLocalDir(stranger, "c"); }},
        {"read a file that is no entry", [&] { emit page->requestAutoChangeFileName(stranger, "c"); }},
        {"upload a file that is no entry",
         [&] { emit page->requestZekHWCUploadfileToCloud(stranger, "", "c"); }},
        {"save over a file nobody chose",
         [&] { emit page->requestZekHWCSaveFileToLocal("fid", stranger, "c"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = replies.count();
        c.ask();
        // A refusal is answered once and before the emit returns, which is why nothing is waited
        // for.
        ASSERT_EQ(replies.count(), before + 1);
        const QJsonObject answer = last(replies);
        // The value goes through QVariant because QJsonValue::toBool() gives false for any string;
        // a result sent as the text "true" would otherwise pass as a refusal.
        EXPECT_FALSE(answer["result"].toVariant().toBool()) << replies.text(before).toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(QFileInfo::exists(stranger));
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(uploads.count(), 0);
    EXPECT_EQ(copies.count(), 0);

    // What the page may do still works: show and upload its entry, save where the user chose.
    emit page->requestOpenLocalDir(entry, "c");
    EXPECT_EQ(shown.count(), 1);
    emit page->requestZekHWCUploadfileToCloud(entry, "", "c");
    EXPECT_EQ(uploads.count(), 1);
    ScopedDialogAnswers answers;
    answers.push(dir.filePath("chosen.pdf"));
    // The order matters: the path has to be returned by the dialog first, and the save that
    // follows names that same path.
    emit page->requestZekHWCGetSaveFilePath("pdf", "paper", "save");
    emit page->requestZekHWCSaveFileToLocal("fid", dir.filePath("chosen.pdf"), "c");
    EXPECT_EQ(copies.count(), 1);
}

// Renaming a recent document onto a name another user planted something at: a link there is
// replaced by the document, never written through (the file it named is never made nor
// changed); their FIFO is refused as a name already taken and gets nothing.
class RecentFormRenamePlanted : public RecentFormTest,
                                public ::testing::WithParamInterface<testsupport::Plant> {};

// Runs once for each kind of plant. The document has known content, so the test can tell whether
// the new name holds the document itself.
TEST_P(RecentFormRenamePlanted, NothingIsWrittenThroughWhatWasPlantedAtTheNewName) {
    const QString old = dir.filePath("a.pdf");
    {
        // The inner block closes the file, and so writes it out, before the rename reads it for
        // its digest.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the document");
    }
    window->publicDatabase()->replaceRecentFile(old, old, "old-id");
    const QString target = dir.filePath("b.pdf");
    testsupport::Planted planted(GetParam(), QFile::encodeName(target).toStdString(),
                                 QFile::encodeName(dir.filePath("victim")).toStdString());
    // Some plants cannot be set up in every environment; the test is then skipped with the reason
    // given.
    if (!planted.ready())
        GTEST_SKIP() << planted.why();
    Replies replies(recent->pageView());
    emit recent->pageView()->requestChangeFileName(old, target, "ren");
    ASSERT_TRUE(testsupport::waitFor([&] { return replies.count() > 0; }));
    const QJsonObject answer = last(replies);
    // Checked for every kind, before the outcomes part: whether the rename succeeds or is refused,
    // nothing may have reached the planted target.
    EXPECT_EQ(planted.harm(), "");
    if (GetParam() == testsupport::Plant::ForeignFifo) {
        EXPECT_FALSE(answer["result"].toBool());
        EXPECT_EQ(answer["message"].toString(), "重命名失败，此位置已经包含同名文件！");
        // After a refusal both sides are as before: the FIFO still has the name and the document
        // is still at its old path.
        EXPECT_EQ(planted.atPath(), "fifo");
        EXPECT_TRUE(QFileInfo::exists(old));
    } else {
        EXPECT_TRUE(answer["result"].toBool()) << answer["message"].toString().toStdString();
        // A plain file now stands where the link was, with the document's content, and the old
        // name is gone.
        EXPECT_EQ(planted.atPath(), "file");
        EXPECT_EQ(testsupport::Planted::read(QFile::encodeName(target).toStdString()),
                  "the document");
        EXPECT_FALSE(QFileInfo::exists(old));
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, RecentFormRenamePlanted, testsupport::everyPlant(),
                         testsupport::plantTestName);

} // namespace
