// The background analysis queue with a fake runnel that records its calls: cached results
// without a run, the arguments of a run, OFD and unreadable documents, the start-up purge and
// the cache clearing, a stop that kills a running child, a closed document's analyses dropped,
// and the requeue after a repair.
#include "readingaidstest.h"
#include "foundation/files/notepaths.h"
#include "readingaids/background/backgroundtask.h"
#include "readingaids/background/backgroundthread.h"

#include <pdffixture.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

using namespace readingaidstest;

namespace {

QString dataFolder(const char* name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vosk/") + QLatin1String(name);
}

// Sets the modification time of a file or folder to days calendar days ago.
void age(const QString& path, int days) {
    namespace fs = std::filesystem;
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(path.toStdString(), now - std::chrono::hours(24 * days));
}

class BackgroundTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        common = dataFolder("ZekFileTemp");
        auxReading = dataFolder("Assistinfo");
        QDir(common).removeRecursively();
        QDir(auxReading).removeRecursively();
        calls = dir.filePath("calls.txt");
        pidFile = dir.filePath("pid.txt");
    }
    void TearDown() override {
        stopTask();
        BackGroundThread::setRunnelProgram(QString());
        BackGroundThread::setRunLimitMs(0);
    }

    // A runnel that records "mode|document|result|folder", runs the shell lines then (which may
    // end it) and then sleeps seconds.
    void fakeRunnel(int sleepSeconds = 0, const QString& then = QString()) {
        const QString script = dir.filePath("runnel");
        writeFile(script, QStringLiteral("#!/bin/sh\n"
                                         "echo \"$3|$(echo $1 | base64 -d)|$(echo $2 | base64 -d)|$4\" >> '%1'\n"
                                         "echo $$ > '%2'\n"
                                         "%4\n"
                                         "exec sleep %3\n")
                              .arg(calls, pidFile)
                              .arg(sleepSeconds)
                              .arg(then)
                              .toUtf8());
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        BackGroundThread::setRunnelProgram(script);
    }
    void startTask() {
        task = std::make_unique<BackGroundTask>();
        commonSpy = std::make_unique<QSignalSpy>(task.get(), &BackGroundTask::SigCommonDatasFinished);
        auxSpy = std::make_unique<QSignalSpy>(task.get(), &BackGroundTask::SigCreateAuxReadFinished);
        imageSpy = std::make_unique<QSignalSpy>(task.get(), &BackGroundTask::SigCreateImageFinished);
        failureSpy = std::make_unique<QSignalSpy>(task.get(), &BackGroundTask::SigAnalysisFailed);
    }
    void stopTask() {
        if (!task)
            return;
        if (QThread* worker = task->backgroundThread()) {
            task->stop();
            worker->wait();
        }
        task.reset();
    }
    QStringList callLines() const {
        return QString::fromUtf8(readFile(calls)).split('\n', Qt::SkipEmptyParts);
    }
    QString document(const QString& name, const QByteArray& content = "%PDF-1.4 test") {
        const QString path = dir.filePath(name);
        writeFile(path, content);
        return path;
    }

    QTemporaryDir dir;
    QString common, auxReading, calls, pidFile;
    std::unique_ptr<BackGroundTask> task;
    std::unique_ptr<QSignalSpy> commonSpy, auxSpy, imageSpy, failureSpy;
};

TEST_F(BackgroundTaskTest, CachedResultsAreAnnouncedWithoutARun) {
    fakeRunnel();
    startTask();
    const QString path = document("cached.pdf");
    const QString id = md5Of(path);
    writeFile(common + "/" + id + "_datas.xml", "<Extract/>");
    writeFile(common + "/" + id + ".xml", "<root/>");
    writeFile(auxReading + "/" + id + ".xml", "<Extract/>");
    task->joinQueue(path, 1, 2);
    task->joinQueue(path, 3, 2);
    task->joinQueue(path, 2, 2);
    ASSERT_TRUE(waitUntil([&] { return imageSpy->size() == 1; }));
    ASSERT_EQ(commonSpy->size(), 1);
    ASSERT_EQ(auxSpy->size(), 1);
    EXPECT_EQ(commonSpy->at(0), (QVariantList{common, common + "/" + id + "_datas.xml", path}));
    EXPECT_EQ(auxSpy->at(0), (QVariantList{auxReading, auxReading + "/" + id + ".xml", path}));
    EXPECT_EQ(imageSpy->at(0), (QVariantList{common, common + "/" + id + ".xml", path}));
    EXPECT_TRUE(callLines().isEmpty());
}

TEST_F(BackgroundTaskTest, RunsRunnelPerModeSkipsOfdImagesAndUnreadableDocuments) {
    fakeRunnel();
    startTask();
    const QString path = document("paper.ofd");
    const QString id = md5Of(path);
    task->joinQueue(path, 1, 3);
    task->joinQueue(path, 3, 3);
    task->joinQueue(path, 2, 3);
    ASSERT_TRUE(waitUntil([&] { return imageSpy->size() == 1; }));
    EXPECT_EQ(commonSpy->size(), 1);
    EXPECT_EQ(auxSpy->size(), 1);
    const QStringList lines = callLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringList({"1", path, common + "/" + id + "_datas.xml",
                                     getToUnicodeDir(path)})
                            .join('|'));
    EXPECT_EQ(lines[1], QStringList({"3", path, auxReading + "/" + id + ".xml", ""}).join('|'));

    // A document that cannot be read gets no run and no signal; the task behind it still runs.
    commonSpy->clear();
    auxSpy->clear();
    imageSpy->clear();
    const QString missing = dir.filePath("gone.pdf");
    for (int type : {1, 3, 2})
        task->joinQueue(missing, type, 1);
    task->joinQueue(path, 2, 3);
    ASSERT_TRUE(waitUntil([&] { return imageSpy->size() == 1; }));
    spin(100);
    EXPECT_EQ(imageSpy->at(0).at(2).toString(), path);
    EXPECT_EQ(commonSpy->size(), 0);
    EXPECT_EQ(auxSpy->size(), 0);
    EXPECT_EQ(callLines().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(common + "/_datas.xml"));
}

TEST_F(BackgroundTaskTest, StartupPurgeTakesFifteenDayOldEntriesAndClearingTakesAll) {
    QDir().mkpath(common + "/oldimages");
    writeFile(common + "/oldimages/p1.png", "x");
    writeFile(common + "/young_datas.xml", "x");
    writeFile(auxReading + "/old.xml", "x");
    writeFile(auxReading + "/young.xml", "x");
    writeFile(auxReading + "/.hidden", "x");
    age(common + "/oldimages", 15);
    age(common + "/young_datas.xml", 14);
    age(auxReading + "/old.xml", 15);
    age(auxReading + "/young.xml", 14);
    age(auxReading + "/.hidden", 30);
    startTask();
    ASSERT_TRUE(waitUntil([&] {
        return !QFileInfo::exists(common + "/oldimages") &&
               !QFileInfo::exists(auxReading + "/old.xml");
    }));
    EXPECT_TRUE(QFileInfo::exists(common + "/young_datas.xml"));
    EXPECT_TRUE(QFileInfo::exists(auxReading + "/young.xml"));

    emit task->SigClearAllCache();
    ASSERT_TRUE(waitUntil([&] {
        return !QFileInfo::exists(common + "/young_datas.xml") &&
               !QFileInfo::exists(auxReading + "/young.xml");
    }));
    EXPECT_TRUE(QFileInfo::exists(auxReading + "/.hidden"));
    EXPECT_TRUE(QFileInfo(common).isDir());
}

// A result stays only from a run that ended with 0: what a failed or killed run wrote (a stub of
// a full disk) is dropped, announced as missing, and the next request runs again. A run out of
// memory (status 1) is told as such, before its missing result. So is a run that never ends: it
// is ended once past its bound (here a second), and the queue goes on with the next request
// instead of waiting for it until the reader ends. A run during which another file was renamed
// over the document read that file: its result, named after the document's digest, is dropped
// and nothing is said to be analysed.
TEST_F(BackgroundTaskTest, OnlyARunThatSucceededLeavesItsResult) {
    const QString path = document("stub.pdf");
    const QString outOfMemory = QStringLiteral("内存不足，文档分析失败");
    const QString tooLong = QStringLiteral("分析时间过长，文档分析失败");
    const QString changed = QStringLiteral("文档在分析时已被更改，未作分析");
    const struct {
        const char* end;
        bool kept;
        QString failure;      // empty: none told
        bool bounded = false; // the run may last a second
    } cases[] = {{"exit 255", false, QString()},
                 {"kill -9 $$", false, QString()},
                 {"exit 1", false, outOfMemory},
                 {"d=\"$(echo $1 | base64 -d)\"; echo '%PDF-1.4 a longer other file' > \"$d.new\"; "
                  "mv \"$d.new\" \"$d\"; exit 0",
                  false, changed},
                 {"exec sleep 100000", false, tooLong, true},
                 {"exit 0", true, QString()},
                 {"sleep 0.3; exit 0", true, QString()}}; // outlasts many polls of the wait
    startTask();
    int runs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        const QString result = common + "/" + md5Of(path) + "_datas.xml";
        QFile::remove(result); // each case runs, whatever the one before it kept
        fakeRunnel(0, QStringLiteral("echo '<Extract/>' > \"$(echo $2 | base64 -d)\"\n") + c.end);
        BackGroundThread::setRunLimitMs(c.bounded ? 1000 : 0);
        commonSpy->clear();
        failureSpy->clear();
        task->joinQueue(path, 1, 1);
        ASSERT_TRUE(waitUntil([&] { return commonSpy->size() == 1; }));
        EXPECT_EQ(callLines().size(), ++runs);
        EXPECT_EQ(commonSpy->at(0).at(1).toString(), result);
        EXPECT_EQ(QFileInfo::exists(result), c.kept);
        ASSERT_EQ(failureSpy->size(), c.failure.isEmpty() ? 0 : 1);
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(failureSpy->at(0).at(1).toString(), c.failure);
            EXPECT_EQ(failureSpy->at(0).at(2).toString(), path);
        }
    }
}

TEST_F(BackgroundTaskTest, StopKillsTheRunningChildAndStillAnnouncesTheResult) {
    // The child would outlast the wait below many times over: only a kill ends it in time.
    fakeRunnel(10 * testsupport::kEventDeadlineMs / 1000);
    startTask();
    const QString path = document("slow.pdf");
    task->joinQueue(path, 1, 1);
    task->joinQueue(path, 3, 1); // never runs
    ASSERT_TRUE(waitUntil([&] { return !readFile(pidFile).trimmed().isEmpty(); }));
    const pid_t child = readFile(pidFile).trimmed().toInt();
    ASSERT_GT(child, 0);
    QThread* worker = task->backgroundThread();
    task->stop();
    const bool ended = worker->wait(testsupport::kEventDeadlineMs);
    if (!ended)
        ::kill(child, SIGKILL); // lets the worker and the fixture end
    ASSERT_TRUE(ended);
    EXPECT_NE(::kill(child, 0), 0); // gone
    ASSERT_TRUE(waitUntil([&] { return commonSpy->size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return task->backgroundThread() == nullptr; }));
    EXPECT_EQ(auxSpy->size(), 0);
    EXPECT_EQ(callLines().size(), 1);
}

// One runnel at a time: the documents' analyses run in the order queued, and a document whose
// window goes takes its analyses with it, the running one killed at once, so the next
// document's results come without waiting for it.
TEST_F(BackgroundTaskTest, DroppedDocumentEndsItsRunAndTheNextDocumentsResultsFollow) {
    // The closed document's child would outlast every wait below: only the drop ends it.
    fakeRunnel(10 * testsupport::kEventDeadlineMs / 1000,
               QStringLiteral("case \"$(echo $1 | base64 -d)\" in *next.pdf) exit 0;; esac"));
    startTask();
    const QString closed = document("closed.pdf", "%PDF-1.4 closed");
    const QString next = document("next.pdf", "%PDF-1.4 next");
    for (const QString& path : {closed, next})
        for (int type : {1, 3, 2})
            task->joinQueue(path, type, 1);
    ASSERT_TRUE(waitUntil([&] { return !readFile(pidFile).trimmed().isEmpty(); }));
    const pid_t child = readFile(pidFile).trimmed().toInt();
    ASSERT_GT(child, 0);
    task->dropDocument(closed);
    const bool followed = waitUntil([&] { return imageSpy->size() == 1; });
    if (!followed)
        ::kill(child, SIGKILL); // lets the worker and the fixture end
    ASSERT_TRUE(followed);
    EXPECT_NE(::kill(child, 0), 0); // gone
    spin(100);
    for (QSignalSpy* spy : {commonSpy.get(), auxSpy.get(), imageSpy.get()}) {
        ASSERT_EQ(spy->size(), 1);
        EXPECT_EQ(spy->at(0).at(2).toString(), next);
    }
    QStringList modes;
    for (const QString& line : callLines())
        modes << line.section('|', 0, 1).replace(dir.path() + "/", QString());
    EXPECT_EQ(modes, (QStringList{"1|closed.pdf", "1|next.pdf", "3|next.pdf", "2|next.pdf"}));
    EXPECT_FALSE(QFileInfo::exists(common + "/" + md5Of(closed) + "_datas.xml"));

    // Dropping a document with nothing queued for it leaves the queue as it is.
    task->dropDocument(closed);
    task->joinQueue(next, 1, 1);
    ASSERT_TRUE(waitUntil([&] { return commonSpy->size() == 2; }));
}

TEST_F(BackgroundTaskTest, RepairDropsTheCommonDataAndQueuesItAgainWithThePageCount) {
    fakeRunnel();
    const QString trace = dir.filePath("trace.txt");
    qputenv("DOCORA_TRACE", trace.toUtf8());
    const QString path = dir.filePath("repaired.pdf");
    testsupport::PdfFixture pdf;
    pdf.addPage(300, 400);
    pdf.text(40, 60, 12, "Repaired");
    pdf.addPage(300, 400);
    pdf.save(path.toStdString());
    const QString id = md5Of(path);
    const QString cached = common + "/" + id + "_datas.xml";
    writeFile(cached, "<Extract/>");
    startTask();
    task->fixGarbledCodeSuccessed(path);
    ASSERT_TRUE(waitUntil([&] { return commonSpy->size() == 1; }));
    qunsetenv("DOCORA_TRACE");
    const QStringList lines = callLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("1|" + path + "|" + cached)) << lines[0].toStdString();
    const QStringList engine = QString::fromUtf8(readFile(trace)).split('\n');
    EXPECT_EQ(engine.filter(QRegularExpression("^9 0x[0-9a-f]+ -> 2$")).size(), 1)
        << engine.join('\n').toStdString();
    EXPECT_EQ(engine.filter(QRegularExpression("^7 0x")).size(), 1);
}

} // namespace
