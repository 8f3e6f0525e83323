// From SIGTERM to the end of the process, as at the end of a desktop session: the built reader is
// started with one generated document on its command line and handed a second by a second
// instance (as a file manager does); once both are open it gets SIGTERM, and the time until the
// process has exited is measured (manual time, from the signal to the exit seen by the waiting
// parent). The closing road it takes stores the notes and reading positions, leaves the event
// loop (whose last resort ends it 4 s after the signal) and closes the documents, the engine and
// the worker threads: all of that counts.
//   SigtermExit: a fresh home and temporary folder per run, headless offscreen unless
//                QT_QPA_PLATFORM names another platform. Counters: target_ms (5000: the reader
//                is to end within five seconds of the signal, before a session manager's kill),
//                over_target (the share of runs that took longer).
// Run with --benchmark_repetitions=5 and compare medians with the target.
#include "programrun.h"
#include "twocolumndocument.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>
#include <memory>
#include <string>

namespace {

constexpr double kTargetMs = 5000;
const QString kReady = QStringLiteral("palimo: ready");

// Two documents of their own (their pages differ, so their notes do too).
const QStringList& documents() {
    static const QStringList paths{
        QString::fromStdString(bench::WriteTwoColumnDocument(40, "sigterm-bench-a-")),
        QString::fromStdString(bench::WriteTwoColumnDocument(60, "sigterm-bench-b-"))};
    return paths;
}

// Whether the process holds every one of paths open: the engine keeps an opened document's
// file open for as long as the document is, and the reader's open runs whole within one turn of
// its event loop, so a document seen here has its tab before the signal is handled.
bool holdsOpen(qint64 pid, const QStringList& paths) {
    QStringList targets;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(folder).entryList(QDir::Files | QDir::System))
        targets << QFileInfo(folder + QLatin1Char('/') + fd).symLinkTarget();
    for (const QString& path : paths)
        if (!targets.contains(QFileInfo(path).canonicalFilePath()))
            return false;
    return true;
}

void SigtermExit(benchmark::State& state) {
    QStringList environment;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        environment << QStringLiteral("QT_QPA_PLATFORM=") + qEnvironmentVariable("QT_QPA_PLATFORM");
    double over = 0;
    for (auto _ : state) {
        QTemporaryDir root;
        ProgramRun run(root.path(), environment);
        if (!run.start({documents().at(0)}) || !run.waitForOutput(kReady)) {
            state.SkipWithError("the program did not get ready");
            break;
        }
        {
            ProgramRun second(root.path(), environment);
            if (!second.start({documents().at(1)}) || !second.waitForFinished()) {
                state.SkipWithError("the second instance did not hand its document over");
                break;
            }
        }
        const QDeadlineTimer deadline(testsupport::kEventDeadlineMs);
        while (!holdsOpen(run.process().processId(), documents()) && !deadline.hasExpired())
            QThread::msleep(20);
        if (!holdsOpen(run.process().processId(), documents())) {
            state.SkipWithError("the program did not open both documents");
            break;
        }

        QElapsedTimer clock;
        clock.start();
        const bool ended = run.signalAndWait(SIGTERM);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!ended || run.process().exitStatus() != QProcess::NormalExit ||
            run.process().exitCode() != 0) {
            state.SkipWithError("the program did not end cleanly on SIGTERM");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        over += ms > kTargetMs ? 1 : 0;
    }
    state.counters["target_ms"] = kTargetMs;
    state.counters["over_target"] = over / double(state.iterations() > 0 ? state.iterations() : 1);
}

BENCHMARK(SigtermExit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    documents(); // written before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
