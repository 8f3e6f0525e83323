// From start to the first page on screen, two whole programs against each other: the built
// reader started with a generated 200-page document on its command line, as a user starts it,
// until it reports the first page painted from its own picture; and a minimal program
// (minimalreader.cpp) that opens the same file through the engine, renders the same page and
// paints it in a window, until it reports its first paint.
//   StartupPaired:    per round one start of the reader in the light theme, one in the dark
//                     theme (each stored in its settings as the user's choice) and one of the
//                     minimal program, going round at which goes first, so that all meet the
//                     same load. Each runs in a fresh home and temporary folder (a new user's
//                     first start), headless offscreen unless QT_QPA_PLATFORM names another
//                     platform (xcb under xvfb-run). Five seconds after its first paint (the
//                     reader grows after it: the low point says little) each program's memory
//                     is read: the main process's resident size, and the proportional size of
//                     it and every process it started. Counters, medians over the rounds:
//                     reader_ms (light), dark_ms and minimal_ms (start to first paint), ratio
//                     and dark_ratio (each theme's against the minimal program's) and
//                     dark_over_light (the rounds' own ratios), reader_rss_MiB,
//                     minimal_rss_MiB and rss_ratio, reader_pss_MiB (the whole tree, light),
//                     dark_pss_MiB, minimal_pss_MiB and pss_ratio, and processes (the light
//                     reader's tree).
//   StartupReturning: the same for a returning user: each program keeps its home and temporary
//                     folder from round to round, after a first start that is not counted (the
//                     reader then finds its settings, databases and the document's reading
//                     position from the start before).
//   EngineOpenRender: open, render page 1 at 100 %, free the picture, close, in process: the
//                     engine's part of the minimal program's start.
// The reader is the built one, or READER_PROGRAM when set (another build to compare with).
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
#include <functional>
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
    const QString reader = qEnvironmentVariable("READER_PROGRAM", QStringLiteral(PALIMO_PROGRAM));
    const bool started = run.start(program.isEmpty() ? reader : program, {document});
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

// One program as a side of the rounds: its folders, the theme stored there (the reader only) and
// its figures of each round.
struct Side {
    QString program; // empty: the reader
    QString firstPage;
    int theme = 0; // the reader's stored theme: 1 light, 2 dark; 0 for the minimal program
    QTemporaryDir home; // kept across the rounds of a returning user
    std::vector<double> ms, rss, pss, processes;
    Start last;

    bool run(bool returning, QString& error) {
        QTemporaryDir fresh;
        const QString root = returning ? home.path() : fresh.path();
        if (theme != 0)
            ProgramRun::storeTheme(root, theme == 2);
        return startOnce(program, firstPage, root, last, error);
    }
    void keep() {
        ms.push_back(last.ms);
        rss.push_back(last.rssMiB);
        pss.push_back(last.pssMiB);
        processes.push_back(last.processes);
    }
};

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        r.push_back(a[i] / b[i]);
    return r;
}

// Rounds of one start of the reader in the light theme, one in the dark theme and one of the
// minimal program, going round at which goes first; returning: each keeps its folders across the
// rounds, after a first start that is not counted.
void pairedStarts(benchmark::State& state, bool returning) {
    Side light{QString(), kFirstPage, 1};
    Side dark{QString(), kFirstPage, 2};
    Side minimal{QStringLiteral(MINIMAL_READER_PROGRAM), kMinimalFirstPage, 0};
    Side* sides[] = {&light, &dark, &minimal};
    QString error;
    if (returning) {
        for (Side* side : sides)
            if (!side->run(true, error)) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
    }
    std::vector<std::function<bool()>> turns;
    for (Side* side : sides)
        turns.push_back([side, returning, &error] { return side->run(returning, error); });
    size_t first = 0;
    for (auto _ : state) {
        if (!bench::RunAllInTurn(first, turns)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        for (Side* side : sides)
            side->keep();
    }
    state.counters["reader_ms"] = bench::Median(light.ms);
    state.counters["dark_ms"] = bench::Median(dark.ms);
    state.counters["minimal_ms"] = bench::Median(minimal.ms);
    state.counters["ratio"] = bench::Median(ratios(light.ms, minimal.ms));
    state.counters["dark_ratio"] = bench::Median(ratios(dark.ms, minimal.ms));
    state.counters["dark_over_light"] = bench::Median(ratios(dark.ms, light.ms));
    state.counters["reader_rss_MiB"] = bench::Median(light.rss);
    state.counters["minimal_rss_MiB"] = bench::Median(minimal.rss);
    state.counters["rss_ratio"] = bench::Median(ratios(light.rss, minimal.rss));
    state.counters["reader_pss_MiB"] = bench::Median(light.pss);
    state.counters["dark_pss_MiB"] = bench::Median(dark.pss);
    state.counters["minimal_pss_MiB"] = bench::Median(minimal.pss);
    state.counters["pss_ratio"] = bench::Median(ratios(light.pss, minimal.pss));
    state.counters["processes"] = bench::Median(light.processes);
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
