// The home tab's cloud routes through the real main window: the cloud page's results for the
// other pages, the answers routed back by part name, the start and recent pages' cloud
// requests served with the mirror, the sign-in fan-outs, and the main window's side of the
// opening requests.
#include "accounts/cloudform.h"
#include "accounts/hwcloudstate.h"
#include "accounts/operatorhwcloud.h"
#include "cloudmirror.h"
#include "dialoganswers.h"
#include "document/mdichild.h"
#include "foundation/data/dbmana.h"
#include "foundation/files/notepaths.h"
#include "home/folders/myfolders.h"
#include "home/recentform.h"
#include "home/startform.h"
#include "homefixture.h"
#include "pageview/render/documentrelease.h"
#include "pdffixture.h"
#include "readingaids/translate/hometranslateform.h"
#include "urlcatcher.h"
#include "web/home/mydownloadform.h"
#include "web/homepanels/advform.h"

#include <QTest>
#include <QThreadPool>
#include <eventwait.h>

#include <functional>

using namespace hometest;

namespace {

// Checks how the home tab passes cloud and opening requests between its pages and the main window.
// Tests emit a page's, the tab's or the window's own signal, then watch with spies where it comes
// out and with which arguments. Answers find their way back by a part name such as "start" or
// "recent", and a callback name travels along for the page's script. SetUp builds a small drive on
// disk, with a mirror database and one local copy, so lookups by id need no network. Opening,
// copying and uploading end later, so those tests wait for the answer.
class HomeCloudTest : public HomeWindow {
protected:
    void SetUp() override {
        HomeWindow::SetUp();
        start = qobject_cast<StartForm*>(home->page("start_form"));
        recent = qobject_cast<RecentForm*>(home->page("recent_form"));
        cloud = qobject_cast<CloudForm*>(home->page("cloud_form"));
        translate = home->findChild<HomeTranslateForm*>();
        ASSERT_TRUE(start && recent && cloud && translate);
        // The drive's mirror and local copies live under its local root.
        root = HWCloudState::localRoot() + "/u1";
        filesRoot = root + "/files";
        // Makes every folder on the way, the root included, which must exist before the mirror
        // database is created in it.
        QDir().mkpath(filesRoot + "/Papers");
        mirror = root + "/userReadInfo.db";
        // These settings belong to the class, not to an object, so they would outlive the test.
        // TearDown resets them.
        HWCloudState::setUserReadInfoDbPath(mirror);
        HWCloudState::setLocalFilesRoot(filesRoot);
        ASSERT_TRUE(testsupport::createCloudMirror(mirror));
        // Two rows make the smallest useful drive: the folder d1 under "root" and the document f1
        // inside d1. The relative path "Papers/one.pdf" in f1's row matches the local copy made
        // below.
        ASSERT_TRUE(DBMana::exec("INSERT INTO hwcloudinfo VALUES('d1','Papers','root','0','t','',"
                                 "'','application/vnd.vozari-apps.folder','folder','Papers','','',"
                                 "'')",
                                 mirror));
        ASSERT_TRUE(DBMana::exec("INSERT INTO hwcloudinfo VALUES('f1','one.pdf','d1','1','t','s',"
                                 "'','application/pdf','pdf','Papers/one.pdf','','',"
                                 "'{\"page\":3}')",
                                 mirror));
        // The copy holds just the letter "x", so it exists on disk but cannot be opened as a PDF.
        // Tests rely on both facts.
        copy = makeFile(filesRoot + "/Papers/one.pdf");
    }
    void TearDown() override {
        HWCloudState::reset();
        // Destroying the window closes its documents, so the wait for their closing threads has to
        // come after this.
        HomeWindow::TearDown();
        joinDocumentCloseThreads(); // the documents the window closed are released by now
    }
    // Writes a row to the recent list with a fixed time, marked as shown and owned by the local
    // user. The id is what the pages later send to ask for the document.
    void addRecent(const QString& id, const QString& path, int kind) {
        ASSERT_TRUE(window->publicDatabase()->sqliteHelp()->exec(
            "INSERT INTO recent_files (id, pathname, timest, filekind, isShow, user_id) "
            "VALUES (?, ?, 1000, ?, 1, 'local_user')",
            {id, path, kind}));
    }
    QString readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "<none>";
    }

    // The pages are borrowed from the home tab and looked up again for every test.
    StartForm* start = nullptr;
    RecentForm* recent = nullptr;
    CloudForm* cloud = nullptr;
    HomeTranslateForm* translate = nullptr;
    QString root, filesRoot, mirror, copy;
};

TEST_F(HomeCloudTest, TheCloudPagesResultsReachThePageTheyNameAndNoOther) {
    QSignalSpy startJs(start, &StartForm::returnResultToJs);
    QSignalSpy recentJs(recent, &RecentForm::returnResultToJs);
    QSignalSpy localUploads(home, &HomeTab::uploadFileInfoForLocalResult);
    QSignalSpy localNotes(home, &HomeTab::updateFileNoteInfoForLocalResult);
    // Each row names a part and how many signals each receiver should get. "cloud" expects none
    // anywhere, since the result is for the other pages.
    struct Row {
        const char* part;
        int start, recent, uploads;
    };
    for (const Row& row : {Row{"start", 1, 0, 0}, Row{"recent", 0, 1, 0}, Row{"local", 0, 0, 1},
                           Row{"cloud", 0, 0, 0}}) {
        // The spies count over their whole life, so they are cleared to make each row's numbers
        // its own.
        startJs.clear();
        recentJs.clear();
        localUploads.clear();
        // Emitting the page's signal directly stands for a finished upload, with no transfer made.
        emit cloud->onUploadFileInfoForOtherPart(row.part, "cb", R"({"result":1})");
        EXPECT_EQ(startJs.count(), row.start) << row.part;
        EXPECT_EQ(recentJs.count(), row.recent) << row.part;
        EXPECT_EQ(localUploads.count(), row.uploads) << row.part;
    }
    EXPECT_EQ(recentJs.value(0), QVariantList()); // the last row ("cloud") reached nobody
    emit cloud->onUploadFileInfoForOtherPart("recent", "cb", R"({"result":1})");
    EXPECT_EQ(recentJs.value(0), (QVariantList{"cb", R"({"result":1})"}));

    // The answer arrives as text and leaves as a JSON object. The next line, for "recent", must
    // not add to the local count.
    emit cloud->onUpdateFileNoteInfoForOtherPart("local", "cb", R"({"result":true,"id":"n"})");
    emit cloud->onUpdateFileNoteInfoForOtherPart("recent", "cb", R"({"result":true})");
    ASSERT_EQ(localNotes.count(), 1);
    EXPECT_EQ(localNotes.at(0).at(0).toJsonObject(), (QJsonObject{{"result", true}, {"id", "n"}}));

    // A rename for the recent route answers on the start page; any other module nowhere.
    startJs.clear();
    // Only the module "recent" gets through: two renames are sent and one answer is expected.
    emit cloud->onFinishUpdateFileNameInHWCloudForOtherPart("ren", "{}", "recent");
    emit cloud->onFinishUpdateFileNameInHWCloudForOtherPart("ren", "{}", "cloudpage");
    ASSERT_EQ(startJs.count(), 1);
    EXPECT_EQ(startJs.at(0), (QVariantList{"ren", "{}"}));
}

TEST_F(HomeCloudTest, AnswersGoBackByPartName) {
    QSignalSpy startOpen(start, &StartForm::openFileResult);
    QSignalSpy recentOpen(recent, &RecentForm::zekOpenFileResult);
    QSignalSpy startCloud(start, &StartForm::zekOpenFileInHWCloudResult);
    QSignalSpy recentCloud(recent, &RecentForm::zekOpenFileInHWCloudResult);
    // All four names go through both answer signals, so a count of 1 on a page means it took its
    // own and ignored the other three.
    for (const char* part : {"start", "recent", "cloud", "translateCb"}) {
        emit window->openLocalFileResult(true, part, "cb");
        // The page needs less than the tab is given: the path, id and note are dropped, and what
        // remains is the result, an error number of -1 and the callback.
        emit home->openHWCFileResultOnOtherPart(false, "f", "p", "n", part, "cb2");
    }
    EXPECT_EQ(startOpen.count(), 1);
    EXPECT_EQ(startOpen.value(0), (QVariantList{true, -1, "cb"}));
    EXPECT_EQ(recentOpen.count(), 1);
    EXPECT_EQ(recentOpen.value(0), (QVariantList{true, -1, "cb"}));
    EXPECT_EQ(startCloud.count(), 1);
    EXPECT_EQ(startCloud.value(0), (QVariantList{false, -1, "cb2"}));
    EXPECT_EQ(recentCloud.count(), 1);

    // The main window's cloud open result reaches the cloud page's callback.
    Replies replies(cloud->pageView());
    // The callback text becomes the name of the script function called, and the result and error
    // number become its JSON argument.
    emit window->openHWCFileResult(false, -1, "opened");
    ASSERT_EQ(replies.count(), 1);
    EXPECT_EQ(replies.name(0), "opened");
    EXPECT_EQ(replies.json(0).object(), (QJsonObject{{"result", false}, {"errorNo", -1}}));
}

TEST_F(HomeCloudTest, PagesOpenRequestsCarryTheirPartNames) {
    QSignalSpy opens(home, &HomeTab::openLocalFile);
    QSignalSpy cloudOpens(home, &HomeTab::openHWCFile);
    QSignalSpy deletes(home, &HomeTab::deleteLocalHWCFile);
    ScopedDialogAnswers answers; // the main window's refusals of the missing documents
    // A request from the folder column is sent on under the part name "start", so that is the page
    // that gets the answer.
    emit home->myFolders()->openFile("/no/a.pdf", "", "f");
    emit cloud->openLocalFile("/no/c.pdf", "", "cl");
    // The id in the middle is dropped on the way: the tab's signal carries only the path and the
    // note.
    emit cloud->deleteLocalHWCFile("/no/e.pdf", "id", "note");
    // A cloud open from the cloud page passes through unchanged and gets no part name.
    emit cloud->openHWCFile("/no/d.pdf", "id", "note", "pos", "cb");
    ASSERT_EQ(opens.count(), 2);
    EXPECT_EQ(opens.at(0), (QVariantList{"/no/a.pdf", "", "start", "f"}));
    EXPECT_EQ(opens.at(1), (QVariantList{"/no/c.pdf", "", "cloud", "cl"}));
    ASSERT_EQ(cloudOpens.count(), 1);
    EXPECT_EQ(cloudOpens.at(0), (QVariantList{"/no/d.pdf", "id", "note", "pos", "cb"}));
    ASSERT_EQ(deletes.count(), 1);
    EXPECT_EQ(deletes.at(0), (QVariantList{"/no/e.pdf", "note"}));
}

// Every page request that the main window serves leaves the home tab once, as its own signal,
// with the arguments unchanged; the translation page's callback travels as the part name.
TEST_F(HomeCloudTest, PageRequestsAreRelayedOnceAsTheHomeTabsSignals) {
    auto* downloads = home->findChild<MyDownloadForm*>();
    auto* adv = home->findChild<ADVForm*>();
    ASSERT_TRUE(downloads && adv);
    // A row holds the action, the spy on the home signal it should cause, and the arguments
    // expected there. Several rows share a spy.
    struct Row {
        const char* name;
        std::function<void()> emitIt;
        QSignalSpy* spy;
        QVariantList expected;
    };
    // Spies on home signals that would otherwise reach the real main window's receivers.
    QSignalSpy folderPos(home, &HomeTab::requestOpenFilePos);
    QSignalSpy urls(home, &HomeTab::openUrlInBrowser);
    QSignalSpy drops(home, &HomeTab::openDragInFileInWeb);
    QSignalSpy merges(home, &HomeTab::requestMmergeDocument);
    QSignalSpy splits(home, &HomeTab::requestSplitDocument);
    QSignalSpy opens(home, &HomeTab::openLocalFile);
    QSignalSpy cloudOpens(home, &HomeTab::openHWCFile);
    QSignalSpy choosers(home, &HomeTab::requestZekSelectLocalFileToOpen);
    // The main window's receivers stay out of this table (they open folders, browsers and
    // dialogs); the test below proves them.
    QObject::disconnect(home, nullptr, window.get(), nullptr);
    // Requests to open gain the sender's part name, as "/f" does with "start". The translation
    // page puts its callback in that place and leaves the callback empty, so "tcb" moves one
    // position left. Its cloud open has no place for a part name and ends with an empty callback.
    const QList<Row> rows{
        {"start pos", [&] { emit start->requestOpenFilePos("/a"); }, &folderPos, {"/a"}},
        {"recent pos", [&] { emit recent->requestOpenFilePos("/b"); }, &folderPos, {"/b"}},
        {"start url", [&] { emit start->openUrlInBrowser("u1"); }, &urls, {"u1"}},
        {"downloads url", [&] { emit downloads->openUrlInBrowser("u2"); }, &urls, {"u2"}},
        {"adv url", [&] { emit adv->openUrlInBrowser("u3"); }, &urls, {"u3"}},
        {"start drop", [&] { emit start->openDragInFileInWeb("/c"); }, &drops, {"/c"}},
        {"recent drop", [&] { emit recent->openDragInFileInWeb("/d"); }, &drops, {"/d"}},
        {"translate drop", [&] { emit translate->openDragInFileInWeb("/e"); }, &drops, {"/e"}},
        {"merge", [&] { emit start->requestMmergeDocument("m"); }, &merges, {"m"}},
        {"split", [&] { emit start->requestSplitDocument("s"); }, &splits, {"s"}},
        {"chooser", [&] { emit start->zekSelectLocalFileToOpen("ch"); }, &choosers, {"ch"}},
        {"start open", [&] { emit start->openFile("/f", "p", "cb"); }, &opens,
         {"/f", "p", "start", "cb"}},
        {"recent open", [&] { emit recent->openLocalFileOnRecent("/g", "p", "cb"); }, &opens,
         {"/g", "p", "recent", "cb"}},
        {"translate open", [&] { emit translate->openLocalFile("/h", "p", "tcb"); }, &opens,
         {"/h", "p", "tcb", ""}},
        {"translate cloud open",
         [&] { emit translate->openHWCFile("/i", "id", "note", "pos", "tcb"); }, &cloudOpens,
         {"/i", "id", "note", "pos", ""}},
    };
    for (const Row& row : rows) {
        // Clearing is needed because rows share spies, and an earlier row's signal would otherwise
        // be counted here.
        row.spy->clear();
        row.emitIt();
        // Stops the test when nothing arrived, since the first entry is read below. The next line
        // then rules out a request relayed twice.
        ASSERT_GE(row.spy->count(), 1) << row.name;
        EXPECT_EQ(row.spy->count(), 1) << row.name;
        EXPECT_EQ(row.spy->at(0), row.expected) << row.name;
    }
}

// The relays reach the main window's receivers: the folder shown on the desktop, a dropped
// document opened, and the window's translation reports on the records page.
TEST_F(HomeCloudTest, TheMainWindowServesTheRelayedRequests) {
    // Collects "file" addresses that would otherwise open a folder on the desktop.
    UrlCatcher catcher({"file"});
    const QString pdf = QDir::tempPath() + "/dropped.pdf";
    {
        // A real one-page PDF is needed because the drop below must end in an open document. The
        // block finishes with the fixture before the file is used.
        testsupport::PdfFixture fixture;
        fixture.addPage();
        fixture.save(pdf.toStdString());
    }
    emit recent->requestOpenFilePos(pdf);
    ASSERT_EQ(catcher.urls.size(), 1);
    // The folder holding the document is opened, not the document itself.
    EXPECT_EQ(catcher.urls.at(0), QUrl::fromLocalFile(QDir::tempPath()));

    emit start->openDragInFileInWeb(pdf);
    // The document opens after the signal has returned, so the window's active document is waited
    // for.
    EXPECT_TRUE(testsupport::waitFor([&] { return window->activeMdiChild() != nullptr; }));

    QSignalSpy reports(translate, &HomeTranslateForm::returnResultToJs);
    // The window's reports become script calls on the translation page: the name of the function
    // comes first and the data after it.
    emit window->onReceiveTranslateProgressChanged("t1", 2, 40);
    emit window->onReceiveAddTranslateSig(R"({"id":"t2"})");
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports.at(0).at(0).toString(), "updateTranslateProgressOnTranslate");
    EXPECT_EQ(reports.at(1), (QVariantList{"addTranslateFilesOnTranslate", R"({"id":"t2"})"}));
}

TEST_F(HomeCloudTest, OpeningACloudDocumentForAPageUsesTheMirrorThenTheRecentRow) {
    QSignalSpy atLocal(home, &HomeTab::openCloudFileAtLocalOnOtherPart);
    QSignalSpy notInCloud(home, &HomeTab::openCloudFileWithFileNotInCloud);
    QSignalSpy startCloud(start, &StartForm::zekOpenFileInHWCloudResult);
    {
        ScopedDialogAnswers answers; // the mirror's copy is no document the engine opens
        // "f1" has a row in the mirror, so the document is looked for there and its local copy is
        // tried.
        emit start->zekOpenFileInHWCloud("f1", "s1");
        // Answered once the engine's open has ended.
        ASSERT_TRUE(testsupport::waitFor([&] { return !startCloud.isEmpty(); }));
    }
    ASSERT_EQ(atLocal.count(), 1);
    // Each argument comes from the mirror or the request: the copy's path, the id, the asking
    // part, the note's name, the position stored in the row and the callback.
    EXPECT_EQ(atLocal.at(0), (QVariantList{copy, "f1", "start", "f1", "{\"page\":3}", "s1"}));
    ASSERT_EQ(startCloud.count(), 1);
    // The answer is a failure because the copy holds only "x". The same request succeeds further
    // down, once the copy is a real PDF.
    EXPECT_EQ(startCloud.at(0), (QVariantList{false, -1, "s1"}));
    startCloud.clear();

    const QString kept = makeFile(QDir::tempPath() + "/kept.pdf");
    // "r1" is in no mirror row, so the lookup falls back to the recent list, where its path points
    // at a file that exists.
    addRecent("r1", kept, 1);
    ScopedDialogAnswers answers; // the main window's question about the document gone
    // This row's path has no file behind it, which is the case where the fallback fails too.
    addRecent("r2", "/nowhere/gone.pdf", 1);
    emit recent->zekOpenFileInHWCloud("r1", "c1");
    ASSERT_EQ(notInCloud.count(), 1);
    // Carries the id, the local path and the path of the note kept for that document.
    EXPECT_EQ(notInCloud.at(0), (QVariantList{"r1", kept, getNoteXmlPath(kept, true, "")}));
    // The question comes once the engine's open of the copy has ended.
    EXPECT_TRUE(testsupport::waitFor([&] {
        // Requests are searched by title because other dialogs may come before the one looked for.
        for (const ModalRequest& r : answers.requests())
            if (r.title == QStringLiteral("提示"))
                return true;
        return false;
    }));

    emit start->zekOpenFileInHWCloud("r2", "c2");
    // Read without waiting: with no file to open, the failure is answered during the call itself.
    ASSERT_EQ(startCloud.count(), 1);
    EXPECT_EQ(startCloud.at(0), (QVariantList{false, -1, "c2"}));
}

TEST_F(HomeCloudTest, SavingACloudDocumentForTheRecentPage) {
    QSignalSpy replies(recent, &RecentForm::returnResultToJs);
    const QString target = QDir::tempPath() + "/saved.pdf";
    // The rows vary whether the document has a note and whether the note can be written. An id
    // found nowhere gives an answer without a path, since nothing was being saved.
    struct Row {
        const char* id;
        bool note;
        bool noteFolderBlocked;
        QJsonObject expected;
    };
    const QJsonObject saved{{"path", target}, {"result", true}};
    const QJsonObject failed{{"path", target}, {"result", false}};
    for (const Row& row : {Row{"f1", false, false, saved}, Row{"f1", true, false, saved},
                           Row{"f1", true, true, failed},
                           Row{"nothing", false, false, QJsonObject{{"result", false}}}}) {
        replies.clear();
        // Each row starts without a note and makes one only if it asks for it. The note lies
        // beside the copy and is named after the id, not after the document.
        QFile::remove(filesRoot + "/Papers/f1.xml");
        if (row.note)
            makeFile(filesRoot + "/Papers/f1.xml");
        // The place the saved document's note is copied to. It is cleared so that a note from an
        // earlier row cannot pass for a new one.
        const QString central = getNoteXmlPath(copy, false, "");
        QFile::remove(central);
        if (row.noteFolderBlocked)
            QDir().mkpath(central); // a folder where the note copy should go
        emit recent->requestZekHWCSaveFileToLocal(row.id, target, "sv");
        // Copied on a thread of its own: the page hears once the copy has ended.
        ASSERT_TRUE(testsupport::waitFor([&] { return replies.count() == 1; })) << row.id;
        // The blocking folder has to be taken away as a folder, since QFile::remove does not
        // delete directories.
        if (row.noteFolderBlocked)
            QDir(central).removeRecursively();
        EXPECT_EQ(QJsonDocument::fromJson(replies.at(0).at(1).toString().toUtf8()).object(),
                  row.expected)
            << row.id << row.note;
    }
    // The target is not removed between rows, so the second save shows that an existing file is
    // accepted. The document is still there after the row whose note failed, although that row
    // reports false.
    EXPECT_EQ(readAll(target), "x");
}

TEST_F(HomeCloudTest, ShowingACloudFolderForTheRecentPage) {
    QSignalSpy results(recent, &RecentForm::openHWCDirOnRecentResult);
    QSignalSpy checked(home, &HomeTab::checkedButtonChanged);
    // Makes the recent page the one showing, so that staying on it and leaving it can both be
    // observed.
    home->switchToPage("my_recent");
    ScopedDialogAnswers answers; // the recent page's message about the unknown folder
    // An id the mirror does not know fails and leaves the page where it is.
    emit recent->openHWCDirOnRecent("unknown", "d0");
    EXPECT_EQ(results.at(0), (QVariantList{false, "d0"}));
    EXPECT_TRUE(recent->isVisible());

    // Names the top of the drive, matching the parent of d1, so the way up from f1 ends there.
    HWCloudState::setRootFolderId("root");
    cloud->client()->setLastUpdateTime(QDateTime::currentDateTime());
    Replies replies(cloud->pageView());
    // The switch to the recent page above sent a signal of its own, which must not count in the
    // check below.
    checked.clear();
    emit recent->openHWCDirOnRecent("f1", "d1");
    EXPECT_EQ(results.at(1), (QVariantList{true, "d1"}));
    EXPECT_FALSE(recent->isVisible());
    EXPECT_TRUE(cloud->isVisible());
    EXPECT_TRUE(home->form().my_cloud->isChecked());
    EXPECT_EQ(home->currentButton(), home->form().my_cloud);
    // The cloud page and its button take over without the usual signal, unlike a click on the side
    // button.
    EXPECT_TRUE(checked.isEmpty());
    // The page's script is told afterwards, from the event loop, so the last message is read only
    // once one has arrived.
    ASSERT_TRUE(testsupport::waitFor([&] { return replies.count() > 0; }));
    EXPECT_EQ(replies.name(replies.count() - 1), "recentChangeBread");
    EXPECT_EQ(replies.json(replies.count() - 1).object()["id"].toString(), "d1");
}

TEST_F(HomeCloudTest, TheRecentPagesUploadNeedsATokenElseAsksForSignIn) {
    QSignalSpy signIns(home, &HomeTab::requestHwcloudLoginInMainWindow);
    QSignalSpy finished(recent, &RecentForm::returnResultToJs);
    // Without a token the request turns into one sign-in request and no upload.
    emit recent->requestZekHWCUploadfileToCloud("/no/such.pdf", "", "up");
    EXPECT_EQ(signIns.count(), 1);
    // Waiting for the pool and then running queued events gives a wrongly started job time to
    // answer, so the zero below means something.
    cloud->pool()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);

    // With a token the same request goes on to a job. The sign-in count must stay at 1.
    HWCloudState::setAccessToken("tok");
    emit recent->requestZekHWCUploadfileToCloud("/no/such.pdf", "", "up");
    cloud->pool()->waitForDone();
    EXPECT_TRUE(testsupport::waitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(signIns.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString(), "up"); // the job's end (a missing file) came back
}

TEST_F(HomeCloudTest, AFolderSearchReachesTheStartPageWithItsPathIntact) {
    Replies replies(start->pageView());
    // The quotes and the backslash would break the message if the path were pasted into it without
    // escaping.
    const QString path = R"(/data/"quoted" \ folder)";
    emit home->myFolders()->requestDocumentSearchOnMyfolder(path, "ignored");
    EXPECT_TRUE(start->isVisible());
    ASSERT_GE(replies.count(), 1);
    EXPECT_EQ(replies.name(replies.count() - 1), "toZekselectedLocation");
    const QJsonObject request = replies.json(replies.count() - 1).object();
    // The whole object is compared, so the second argument of the signal is shown to go nowhere.
    // The path arrives as a list with one entry.
    EXPECT_EQ(request, (QJsonObject{{"status", true},
                                    {"search", false},
                                    {"searchPath", QJsonArray{path}}}));
}

TEST_F(HomeCloudTest, OnlyTheMainWindowsSignInChangeReloadsTheCloudPage) {
    FakeView* view = FakeViews::of(*cloud->pageView());
    ASSERT_NE(view, nullptr);
    Replies recentReplies(recent->pageView());
    // The page has already loaded by now, so later loads are counted from this number.
    const int loads = view->navigations.size();
    // The page's own report of a sign-in must not load it again.
    emit cloud->onLoginStateChange(true);
    EXPECT_EQ(view->navigations.size(), loads);
    // The window's report loads it once more, here for signing out.
    emit window->onLoginStateChange(false);
    EXPECT_EQ(view->navigations.size(), loads + 1);
    // The same report also has the recent page fetch its list again. Other messages may surround
    // it, so all are searched.
    bool resent = false;
    for (int i = 0; i < recentReplies.count(); ++i)
        resent = resent || recentReplies.name(i) == "changeRecentList";
    EXPECT_TRUE(resent);
}

TEST_F(HomeCloudTest, TheMainWindowOpensForThePagesAndAnswersThem) {
    QSignalSpy startOpen(start, &StartForm::openFileResult);
    const QString pdf = QDir::tempPath() + "/paper.pdf";
    {
        testsupport::PdfFixture fixture;
        fixture.addPage();
        fixture.text(72, 720, 12, "Paper");
        fixture.save(pdf.toStdString());
    }
    // Paired with the real PDF above to get one success and one failure from the same route.
    const QString broken = makeFile(QDir::tempPath() + "/broken.pdf");
    ScopedDialogAnswers answers;
    emit start->openFile(pdf, "", "ok");
    emit start->openFile(broken, "", "bad");
    // Answered once the engine has opened each, in the order asked.
    ASSERT_TRUE(testsupport::waitFor([&] { return startOpen.count() == 2; }));
    EXPECT_EQ(startOpen.at(0), (QVariantList{true, -1, "ok"}));
    // The error number is -1 for success as well, so only the first value tells the two apart.
    EXPECT_EQ(startOpen.at(1), (QVariantList{false, -1, "bad"}));

    // The chooser cancelled.
    emit start->zekSelectLocalFileToOpen("choose");
    // The total rises to 3 without a wait: a cancelled chooser still answers, so the page's
    // callback is not left hanging.
    ASSERT_EQ(startOpen.count(), 3);
    EXPECT_EQ(startOpen.at(2).at(2).toString(), "choose");

    // A cloud copy shown in a tab stays; one that is not shown goes with its note.
    const QString shown = filesRoot + "/Papers/shown.pdf";
    // A real PDF is copied because this document has to open in a tab for the deletion to be
    // refused.
    ASSERT_TRUE(QFile::copy(pdf, shown));
    ASSERT_GT(window->openFile(shown), 0);
    emit cloud->deleteLocalHWCFile(shown, "f9", "f9");
    EXPECT_TRUE(QFileInfo::exists(shown));
    // The note carries the name passed as the third argument of the deletion below, and both files
    // must go together.
    const QString note = makeFile(filesRoot + "/Papers/f1.xml");
    emit cloud->deleteLocalHWCFile(copy, "f1", "f1");
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(note));
    // Nothing outside the drive's local root is deleted.
    emit cloud->deleteLocalHWCFile(broken, "b", "b");
    EXPECT_TRUE(QFileInfo::exists(broken));

    // A cloud row with its copy in the mirror opens as a cloud document and answers the page.
    QFile::remove(copy);
    // QFile::copy does not overwrite, so the target has to be gone first. The real PDF takes the
    // place of the "x" file, which lets the engine open it.
    ASSERT_TRUE(QFile::copy(pdf, copy));
    QSignalSpy startCloud(start, &StartForm::zekOpenFileInHWCloudResult);
    emit start->zekOpenFileInHWCloud("f1", "s1");
    ASSERT_TRUE(testsupport::waitFor([&] { return !startCloud.isEmpty(); }));
    // One request gives one answer, this time with true.
    ASSERT_EQ(startCloud.count(), 1);
    EXPECT_EQ(startCloud.at(0), (QVariantList{true, -1, "s1"}));
    ASSERT_NE(window->activeMdiChild(), nullptr);
    // The request came from the start page, yet the tab is marked as a cloud document, because it
    // was found through the mirror.
    EXPECT_EQ(window->activeMdiChild()->isCloudDocument(), 1);
}

} // namespace
