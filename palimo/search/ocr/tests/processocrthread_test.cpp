#include "search/ocr/ocrprogram.h"
#include "search/ocr/processocrthread.h"

#include "eventwait.h"
#include "fakeocr.h"
#include <childenv.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <atomic>
#include <csignal>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Report {
    int count = 0;
    bool succeeded = false;
    QString output, errorOutput, imagePath;
};

// Runs a runner to its end and collects what it reported (connected directly, as the callers
// that wait do).
Report runToEnd(ProcessOcrThread& runner) {
    Report r;
    QObject::connect(
        &runner, &ProcessOcrThread::resultReady, &runner,
        [&r](bool s, const QString& o, const QString& e, const QString& i) {
            ++r.count;
            r.succeeded = s;
            r.output = o;
            r.errorOutput = e;
            r.imagePath = i;
        },
        Qt::DirectConnection);
    runner.start();
    runner.wait();
    return r;
}

// Runs the program through runOcrProgram on a thread of its own. A run that has not ended
// within the event deadline is stopped (so no helper outlives a failing test) and fails.
OcrProgramRun runWithin(const OcrLimits& limits) {
    std::atomic_bool giveUp{false};
    OcrProgramRun run;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        run = runOcrProgram(ocrProgramPath(), {QStringLiteral("p.png"), QStringLiteral("1")},
                            limits, [&giveUp] { return giveUp.load(); });
    }));
    thread->start();
    if (!thread->wait(testsupport::kEventDeadlineMs)) {
        giveUp = true;
        thread->wait();
        ADD_FAILURE() << "the run never ended";
    }
    return run;
}

bool processAlive(const QString& callLine) {
    const qint64 pid = callLine.section(QLatin1Char(' '), 0, 0).toLongLong();
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// Ten minutes: a helper that would take this long is one the runner must not wait out.
constexpr int kForeverMs = 600000;

} // namespace

TEST(OcrProgram, LiesInTheApplicationFolder) {
    ScopedFakeOcr fake;
    EXPECT_EQ(ocrProgramPath(), fake.appDir() + QStringLiteral("/ocr-win/OcrDemo.exe"));
}

// The limit counts the processor time the helper works, so a machine too busy to give it a
// processor does not make it fail; a helper that works too long, or hangs far past the limit
// in wall time, is given up; a crash or an exit code is a failure whatever it printed.
TEST(OcrProgram, RunEndsByTheHelpersWorkNotByTheWallClock) {
    const struct {
        const char* what;
        std::function<void(const ScopedFakeOcr&)> setUp;
        OcrLimits limits;
        OcrProgramRun::Status status;
        QString failureText;
    } cases[] = {
        {"sleeps past the limit", [](const ScopedFakeOcr& f) { f.setSleepMs(3000); },
         OcrLimits{1000, 500}, OcrProgramRun::Finished, QString()},
        {"works past the limit", [](const ScopedFakeOcr& f) { f.setBurnMs(kForeverMs); },
         OcrLimits{300, 500}, OcrProgramRun::TimedOut, QStringLiteral("OCR失败")},
        {"hangs past the wall ceiling", [](const ScopedFakeOcr& f) { f.setSleepMs(kForeverMs); },
         OcrLimits{100, 500}, OcrProgramRun::TimedOut, QStringLiteral("OCR失败")},
        {"crashes after printing", [](const ScopedFakeOcr& f) { f.crashOnRun(1); }, OcrLimits(),
         OcrProgramRun::Crashed, QStringLiteral("OCR失败")},
        {"exits 3 without a word", [](const ScopedFakeOcr& f) { f.setExitCode(3); }, OcrLimits(),
         OcrProgramRun::ExitedWithError, QStringLiteral("OCR失败")},
        {"exits 1 with its reason",
         [](const ScopedFakeOcr& f) {
             f.setExitCode(1);
             f.setStderr(QStringLiteral("无法读取图片\n"));
         },
         OcrLimits(), OcrProgramRun::ExitedWithError, QStringLiteral("无法读取图片\n")},
        {"is missing", [](const ScopedFakeOcr& f) { f.removeProgram(); }, OcrLimits(),
         OcrProgramRun::FailedToStart, QStringLiteral("OCR失败")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedFakeOcr fake;
        fake.setStdout(QStringLiteral("识别 text\n"));
        c.setUp(fake);
        const OcrProgramRun run = runWithin(c.limits);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.ok(), c.status == OcrProgramRun::Finished);
        if (run.ok())
            EXPECT_EQ(run.output, QStringLiteral("识别 text\n"));
        else
            EXPECT_EQ(run.failureText(), c.failureText);
        ASSERT_LE(fake.calls().size(), 1);
        for (const QString& call : fake.calls())
            EXPECT_FALSE(processAlive(call)) << call.toStdString();
    }
}

TEST(OcrProgram, ProcessorTimeCountsWorkOnly) {
    const qint64 pid = QCoreApplication::applicationPid();
    const qint64 before = processCpuMs(pid);
    ASSERT_GE(before, 0);
    // 300 ms of work, measured by the process's own clock.
    const std::clock_t start = std::clock();
    volatile unsigned long spin = 0;
    while (std::clock() - start < CLOCKS_PER_SEC * 3 / 10)
        spin = spin + 1;
    EXPECT_GE(processCpuMs(pid) - before, 250);
    EXPECT_EQ(processCpuMs(0), -1);
}

// The helper gets the user's environment with its one thread, never the switches the program
// set for itself: one the user had set keeps the user's value, one they had not is unset.
TEST(ProcessOcrThread, ReportsBothStreamsTheImageAndASingleThreadEnvironment) {
    ScopedFakeOcr fake;
    fake.setStdout(QStringLiteral("识别 text\n"));
    fake.setStderr(QStringLiteral("warning\n"));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--user-flag");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    childenv::setOwn("QTWEBENGINE_CHROMIUM_FLAGS", "--user-flag --renderer-process-limit=1");
    childenv::setOwn("QTWEBENGINE_DISABLE_SANDBOX", "1");
    fake.printEnv("OMP_THREAD_LIMIT,QTWEBENGINE_CHROMIUM_FLAGS,QTWEBENGINE_DISABLE_SANDBOX");
    ProcessOcrThread runner(ocrProgramPath(), {QStringLiteral("/tmp/a.jpg"), QStringLiteral("1")});
    const Report r = runToEnd(runner);
    EXPECT_EQ(r.count, 1);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.output, QStringLiteral("识别 text\nOMP_THREAD_LIMIT=1\n"
                                       "QTWEBENGINE_CHROMIUM_FLAGS=--user-flag\n"
                                       "QTWEBENGINE_DISABLE_SANDBOX unset\n"));
    EXPECT_EQ(r.errorOutput, QStringLiteral("warning\n"));
    EXPECT_EQ(r.imagePath, QStringLiteral("/tmp/a.jpg"));
    EXPECT_EQ(fake.calls().size(), 1);
    EXPECT_TRUE(fake.calls().value(0).endsWith(QStringLiteral(" /tmp/a.jpg 1")));
}

TEST(ProcessOcrThread, EmptyArgumentListReportsAnEmptyImagePath) {
    ScopedFakeOcr fake;
    fake.setStdout(QStringLiteral("x"));
    ProcessOcrThread runner(ocrProgramPath(), {});
    const Report r = runToEnd(runner);
    EXPECT_EQ(r.count, 1);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.output, QStringLiteral("x"));
    EXPECT_TRUE(r.imagePath.isEmpty());
}

TEST(ProcessOcrThread, FailedRunsReportFailureWithTheirText) {
    ScopedFakeOcr fake;
    fake.setStdout(QStringLiteral("printed before the crash"));
    fake.crashOnRun(1);
    ProcessOcrThread crashed(ocrProgramPath(), {QStringLiteral("p.bmp")});
    Report r = runToEnd(crashed);
    EXPECT_EQ(r.count, 1);
    EXPECT_FALSE(r.succeeded);
    EXPECT_TRUE(r.output.isEmpty());
    EXPECT_EQ(r.errorOutput, QStringLiteral("OCR失败"));
    EXPECT_EQ(r.imagePath, QStringLiteral("p.bmp"));

    fake.setExitCode(1);
    fake.setStderr(QStringLiteral("无法读取图片"));
    ProcessOcrThread refused(ocrProgramPath(), {QStringLiteral("p.bmp")});
    r = runToEnd(refused);
    EXPECT_FALSE(r.succeeded);
    EXPECT_TRUE(r.output.isEmpty());
    EXPECT_EQ(r.errorOutput, QStringLiteral("无法读取图片"));

    fake.removeProgram();
    ProcessOcrThread missing(ocrProgramPath(), {QStringLiteral("p.bmp")});
    r = runToEnd(missing);
    EXPECT_EQ(r.count, 1);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.errorOutput, QStringLiteral("OCR失败"));
}

TEST(ProcessOcrThread, InterruptionKillsTheProgramAndReportsNothing) {
    ScopedFakeOcr fake;
    // Far longer than the wait below: the runner ends within it only by killing the program.
    fake.setSleepMs(2 * testsupport::kEventDeadlineMs);
    ProcessOcrThread runner(ocrProgramPath(), {QStringLiteral("p.jpg")});
    QSignalSpy reported(&runner, &ProcessOcrThread::resultReady);
    runner.start();
    ASSERT_TRUE(testsupport::waitFor([&] { return fake.calls().size() == 1; }));
    runner.requestInterruption();
    ASSERT_TRUE(runner.wait(testsupport::kEventDeadlineMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(reported.count(), 0);
    EXPECT_FALSE(processAlive(fake.calls().value(0)));
}
