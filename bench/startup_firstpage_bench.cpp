// From start to the first page on screen: the built reader started with a generated 200-page
// document on its command line, as a user starts it, until it reports the first page painted
// from its own picture; against the engine opening the same file and rendering that page.
//   ProgramFirstPage: a fresh home and temporary folder per run (a new user's first start),
//                     headless offscreen unless QT_QPA_PLATFORM names another platform (xcb
//                     under xvfb-run). Counters: ready_ms (the ready line), tree_MiB (the
//                     proportional memory of the program and every process it started, at the
//                     first paint), processes (how many there were).
//   EngineOpenRender: open, render page 1 at 100 %, free the picture, close.
// The reader waits for its ready flag with a 500 ms poll before it opens a command-line file,
// so the figure to compare is ProgramFirstPage / (EngineOpenRender + 500 ms). Run with
// --benchmark_repetitions=5 and compare medians.
#include "programrun.h"
#include "twocolumndocument.h"

#include <docora.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kPages = 200;
const QString kReady = QStringLiteral("palimo: ready");
const QString kFirstPage = QStringLiteral("palimo: first page painted");

const std::string& documentPath() {
    static const std::string path = bench::WriteTwoColumnDocument(kPages, "startup-bench-");
    return path;
}

// The pids of pid and of every process below it.
QList<qint64> processTree(qint64 pid) {
    QList<qint64> tree{pid};
    for (int i = 0; i < tree.size(); ++i) {
        const QString folder = QStringLiteral("/proc/%1/task").arg(tree[i]);
        for (const QString& task : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(folder + QLatin1Char('/') + task + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& child : children.readAll().split(' '))
                if (const qint64 id = child.trimmed().toLongLong(); id > 0 && !tree.contains(id))
                    tree.append(id);
        }
    }
    return tree;
}

// The proportional set size of a process in KiB (its share of pages it shares with others).
long pssKiB(qint64 pid) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLong();
    return 0;
}

void ProgramFirstPage(benchmark::State& state) {
    const QString document = QString::fromStdString(documentPath());
    QStringList environment;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        environment << QStringLiteral("QT_QPA_PLATFORM=") + qEnvironmentVariable("QT_QPA_PLATFORM");
    double readyMs = 0, treeMiB = 0, processes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto root = std::make_unique<QTemporaryDir>();
        auto program = std::make_unique<ProgramRun>(root->path(), environment);
        ProgramRun& run = *program;
        QElapsedTimer clock;
        state.ResumeTiming();
        clock.start();
        if (!run.start({document}) || !run.waitForOutput(kReady, 60000)) {
            state.SkipWithError("the program did not get ready");
            break;
        }
        readyMs += double(clock.nsecsElapsed()) / 1e6;
        if (!run.waitForOutput(kFirstPage, 60000)) {
            state.SkipWithError("the program painted no page");
            break;
        }
        state.PauseTiming();
        const QList<qint64> tree = processTree(run.process().processId());
        long kib = 0;
        for (qint64 pid : tree)
            kib += pssKiB(pid);
        treeMiB += double(kib) / 1024.0;
        processes += tree.size();
        if (!run.signalAndWait(SIGTERM, 30000)) {
            state.SkipWithError("the program did not end on SIGTERM");
            break;
        }
        program.reset();
        root.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["ready_ms"] = readyMs / n;
    state.counters["tree_MiB"] = treeMiB / n;
    state.counters["processes"] = processes / n;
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

BENCHMARK(ProgramFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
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
