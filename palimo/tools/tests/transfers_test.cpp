// The conversion dialog's download and upload queues against the services stand-in.
#include "tools/convert/downloadqueue.h"
#include "tools/convert/downloadtask.h"
#include "tools/upload/uploadqueue.h"
#include "tools/upload/uploadtask.h"

#include "eventwait.h"
#include "fakeservices.h"
#include "plantedtargets.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sends downloads and uploads through their queues to a local server and checks results, files on
// disk and request counts. The fixture turns each taskFinished signal into a Done entry, keyed by
// target path for downloads and by source file for uploads, and the helpers add a task, then wait
// until its entry appears. Routes have to be set before the task that uses them is added, since a
// queue with a free slot starts the task at once. Most tests go through download() or upload();
// those on concurrency and cancelling add tasks themselves, to look at the queue while work is
// still open.
struct Done {
    bool success = false;
    QString error;
    QString finalPath;
};

class Transfers : public ::testing::Test {
protected:
    // The limits are set before any task is added, as they decide how many start at once. Results
    // are keyed by path and not by URL because several tasks in one test share a URL.
    void SetUp() override {
        downloads.setMaxConcurrent(2);
        uploads.setMaxConcurrent(3);
        QObject::connect(&downloads, &DownloadQueue::taskFinished,
                         [this](DownloadTask* task, bool ok, const QString& error,
                                const QString& finalPath) {
                             downloaded.insert(task->targetPath(), {ok, error, finalPath});
                         });
        QObject::connect(&uploads, &UploadQueue::taskFinished,
                         [this](UploadTask* task, bool ok, const QString& text) {
                             uploaded.insert(task->filePath(), {ok, text, QString()});
                         });
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString url(const QString& p) const { return server.baseUrl() + p; }
    static QByteArray read(const QString& file) {
        // The marker tells a file that cannot be opened from an empty one.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList folderEntries() const {
        // Hidden entries are not listed, so a dot file left in the folder would go unnoticed here.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Use a new target for each call within a test. Earlier results stay in the hash, so a
    // repeated target would end the wait at once and could return the old result. After a timeout
    // the default Done comes back, with success false and no error text.
    Done download(const QString& p, const QString& target, const QString& headers = "{}") {
        downloads.addTask(new DownloadTask(url(p), headers, target));
        waitDownload(target);
        return downloaded.value(target);
    }
    void waitDownload(const QString& target) {
        EXPECT_TRUE(testsupport::waitFor([&] { return downloaded.contains(target); }));
    }
    Done upload(const QString& file, const QString& p, const QString& headers = "{}") {
        uploads.addTask(new UploadTask(file, url(p), headers));
        EXPECT_TRUE(testsupport::waitFor([&] { return uploaded.contains(file); }));
        return uploaded.value(file);
    }
    // Counts the tries made for one route, which is how the retry checks see the attempts.
    int requestsTo(const QString& p) const {
        int n = 0;
        for (const FakeRequest& r : server.requests())
            n += r.path == p ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    // Declared before the queues, so the queues are destroyed first and the server and folder
    // outlast their transfers.
    FakeServices server;
    DownloadQueue downloads;
    UploadQueue uploads;
    QHash<QString, Done> downloaded;
    QHash<QString, Done> uploaded;
};

} // namespace

TEST_F(Transfers, DownloadReplacesTheTargetAndSendsOnlyThePageHeaders) {
    server.route("GET", "/file", FakeReply::text("fresh bytes"));
    write(path("out.pdf"), "old bytes");
    // Headers are given as a JSON object. The number 2 is sent as the text "2".
    const Done done = download("/file", path("out.pdf"), R"({"A":"x","B":2})");
    EXPECT_TRUE(done.success) << done.error.toStdString();
    EXPECT_EQ(done.error, "");
    EXPECT_EQ(done.finalPath, path("out.pdf"));
    EXPECT_EQ(read(path("out.pdf")), "fresh bytes");
    // Nothing but the target may remain, so the temporary file must be gone as well.
    EXPECT_EQ(folderEntries(), QStringList{"out.pdf"});
    const FakeRequest request = server.requests().value(0);
    EXPECT_EQ(request.header("A"), "x");
    EXPECT_EQ(request.header("B"), "2");
}

// No route is set for "/missing", so the server's answer must count as a failure.
TEST_F(Transfers, FailedDownloadLeavesNoTargetAndNoTemporaryFile) {
    const Done done = download("/missing", path("out.pdf"));
    EXPECT_FALSE(done.success);
    EXPECT_FALSE(done.error.isEmpty());
    EXPECT_EQ(done.finalPath, "");
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(' ').toStdString();
    // No folder to write into: no temporary file can be made.
    const Done nowhere = download("/missing", path("absent/out.pdf"));
    EXPECT_EQ(nowhere.error, "无法创建临时文件");
}

TEST_F(Transfers, ALockedTargetGetsTheNextFreeName) {
    server.route("GET", "/file", FakeReply::text("bytes"));
    // A folder with content cannot be removed to make way: the result lands beside it.
    for (const QString& name : {"out.pdf", "out_1.pdf", "noext"})
        ASSERT_TRUE(QDir().mkpath(path(name + "/keep")));
    // out.pdf and out_1.pdf are both folders with content, so the counter moves on to 2.
    EXPECT_EQ(download("/file", path("out.pdf")).finalPath, path("out_2.pdf"));
    // The number goes between base name and dot. A name without a suffix still gets the dot, hence
    // "noext_1.".
    EXPECT_EQ(download("/file", path("noext")).finalPath, path("noext_1."));
    EXPECT_EQ(read(path("noext_1.")), "bytes");
}

// What another user planted at the download's name gets nothing: a link is replaced by the
// download, never written through; their FIFO is taken away like any file in the way.
class TransfersPlanted : public Transfers,
                         public ::testing::WithParamInterface<testsupport::Plant> {};

TEST_P(TransfersPlanted, NothingIsWrittenThroughWhatWasPlantedAtTheName) {
    server.route("GET", "/file", FakeReply::text("fresh bytes"));
    // encodeName gives the bytes Qt itself uses for the file on disk, so the planted entry and the
    // download meet at the same name.
    const QString target = path("out.pdf");
    testsupport::Planted planted(GetParam(), QFile::encodeName(target).toStdString(),
                                 QFile::encodeName(path("victim")).toStdString());
    // Some plants cannot be set up in every environment; such a case is skipped, not failed.
    if (!planted.ready())
        GTEST_SKIP() << planted.why();
    const Done done = download("/file", target);
    EXPECT_TRUE(done.success) << done.error.toStdString();
    EXPECT_EQ(done.finalPath, target);
    // Only what was in the way went: nothing reached the FIFO or what a link named.
    const std::string harm = planted.harm();
    EXPECT_TRUE(harm.empty() || harm == "the other user's FIFO is gone") << harm;
    // Whatever was planted, a plain file must stand at the name afterwards.
    EXPECT_EQ(planted.atPath(), "file");
    EXPECT_EQ(read(target), "fresh bytes");
}

INSTANTIATE_TEST_SUITE_P(Plants, TransfersPlanted, testsupport::everyPlant(),
                         testsupport::plantTestName);

TEST_F(Transfers, ThreeDownloadsRunTwoAtATimeAndEndOnce) {
    FakeReply slow = FakeReply::text("slow");
    slow.delayMs = 300;
    server.route("GET", "/slow", slow);
    QSignalSpy all(&downloads, &DownloadQueue::allTasksFinished);
    for (const QString& name : {"a", "b", "c"})
        downloads.addTask(new DownloadTask(url("/slow"), "{}", path(name)));
    // Read straight after adding, before any events are processed: two tasks have taken the slots
    // and the third waits.
    EXPECT_EQ(downloads.activeCount(), 2);
    EXPECT_EQ(downloads.pendingCount(), 1);
    for (const QString& name : {"a", "b", "c"})
        waitDownload(path(name));
    ASSERT_TRUE(testsupport::waitForSignals(all));
    QTest::qWait(100); // and no second end
    EXPECT_EQ(all.count(), 1);
    for (const QString& name : {"a", "b", "c"})
        EXPECT_EQ(read(path(name)), "slow");
}

TEST_F(Transfers, CancelledDownloadsReportAndLeaveOthersTemporaryFilesAlone) {
    server.route("GET", "/stall", FakeReply::stall());
    // These names look like temporary files but belong to nobody in this test, so a cleanup that
    // went by the .tmp ending would remove them.
    write(path("stranger.tmp"), "not ours");
    write(path("out.pdf_1.tmp"), "not ours either");
    for (const QString& name : {"a", "b", "c"})
        downloads.addTask(new DownloadTask(url("/stall"), "{}", path(name)));
    // The third waits; cancelling it reports at once.
    downloads.cancelTask(url("/stall"), path("c"));
    // Checked without waiting, because a task that has not started is reported inside cancelTask
    // itself. The target is part of that call since all three tasks share the URL.
    ASSERT_TRUE(downloaded.contains(path("c")));
    EXPECT_EQ(downloaded.value(path("c")).error, "任务已取消");
    EXPECT_EQ(downloaded.value(path("c")).finalPath, "");
    // Both running requests must have reached the server, so that cancelAll() breaks off transfers
    // that are under way.
    ASSERT_TRUE(server.waitForRequests(2, testsupport::kEventDeadlineMs));
    downloads.cancelAll();
    waitDownload(path("a"));
    waitDownload(path("b"));
    EXPECT_EQ(downloaded.value(path("a")).error, "任务已取消");
    EXPECT_EQ(downloaded.value(path("b")).error, "任务已取消");
    EXPECT_EQ(folderEntries(), (QStringList{"out.pdf_1.tmp", "stranger.tmp"}));
    // A later download in the same folder clears only what this queue made.
    server.route("GET", "/file", FakeReply::text("bytes"));
    EXPECT_TRUE(download("/file", path("d")).success);
    EXPECT_EQ(folderEntries(), (QStringList{"d", "out.pdf_1.tmp", "stranger.tmp"}));
}

TEST_F(Transfers, UploadRepliesAndRetries) {
    server.route("POST", "/ok", FakeReply::json(R"({"code":200})"));
    server.route("POST", "/said", FakeReply::json(R"({"code":200,"message":"已收到"})"));
    server.route("POST", "/fail", FakeReply::json(R"({"code":500})"));
    server.route("POST", "/garbled", FakeReply::text("abc"));
    server.route("POST", "/down", FakeReply::text("gone", 503));
    // A failure costs four requests, the first try and three retries, whether the reply has a bad
    // code, cannot be parsed or is an HTTP 503. A success costs one. The text is the server's
    // message if it sent one.
    const struct {
        QString route;
        bool success;
        QString text;
        int attempts;
    } cases[] = {
        {"/ok", true, "上传成功", 1},
        {"/said", true, "已收到", 1},
        {"/fail", false, "服务器返回错误 code=500", 4},
        {"/garbled", false, "返回数据无法解析：abc", 4},
        {"/down", false, "网络错误: ", 4},
    };
    for (const auto& c : cases) {
        // "/ok" becomes "ok.bin". Each case needs its own file because upload() waits for a result
        // under the file's name.
        const QString file = path(c.route.mid(1) + ".bin");
        write(file, "payload " + c.route.toUtf8());
        const Done done = upload(file, c.route, R"({"A":"x","B":2})");
        EXPECT_EQ(done.success, c.success) << c.route.toStdString();
        // Compared by its beginning, since the network error goes on with details. The field holds
        // the reported text on success too.
        EXPECT_TRUE(done.error.startsWith(c.text)) << done.error.toStdString();
        EXPECT_EQ(requestsTo(c.route), c.attempts) << c.route.toStdString();
    }
    // The first request is the one to /ok, which was sent only once.
    const FakeRequest request = server.requests().value(0);
    EXPECT_EQ(request.body, "payload /ok");
    EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(request.header("A"), "x");
    EXPECT_EQ(request.header("B"), "{}");
    EXPECT_EQ(upload(path("absent.bin"), "/ok").error, "无法打开文件");
}

TEST_F(Transfers, CancelledUploadsAreNotRetried) {
    server.route("POST", "/stall", FakeReply::stall());
    // With a single slot, "b" is still pending when "a" reaches the server, so one cancelAll()
    // meets both states.
    uploads.setMaxConcurrent(1);
    for (const QString& name : {"a", "b"}) {
        write(path(name), "bytes");
        uploads.addTask(new UploadTask(path(name), url("/stall"), "{}"));
    }
    ASSERT_TRUE(server.waitForRequests(1, testsupport::kEventDeadlineMs));
    uploads.cancelAll();
    EXPECT_TRUE(testsupport::waitFor([&] { return uploaded.contains(path("a")); }));
    EXPECT_EQ(uploaded.value(path("a")).error, "任务已取消");
    // Leaves time for an unwanted retry or a late report to show up before the counts are checked.
    QTest::qWait(300);
    // The pending one is dropped without a report, and nothing was sent again.
    EXPECT_FALSE(uploaded.contains(path("b")));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(uploads.activeCount() + uploads.pendingCount(), 0);
}
