/*
 * Tests the crash handler by really crashing a child process, and the sender against FakeServices.
 * runCrashingChild() starts this same program again, filtered to CrashChild.CrashesOnPurpose and
 * with the dump folder in kChildEnv. The parent then reads what the child left in that folder: the
 * dump itself and the callback.txt written by markCallback(). Without that variable the child test
 * skips itself, so a normal run does not crash.
 */
#include "crashdump.h"
#include "crashreportsender.h"
#include "eventwait.h"
#include "fakeservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

const char kChildEnv[] = "PALIMO_CRASH_CHILD_DIR";

bool markCallback(const char* folder, const char* id, void*, bool succeeded) {
    char path[512];
    snprintf(path, sizeof(path), "%s/callback.txt", folder);  // test only: not signal-safe
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The file holds the id and the outcome, for instance "1234-1700000000 ok"; 3 and 7 are the
    // lengths of the two endings.
    if (fd >= 0) {
        (void)!write(fd, id, strlen(id));
        (void)!write(fd, succeeded ? " ok" : " failed", succeeded ? 3 : 7);
        close(fd);
    }
    return true;
}

// A real invalid write; kept out of the undefined-behaviour checker's reach, which would
// otherwise end the child with its own report before the signal is raised.
__attribute__((noinline, no_sanitize("undefined"))) void writeThroughNull(volatile int* nowhere) {
    *nowhere = 1;
}

// The crashing half: only runs in the child process the next test starts.
TEST(CrashChild, CrashesOnPurpose) {
    const QByteArray dir = qgetenv(kChildEnv);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of CrashDump.ChildCrashLeavesADump";
    ASSERT_TRUE(crash::install(dir.toStdString(), markCallback));
    // The folder is a good one, so only the earlier installation can make this call fail.
    EXPECT_FALSE(crash::install(dir.toStdString()));  // once per process
    writeThroughNull(nullptr);
}

// Runs this program as the crashing child with folder as dump folder; true when it died of the
// signal (the handler must not turn a crash into a normal exit).
bool runCrashingChild(const QString& folder) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildEnv, folder);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=CrashChild.CrashesOnPurpose"});
    // A child that is still running at the deadline counts as a failure, and so does one that
    // exits normally, whatever its exit code.
    return child.waitForFinished(testsupport::kEventDeadlineMs) &&
           child.exitStatus() == QProcess::CrashExit;
}

TEST(CrashDump, ChildCrashLeavesADump) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(runCrashingChild(dir.path()));

    const std::vector<std::string> dumps = crash::pendingDumps(dir.path().toStdString());
    ASSERT_EQ(dumps.size(), 1u);
    QFile dump(QString::fromStdString(dumps[0]));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    EXPECT_TRUE(text.startsWith(crash::kDumpMagic));
    // 11 is the number of SIGSEGV on Linux, and the 0x0 below is the null pointer the child wrote
    // through.
    EXPECT_TRUE(text.contains("signal: 11 SIGSEGV"));
    EXPECT_TRUE(text.contains("address: 0x0"));
    EXPECT_TRUE(text.contains("thread: "));
    EXPECT_TRUE(text.contains("crash_tests"));  // the backtrace names our frames' module
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFile::permissions(dump.fileName()) & others);

    QFile mark(dir.filePath("callback.txt"));
    ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
    // completeBaseName() cuts only the last suffix, so "1234-1700000000.dmp" gives back the id
    // that the callback was handed.
    const QByteArray id = QFileInfo(dump.fileName()).completeBaseName().toUtf8();
    EXPECT_EQ(mark.readAll(), id + " ok");
}

// install() accepts this folder, since 246 is below 256. The refusal comes from writeDump() inside
// the handler, and the child must still die of the signal.
TEST(CrashDump, AFolderTooLongForTheDumpPathGetsNoDump) {
    QTemporaryDir base;
    // 246 bytes: room for the folder, none for "/<pid>-<seconds>.dmp" behind it. Names are
    // limited to 255 bytes each, so the length is made of two folders.
    const QString folder = base.path() + "/" + QString(120, QChar('a')) + "/" +
                           QString(crash::kMaxDumpPath - 10 - base.path().size() - 122, QChar('b'));
    // The 122 covers the 120 letters and two slashes. With a base path of 20 bytes the second name
    // gets 256 - 10 - 20 - 122 = 104 letters, and 20 + 1 + 120 + 1 + 104 = 246.
    ASSERT_EQ(folder.toUtf8().size(), crash::kMaxDumpPath - 10);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(runCrashingChild(folder));
    EXPECT_TRUE(crash::pendingDumps(folder.toStdString()).empty());
    QFile mark(folder + "/callback.txt");
    if (mark.open(QIODevice::ReadOnly))  // the test callback's own path may not fit either
        EXPECT_TRUE(mark.readAll().endsWith(" failed"));
}

// Each rejected file misses one condition: b.dmp lacks the magic text, c.txt has the wrong suffix,
// and d.dmp is a link to the good file.
TEST(CrashDump, PendingDumpsIgnoresForeignFiles) {
    QTemporaryDir dir;
    // f is closed when the lambda returns, so the data is on file before pendingDumps() reads it.
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write("a.dmp", QByteArray(crash::kDumpMagic) + "\nsignal: 6");
    write("b.dmp", "not ours");
    write("c.txt", QByteArray(crash::kDumpMagic));
    QFile::link(dir.filePath("a.dmp"), dir.filePath("d.dmp"));
    const auto dumps = crash::pendingDumps(dir.path().toStdString());
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(QString::fromStdString(dumps[0]), dir.filePath("a.dmp"));
    // A folder that cannot be opened gives an empty list, not an error.
    EXPECT_TRUE(crash::pendingDumps("/nonexistent/folder").empty());
}

TEST(CrashReportSender, PostsTheDumpAsOneMultipartFileField) {
    QTemporaryDir dir;
    const QString path = dir.filePath("1234-99.dmp");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(crash::kDumpMagic) + "\nsignal: 11 SIGSEGV\n");
    // Closed before sending, so that the sender's own QFile sees the whole content.
    f.close();

    FakeServices server;
    ASSERT_TRUE(server.isListening());
    server.route("POST", "/vozod/app/appcrash", FakeReply::text("ok"));
    CrashReportSender sender;
    // The callback writes to these by reference after send() has returned, so they must stay alive
    // until the wait is over.
    bool finished = false, ok = false;
    QByteArray body;
    const QUrl url(server.baseUrl() + "/vozod/app/appcrash?product=palimo");
    ASSERT_TRUE(sender.send(url, "upload_file_minidump", path, [&](bool good, const QByteArray& b) {
        finished = true;
        ok = good;
        body = b;
    }));
    ASSERT_TRUE(testsupport::waitFor([&] { return finished; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(body, "ok");
    ASSERT_EQ(server.requests().size(), 1);
    const FakeRequest req = server.requests().first();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.query, "product=palimo");
    EXPECT_TRUE(req.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(req.body.contains(
        "Content-Disposition: form-data; name=\"upload_file_minidump\"; filename=\"1234-99.dmp\""));
    EXPECT_TRUE(req.body.contains("signal: 11 SIGSEGV"));
    // One Content-Disposition means one part: the file went out as the only field.
    EXPECT_EQ(req.body.count("Content-Disposition"), 1);
}

TEST(CrashReportSender, RefusesMissingFilesAndOtherSchemes) {
    CrashReportSender sender;
    // The scheme is an accepted one, so the missing file alone causes the refusal.
    EXPECT_FALSE(sender.send(QUrl("http://127.0.0.1:1/x"), "f", "/nonexistent.dmp", nullptr));
    QTemporaryDir dir;
    QFile f(dir.filePath("a.dmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Here the file exists and can be opened, so only the scheme can be the reason.
    EXPECT_FALSE(sender.send(QUrl("file:///etc/passwd"), "f", f.fileName(), nullptr));
}

}  // namespace
