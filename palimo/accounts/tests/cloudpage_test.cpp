// The built-in drive page in the real browser, offscreen, with the stand-in signed in: the page
// waits for the first token check, shows the user and quota, syncs and lists the root folder
// (a file name holding markup shows as text), and its file actions reach the drive: the row
// menu's delete and download, the upload button with its folder check and "changeEditDate".
#include "accounts/cloudform.h"
#include "accounts/operatorhwcloud.h"
#include "clouddrivefixture.h"
#include "dialoganswers.h"
#include "realbrowser.h"
#include "web/bridgehost.h"
#include "web/qcefviewimpl.h"
#include "web/showurlform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrl>
#include <QTest>
#include <eventwait.h>
#include <memory>

namespace {

// Works the page from outside: clicks go in as JavaScript, and results are read back from the DOM
// as text until they match or a deadline passes. In the page fixture, the files array stands for
// the drive's content and its route reads it at each request, so changing it alters what the drive
// answers while the page keeps the rows it already shows. The page asks the program through the
// installed bridge host, which is set before the form exists and removed after it is gone. Native
// dialogs take their answers from a queue filled before the click.
QJsonObject driveFile(const QString& id, const QString& name, const QString& mime,
                      const QString& time = "2024-05-01T08:00:00.000Z") {
    // Folders get the 2048 bytes too; the page shows them as 2.0KB for a document and leaves the
    // size of a folder blank.
    return {{"id", id},     {"fileName", name}, {"parentFolder", QJsonArray{"root"}},
            {"size", 2048}, {"mimeType", mime}, {"editedByMeTime", time},
            {"sha256", "h"}};
}

// The main window's answers that the drive page needs.
class DriveHost : public BridgeHost {
public:
    void openUrlInBrowser(const QString&) override {}
    bool signInModally() override { return false; }
    void perCenterSetCurrentMainTab(const QString&, const QString&) override {}
    void closePerCenter() override {}
    bool clearCache() override { return false; }
    // These two answers come from the program's shared state, so a test steers the page by setting
    // HWCloudState and needs no switch in the host.
    bool cloudDriveHasAccessToken() override { return OperatorHWCloud::hasAccessToken(); }
    bool cloudStartupCheckFinished() override { return HWCloudState::startupCheckFinished(); }
    MemberRightsInfoDialog* popupDialog() override { return nullptr; }
    void releasePopupDialog(MemberRightsInfoDialog*) override {}
};

// This type alone makes an entry a folder to the page: such a row has no menu and opens on a
// click.
const char* kFolderMime = "application/vnd.vozari-apps.folder";

} // namespace

// Hands each test a page that has finished loading and shows its three rows: the folder d1 and the
// documents f1 and f2.
class CloudPageTest : public CloudDriveTest {
protected:
    void SetUp() override {
        CloudDriveTest::SetUp();
        testsupport::realBrowser();
        // The connectivity probe every page action asks first.
        settings.set(ServiceHost::ProbeSite, fake.baseUrl());
        fake.route("GET", "/", FakeReply::text("ok"));
        files = QJsonArray{driveFile("d1", "Papers", kFolderMime),
                           driveFile("f1", "<b>bold</b>.pdf", "application/pdf"),
                           driveFile("f2", "paper.pdf", "application/pdf",
                                     "2024-06-01T08:00:00.000Z")};
        // One address answers the listing sync, the name searches and the folder checks.
        fake.route("GET", "/drive/v1/files", [this](const FakeRequest& r) {
            // Decoded first, because quotes and spaces arrive percent-encoded and the checks below
            // look for plain text.
            const QString query = QUrl::fromPercentEncoding(r.query.toUtf8());
            QJsonArray found;
            // The query text tells the questions apart: one about applicationData finds nothing,
            // one naming nextCursor is the listing and gets everything, and the rest search by
            // name. The quotes around the name matter: without them "paper.pdf" would also be
            // found in a search for "new paper.pdf".
            if (query.contains("applicationData"))
                found = QJsonArray();
            else if (query.contains("nextCursor"))
                found = files;
            else
                for (const QJsonValue& f : files)
                    if (query.contains("'" + f.toObject().value("fileName").toString() + "'"))
                        found.append(f);
            return FakeReply::json(QJsonDocument(QJsonObject{{"files", found}}).toJson());
        });
        // Leaves 9 GB free, plenty for the small uploads below; a test may replace this route
        // later to fill the drive.
        fake.route("GET", "/drive/v1/about",
                   FakeReply::json(R"({"user":{"displayName":"张三"},"storageQuota":)"
                                   R"({"userCapacity":"10737418240","usedSpace":"1073741824"}})"));
        BridgeHost::install(&host);
        HWCloudState::setUserId("u1");
        HWCloudState::setRootFolderId("root");
        HWCloudState::setAppFolderId("root");
        HWCloudState::setLastRenewal(QDateTime::currentDateTime());
        // Set before the form is made, so the page can start asking at once; the test of the
        // waiting page has to do without this fixture for that reason.
        HWCloudState::setStartupCheckFinished();
        form = std::make_unique<CloudForm>();
        form->client()->setLastUpdateTime(QDateTime::currentDateTime());
        form->resize(900, 600);
        form->show();
        view = form->pageView()->view();
        // A failure here is fatal in SetUp, so googletest skips the test body instead of clicking
        // on rows that never came.
        ASSERT_TRUE(value("document.querySelectorAll('#fileRows tr').length", "3"));
    }
    void TearDown() override {
        // The page may call the host for as long as the form lives, so the form goes first and the
        // host is uninstalled after it.
        form.reset();
        BridgeHost::install(nullptr);
        CloudDriveTest::TearDown();
    }
    // Returns the value of the script's last expression. The click scripts end in 1 because
    // click() itself gives no value.
    QString run(const QString& script) {
        return testsupport::pageValue(view, script, testsupport::kEventDeadlineMs);
    }
    // Waits until script gives expected; reports the last value otherwise.
    ::testing::AssertionResult value(const QString& script, const QString& expected) {
        // The helper returns the last value it read, whether it matched or time ran out, so the
        // comparison is made once more below.
        const QString last = testsupport::waitForPageValue(
            view, script, [&](const QString& v) { return v == expected; },
            testsupport::kEventDeadlineMs);
        if (last == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << script.toStdString() << " gave \""
                                             << last.toStdString() << "\"";
    }
    // Clicks the row menu's item of the row with this id.
    void menu(const QString& id, const QString& item) {
        // Only for document rows. A folder row has no .menuButton, and the script would stop on
        // the missing element.
        run(QStringLiteral("var tr = document.querySelector('tr[data-id=\"%1\"]');"
                           "tr.querySelector('.menuButton').click();"
                           "[...tr.querySelectorAll('.menuItem')].find(e => e.textContent == '%2')"
                           ".click(); 1")
                .arg(id, item));
    }
    int requestsTo(const QString& method, const QString& path) {
        int n = 0;
        // The path is compared whole and apart from the query, so "/drive/v1/files" does not count
        // requests to "/drive/v1/files/f2".
        for (const FakeRequest& r : fake.requests())
            n += r.method == method.toLatin1() && r.path == path;
        return n;
    }

    QJsonArray files;
    DriveHost host;
    std::unique_ptr<CloudForm> form;
    QCefView* view = nullptr;
};

// Built on the plain drive fixture, since the page must open before the startup check is marked
// finished, which CloudPageTest does in its SetUp.
TEST_F(CloudDriveTest, TheDrivePageWaitsForTheFirstCheckThenShowsTheUsersRootFolder) {
    testsupport::realBrowser();
    const QJsonArray listing{driveFile("app", "zekCloudFiles", kFolderMime),
                             driveFile("f1", "<b>bold</b>.pdf", "application/pdf")};
    fake.route("GET", "/drive/v1/files",
               FakeReply::json(QJsonDocument(QJsonObject{{"files", listing}}).toJson()));
    fake.route("GET", "/drive/v1/about",
               FakeReply::json(R"({"user":{"displayName":"张三"},"storageQuota":)"
                               R"({"userCapacity":"10737418240","usedSpace":"1073741824"}})"));
    DriveHost host;
    BridgeHost::install(&host);
    HWCloudState::setUserId("u1");
    HWCloudState::setRootFolderId("root");
    HWCloudState::setLastRenewal(QDateTime::currentDateTime());
    {
        // The inner block ends the form's life before the host is uninstalled and destroyed.
        CloudForm form;
        form.client()->setLastUpdateTime(QDateTime::currentDateTime());
        form.resize(900, 600);
        form.show();
        QCefView* view = form.pageView()->view();
        // The page waits for the first token check before it asks anything: nothing shows.
        const QString views = "document.readyState + ':' + "
                              "document.getElementById('offlineView').hidden + "
                              "document.getElementById('loginView').hidden + "
                              "document.getElementById('driveView').hidden";
        // Waits just for the document to load. The three hidden flags follow the colon and are
        // compared after the pause.
        testsupport::waitForPageValue(
            view, views, [](const QString& v) { return v.startsWith("complete"); },
            testsupport::kEventDeadlineMs);
        // That nothing happens cannot be waited for, so the page gets a moment in which it could
        // show a view or send a request too early.
        QTest::qWait(300);
        EXPECT_EQ(testsupport::pageValue(view, views, testsupport::kEventDeadlineMs),
                  "complete:truetruetrue");
        EXPECT_TRUE(fake.requests().isEmpty());

        // The flag is all that changes; the page has to notice it through the host by itself,
        // without a reload or a click.
        HWCloudState::setStartupCheckFinished();
        // Joins the fields with bars so that one read covers them all. The count of b elements
        // shows whether the file name was parsed as markup: if it were, the text would read
        // "bold.pdf" and the count would be 1.
        const QString probe = "document.getElementById('fileRows').textContent + '|' + "
                              "document.getElementById('userName').textContent + '|' + "
                              "document.getElementById('quotaText').textContent + '|' + "
                              "document.querySelectorAll('#fileRows b').length + '|' + "
                              "document.getElementById('crumbs').textContent + '|' + "
                              "document.getElementById('driveView').hidden";
        const QString text = testsupport::waitForPageValue(
            view, probe, [](const QString& v) { return v.contains("<b>bold</b>.pdf"); },
            testsupport::kEventDeadlineMs);
        EXPECT_TRUE(text.contains("<b>bold</b>.pdf")) << text.toStdString();
        EXPECT_TRUE(text.contains("张三")) << text.toStdString();
        // 1073741824 bytes are 1024 to the third power, shown as 1.00GB; ten times that is the
        // capacity.
        EXPECT_TRUE(text.contains("1.00GB / 10GB")) << text.toStdString();
        // No b element, the root's name alone in the crumbs, and the drive view no longer hidden.
        EXPECT_TRUE(text.endsWith("|0|Vozari云盘|false")) << text.toStdString();
    }
    BridgeHost::install(nullptr);
}

TEST_F(CloudPageTest, RowsAreSortedNewestFirstAndFoldersHaveNoMenu) {
    // Each row gives its id, the number of menu buttons and the size column. f2 is from June and
    // comes first; d1 and f1 share the default time in May and appear in listing order.
    EXPECT_TRUE(value("[...document.querySelectorAll('#fileRows tr')].map(tr => tr.dataset.id + "
                      "':' + tr.querySelectorAll('.menuButton').length + ':' + "
                      "tr.children[2].textContent).join(',')",
                      "f2:1:2.0KB,d1:0:,f1:1:2.0KB"));
}

TEST_F(CloudPageTest, DeleteAsksFirstThenRemovesTheRowAfterTheDriveDeletedIt) {
    fake.route("DELETE", "/drive/v1/files/f2", FakeReply::text(""));
    menu("f2", "删除");
    EXPECT_TRUE(value("document.getElementById('question').hidden + ':' + "
                      "document.getElementById('questionTitle').textContent",
                      "false:是否删除该文档？"));
    // "取消" leaves the file alone.
    run("document.getElementById('questionNo').click(); 1");
    // Gives a wrongly sent request time to arrive before the count is taken.
    QTest::qWait(200);
    EXPECT_EQ(requestsTo("DELETE", "/drive/v1/files/f2"), 0);

    menu("f2", "删除");
    run("document.getElementById('questionYes').click(); 1");
    // Row count and message are read in one script, so both must hold at the same moment: the row
    // gone and success reported.
    EXPECT_TRUE(value("document.querySelectorAll('tr[data-id=\"f2\"]').length + ':' + "
                      "document.getElementById('toast').textContent",
                      "0:删除成功"));
    // One request over both rounds, the declined one included.
    EXPECT_EQ(requestsTo("DELETE", "/drive/v1/files/f2"), 1);

    // A refused delete keeps the row.
    fake.route("DELETE", "/drive/v1/files/f1", FakeReply::text("no", 500));
    // The drive answers with status 500, so the row count must stay 1 next to the failure message.
    menu("f1", "删除");
    run("document.getElementById('questionYes').click(); 1");
    EXPECT_TRUE(value("document.querySelectorAll('tr[data-id=\"f1\"]').length + ':' + "
                      "document.getElementById('toast').textContent",
                      "1:删除失败"));
}

TEST_F(CloudPageTest, DownloadSavesTheDocumentWhereTheUserChoseAndOffersToOpenIt) {
    fake.route("GET", "/drive/v1/files/f2", FakeReply::text("%PDF-1.4 paper"));
    const QString target = dir.path() + "/saved.pdf";
    ScopedDialogAnswers answers;
    // Queued before the click, because the save dialog is asked for as part of the download.
    answers.push(target);
    QSignalSpy opens(form.get(), &CloudForm::openLocalFile);
    menu("f2", "下载");
    // The conditional yields an empty text while the job's pop-up is not there yet, so polling
    // does not fail on a missing element.
    EXPECT_TRUE(value("document.querySelector('.job .jobText') ? "
                      "document.querySelector('.job .jobText').textContent : ''",
                      "下载成功"));
    // Read only after the page has reported success, when the document has to be complete on disk.
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "%PDF-1.4 paper");
    ASSERT_EQ(answers.requests().size(), 1);
    EXPECT_EQ(answers.requests().at(0).title, "选择下载位置");

    run("document.querySelector('.job .jobOpen').click(); 1");
    // The click reaches the form by way of the browser, so the signal comes some time after run()
    // returns.
    EXPECT_TRUE(testsupport::waitFor([&] { return opens.size() == 1; }));
    EXPECT_EQ(opens.value(0).value(0).toString(), target);
    EXPECT_TRUE(value("document.querySelectorAll('.job').length", "0"));
}

TEST_F(CloudPageTest, AFileGoneFromTheDriveIsReportedOnOpenAndDownload) {
    files.removeAt(2); // f2 disappears from the drive's answers; the page still shows it
    ScopedDialogAnswers answers;
    // A save path is queued for the download, and the last check makes sure that no file was left
    // there.
    answers.push(dir.path() + "/gone.pdf");
    menu("f2", "下载");
    EXPECT_TRUE(value("document.querySelector('.job .jobText') ? "
                      "document.querySelector('.job .jobText').textContent : ''",
                      "该文档已不存在，已在云端删除或重命名、移动目录。"));
    // A click on the name opens the document, a separate path through the page that must end in
    // the same message.
    run("document.querySelector('tr[data-id=\"f2\"] td.name').click(); 1");
    EXPECT_TRUE(value("document.getElementById('toast').textContent",
                      "该文档已不存在，已在云端删除或重命名、移动目录。"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/gone.pdf"));
}

TEST_F(CloudPageTest, UploadChecksTheSpaceSendsTheFileAndListsTheFolderAgain) {
    const QString local = writeFile("new paper.pdf", "%PDF-1.4 new");
    fake.route("POST", "/upload/drive/v1/files",
               FakeReply::json(QJsonDocument(driveFile("n1", "new paper.pdf", "application/pdf",
                                                       "2024-07-01T08:00:00.000Z"))
                                   .toJson()));
    ScopedDialogAnswers answers;
    answers.push(local);
    run("document.getElementById('uploadButton').click(); 1");
    EXPECT_TRUE(value("document.querySelector('.job .jobText') ? "
                      "document.querySelector('.job .jobText').textContent : ''",
                      "上传成功"));
    // n1 is not in the files array, so the row cannot come from the listing route but must stem
    // from the upload's own answer. Its time in July is newer than f2's in June, which puts it
    // first.
    EXPECT_TRUE(value("document.querySelector('#fileRows tr').dataset.id", "n1"));
    EXPECT_EQ(requestsTo("POST", "/upload/drive/v1/files"), 1);

    // The same file again while its pop-up shows is refused.
    answers.push(local);
    // The pop-up of the finished upload is still open, and that is enough for the page to refuse
    // the same name.
    run("document.getElementById('uploadButton').click(); 1");
    EXPECT_TRUE(value("document.getElementById('toast').textContent",
                      "已有正在上传的同名文件，请检查是否重复上传！"));
    EXPECT_EQ(requestsTo("POST", "/upload/drive/v1/files"), 1);
}

TEST_F(CloudPageTest, UploadRefusesAFileLargerThanTheFreeSpace) {
    // Capacity and use are equal, so nothing is free and even these 12 bytes are too many. The
    // route changes after the page has loaded with 9 GB free, so the refusal also shows that the
    // space is asked for again at upload time.
    fake.route("GET", "/drive/v1/about",
               FakeReply::json(R"({"user":{"displayName":"张三"},"storageQuota":)"
                               R"({"userCapacity":"1073741824","usedSpace":"1073741824"}})"));
    ScopedDialogAnswers answers;
    answers.push(writeFile("big.pdf", "%PDF-1.4 big"));
    run("document.getElementById('uploadButton').click(); 1");
    EXPECT_TRUE(value("document.getElementById('toast').textContent",
                      "当前云盘空间不足，无法上传该文档！"));
    EXPECT_EQ(requestsTo("POST", "/upload/drive/v1/files"), 0);
}

TEST_F(CloudPageTest, UploadIntoASubFolderTheDriveNoLongerHasIsRefused) {
    files = QJsonArray{}; // the folder check finds no folder
    // The folder still opens, because the page goes by the rows it has; the drive is asked only
    // when the upload starts.
    run("document.querySelector('tr[data-id=\"d1\"] td.name').click(); 1");
    EXPECT_TRUE(value("document.getElementById('crumbs').textContent", "Vozari云盘Papers"));
    ScopedDialogAnswers answers;
    run("document.getElementById('uploadButton').click(); 1");
    EXPECT_TRUE(value("document.getElementById('toast').textContent",
                      "无法在该路径上传文档，当前文件夹已不存在，已在云端删除或重命名、移动目录，"
                      "请刷新同步数据。"));
    // The folder check comes before the file chooser, so the user is not asked for a file that
    // could not be stored.
    EXPECT_TRUE(answers.requests().isEmpty());
}

TEST_F(CloudPageTest, ChangeEditDateWritesTheNewTimeIntoTheRow) {
    // Sends the page the answer a finished note update would give, without running a job.
    emit form->returnResultToJs(
        "changeEditDate",
        R"({"result":true,"id":"f1","NoteEditTime":"2024-08-02T10:30:00.000Z"})");
    // Computed in the machine's own time zone, as the page shows local time: at UTC+8 the 10:30
    // becomes 18:30.
    const QString expected =
        QDateTime::fromString("2024-08-02T10:30:00.000Z", Qt::ISODateWithMs)
            .toLocalTime()
            .toString("yyyy-MM-dd hh:mm");
    EXPECT_TRUE(value("document.querySelector('tr[data-id=\"f1\"] td.date').textContent",
                      expected));
}

// Without the network an action says so in the words the rest of the program uses.
TEST_F(CloudPageTest, AnActionWithoutTheNetworkSaysTheConnectionFailed) {
    // Only the probe's route is cut off while the drive's routes still answer, so the message has
    // to come from the probe.
    fake.route("GET", "/", FakeReply::refuse());
    run("document.getElementById('syncButton').click(); 1");
    EXPECT_TRUE(value("document.getElementById('toast').textContent",
                      "网络连接失败，请检查您的网络！"));
}
