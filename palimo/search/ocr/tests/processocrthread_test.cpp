#include "search/ocr/ocrprogram.h"
#include "search/ocr/processocrthread.h"

#include "fakeocr.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct Report {
    int count = 0;
    QString output, errorOutput, imagePath;
};

// Runs a runner to its end and collects what it reported (connected directly, as the callers
// that wait do).
Report runToEnd(ProcessOcrThread& runner) {
    Report r;
    QObject::connect(
        &runner, &ProcessOcrThread::resultReady, &runner,
        [&r](const QString& o, const QString& e, const QString& i) {
            ++r.count;
            r.output = o;
            r.errorOutput = e;
            r.imagePath = i;
        },
        Qt::DirectConnection);
    runner.start();
    runner.wait();
    return r;
}

bool processAlive(const QString& callLine) {
    const qint64 pid = callLine.section(QLatin1Char(' '), 0, 0).toLongLong();
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

TEST(OcrProgram, LiesInTheApplicationFolder) {
    ScopedFakeOcr fake;
    EXPECT_EQ(ocrProgramPath(), fake.appDir() + QStringLiteral("/ocr-win/OcrDemo.exe"));
}

TEST(ProcessOcrThread, ReportsBothStreamsTheImageAndASingleThreadEnvironment) {
    ScopedFakeOcr fake;
    fake.setStdout(QStringLiteral("识别 text\n"));
    fake.setStderr(QStringLiteral("warning\n"));
    fake.printEnv("OMP_THREAD_LIMIT");
    ProcessOcrThread runner(ocrProgramPath(), {QStringLiteral("/tmp/a.jpg"), QStringLiteral("1")});
    const Report r = runToEnd(runner);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.output, QStringLiteral("识别 text\nOMP_THREAD_LIMIT=1\n"));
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
    EXPECT_EQ(r.output, QStringLiteral("x"));
    EXPECT_TRUE(r.imagePath.isEmpty());
}

TEST(ProcessOcrThread, TimeOutAndMissingProgramGiveOcrFailed) {
    ScopedFakeOcr fake;
    fake.setSleepMs(5000);
    fake.setStdout(QStringLiteral("too late"));
    {
        QElapsedTimer clock;
        clock.start();
        ProcessOcrThread runner(ocrProgramPath(), {QStringLiteral("p.bmp")}, nullptr, 300, 200);
        const Report r = runToEnd(runner);
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(r.count, 1);
        EXPECT_TRUE(r.output.isEmpty());
        EXPECT_EQ(r.errorOutput, QStringLiteral("OCR失败"));
        EXPECT_EQ(r.imagePath, QStringLiteral("p.bmp"));
        // A loaded machine may not even have let the program log its start in time.
        ASSERT_LE(fake.calls().size(), 1);
        for (const QString& call : fake.calls())
            EXPECT_FALSE(processAlive(call));
    }
    fake.removeProgram();
    ProcessOcrThread missing(ocrProgramPath(), {QStringLiteral("p.bmp")}, nullptr, 300, 200);
    const Report r = runToEnd(missing);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.errorOutput, QStringLiteral("OCR失败"));
}

TEST(ProcessOcrThread, InterruptionKillsTheProgramAtOnceAndReportsNothing) {
    ScopedFakeOcr fake;
    fake.setSleepMs(10000);
    ProcessOcrThread runner(ocrProgramPath(), {QStringLiteral("p.jpg")});
    QSignalSpy reported(&runner, &ProcessOcrThread::resultReady);
    runner.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.calls().size() == 1; }, 5000));
    QElapsedTimer clock;
    clock.start();
    runner.requestInterruption();
    ASSERT_TRUE(runner.wait(3000));
    EXPECT_LT(clock.elapsed(), 1500);
    QCoreApplication::processEvents();
    EXPECT_EQ(reported.count(), 0);
    EXPECT_FALSE(processAlive(fake.calls().value(0)));
}
