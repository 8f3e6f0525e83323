// From start to the first page on screen, two whole programs against each other: the built
// reader started with a generated 200-page document on its command line, as a user starts it,
// until it reports the first page painted from its own picture; and a minimal program
// (minimalreader.cpp) that opens the same file through the engine, renders the same page and
// paints it in a window, until it reports its first paint.
//   StartupPaired:    one start of each per round, taking turns at going first, so that both
//                     meet the same load. Each runs in a fresh home and temporary folder (a new
//                     user's first start), headless offscreen unless QT_QPA_PLATFORM names
//                     another platform (xcb under xvfb-run). Five seconds after its first paint
//                     (the reader grows after it: the low point says little) each program's
//                     memory is read: the main process's resident size, and the proportional
//                     size of it and every process it started. Counters, medians over the
//                     rounds: reader_ms and minimal_ms (start to first paint) and ratio (the
//                     rounds' own ratios), reader_rss_MiB, minimal_rss_MiB and rss_ratio,
//                     reader_pss_MiB (the whole tree), minimal_pss_MiB and pss_ratio, and
//                     processes (the reader's tree).
//   StartupReturning: the same for a returning user: each program keeps its home and temporary
//                     folder from round to round, after a first start that is not counted (the
//                     reader then finds its settings, databases and the document's reading
//                     position from the start before).
//   EngineOpenRender: open, render page 1 at 100 %, free the picture, close, in process: the
//                     engine's part of the minimal program's start.
#include "median.h"
#include "processmemory.h"
#include "programrun.h"
#include "twocolumndocument.h"

#include <docora.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QThread>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 200;
const QString kFirstPage = QStringLiteral("palimo: first page painted");
const QString kMinimalFirstPage = QStringLiteral("minimal: first page painted");
constexpr unsigned long kSettleSeconds = 5;

const std::string& documentPath() {
    static const std::string path = bench::WriteTwoColumnDocument(kPages, "startup-bench-");
    return path;
}

// One program's start: time to its first paint, memory kSettleSeconds after it.
struct Start {
    double ms = 0;
    double rssMiB = 0;
    double pssMiB = 0;
    int processes = 0;
};

// Starts program (the reader when empty) on the document and ends it after the measure; false
// when it did not paint or end.
bool startOnce(const QString& program, const QString& firstPage, const QString& root, Start& out,
               QString& error) {
    const QString document = QString::fromStdString(documentPath());
    QStringList environment;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        environment << QStringLiteral("QT_QPA_PLATFORM=") + qEnvironmentVariable("QT_QPA_PLATFORM");
    ProgramRun run(root, environment);
    QElapsedTimer clock;
    clock.start();
    const bool started = program.isEmpty() ? run.start({document}) : run.start(program, {document});
    if (!started || !run.waitForOutput(firstPage, 60000)) {
        error = QStringLiteral("no first paint from ") + (program.isEmpty() ? "the reader" : program);
        return false;
    }
    out.ms = double(clock.nsecsElapsed()) / 1e6;
    QThread::sleep(kSettleSeconds);
    const qint64 pid = run.process().processId();
    out.rssMiB = double(bench::rssKiB(pid)) / 1024.0;
    const QList<qint64> tree = bench::processTree(pid);
    long pss = 0;
    for (qint64 p : tree)
        pss += bench::pssKiB(p);
    out.pssMiB = double(pss) / 1024.0;
    out.processes = tree.size();
    if (!run.signalAndWait(SIGTERM, 30000)) {
        error = QStringLiteral("a program did not end on SIGTERM");
        return false;
    }
    return true;
}

// Rounds of one start of each program, taking turns at going first; returning: each program keeps
// its folders across the rounds, after a first start that is not counted.
void pairedStarts(benchmark::State& state, bool returning) {
    std::vector<double> readerMs, minimalMs, ratio, readerRss, minimalRss, rssRatio, readerPss,
        minimalPss, pssRatio, processes;
    QTemporaryDir readerHome, minimalHome;
    if (returning) {
        Start unused;
        QString error;
        if (!startOnce(QString(), kFirstPage, readerHome.path(), unused, error) ||
            !startOnce(QStringLiteral(MINIMAL_READER_PROGRAM), kMinimalFirstPage,
                       minimalHome.path(), unused, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    bool readerFirst = true;
    for (auto _ : state) {
        Start reader, minimal;
        QString error;
        QTemporaryDir freshReader, freshMinimal;
        const QString readerRoot = returning ? readerHome.path() : freshReader.path();
        const QString minimalRoot = returning ? minimalHome.path() : freshMinimal.path();
        const auto runReader = [&] {
            return startOnce(QString(), kFirstPage, readerRoot, reader, error);
        };
        const auto runMinimal = [&] {
            return startOnce(QStringLiteral(MINIMAL_READER_PROGRAM), kMinimalFirstPage, minimalRoot,
                             minimal, error);
        };
        const bool ok = bench::RunBothInTurn(readerFirst, runReader, runMinimal);
        if (!ok) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        readerMs.push_back(reader.ms);
        minimalMs.push_back(minimal.ms);
        ratio.push_back(reader.ms / minimal.ms);
        readerRss.push_back(reader.rssMiB);
        minimalRss.push_back(minimal.rssMiB);
        rssRatio.push_back(reader.rssMiB / minimal.rssMiB);
        readerPss.push_back(reader.pssMiB);
        minimalPss.push_back(minimal.pssMiB);
        pssRatio.push_back(reader.pssMiB / minimal.pssMiB);
        processes.push_back(reader.processes);
    }
    state.counters["reader_ms"] = bench::Median(readerMs);
    state.counters["minimal_ms"] = bench::Median(minimalMs);
    state.counters["ratio"] = bench::Median(ratio);
    state.counters["reader_rss_MiB"] = bench::Median(readerRss);
    state.counters["minimal_rss_MiB"] = bench::Median(minimalRss);
    state.counters["rss_ratio"] = bench::Median(rssRatio);
    state.counters["reader_pss_MiB"] = bench::Median(readerPss);
    state.counters["minimal_pss_MiB"] = bench::Median(minimalPss);
    state.counters["pss_ratio"] = bench::Median(pssRatio);
    state.counters["processes"] = bench::Median(processes);
}

void StartupPaired(benchmark::State& state) {
    pairedStarts(state, false);
}

void StartupReturning(benchmark::State& state) {
    pairedStarts(state, true);
}

void EngineOpenRender(benchmark::State& state) {
    const std::string& file = documentPath();
    const QString path = QString::fromStdString(file);
    const std::u16string wide(reinterpret_cast<const char16_t*>(path.utf16()), size_t(path.size()));
    for (auto _ : state) {
        void* ctx = docora_6();
        DocoraOpenBlock block{};
        block.size = sizeof block;
        block.flags = 0x40101;
        block.context = ctx;
        void* doc = docora_274(wide.c_str(), &block);
        int w = 0, h = 0, stride = 0;
        unsigned char* picture = doc ? docora_360(doc, 1, 100, 96, 200, &w, &h, &stride) : nullptr;
        if (!picture) {
            state.SkipWithError("the engine could not render the document");
            break;
        }
        docora_365(0, picture);
        docora_7(doc);
        docora_8(ctx);
    }
}

BENCHMARK(StartupPaired)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(StartupReturning)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(EngineOpenRender)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    documentPath(); // written before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
