// The reader's memory on a display against the minimal viewer's (minimalreader.cpp: the engine
// opens the documents, renders a first page and paints it in a window), both whole programs
// showing the same generated documents in a maximised window.
//   OnDisplayPaired: one start of each per round, taking turns at going first, each in a fresh
//                    home and temporary folder. Five seconds after the first page is on screen
//                    (each program's own report of its first painted page) the memory of each
//                    program and of every process it started is read: resident and proportional
//                    size, and private anonymous memory. Counters, medians over the rounds:
//                    reader_rss_MiB and minimal_rss_MiB, rss_ratio (the rounds' own ratios),
//                    reader_pss_MiB, minimal_pss_MiB and pss_ratio, reader_anon_MiB and
//                    minimal_anon_MiB, analysis_rss_MiB, analysis_pss_MiB and analyses (what
//                    the reader's background analysis children held then, and how many ran;
//                    part of the reader's figures), threads (the reader's).
//                    Cases: manual_light and manual_dark, a 175-page manual with the reader's
//                    light or dark theme stored in its home; tabs_light, three documents (the
//                    manual, a 30-page and a 12-page paper) named on the command line, so the
//                    reader shows them in three tabs (the minimal viewer opens all three and
//                    paints the last). Choose with --benchmark_filter=manual, =tabs, =dark.
// The display is the benchmark's own: an X server (Xvfb, 1920x1080, 24 bits) with a window
// manager (openbox) that maximises every window as it is mapped, so both programs open
// maximised from their first frame. Needs Xvfb and openbox on the PATH; the reader is the built
// one, or READER_PROGRAM when set (another build to compare with).
#include "maximisingdisplay.h"
#include "median.h"
#include "processmemory.h"
#include "programrun.h"
#include "twocolumndocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

constexpr unsigned long kSettleSeconds = 5;
constexpr int kShownDeadlineMs = 60000;
const QString kReaderFirstPage = QStringLiteral("palimo: first page painted");
const QString kMinimalFirstPage = QStringLiteral("minimal: first page painted");

// The documents of a case, written once.
QStringList manual() {
    static const QString path = QString::fromStdString(
        bench::WriteTwoColumnDocument(175, "reader-memory-manual-"));
    return {path};
}

QStringList threeTabs() {
    static const QStringList paths{
        manual().front(),
        QString::fromStdString(bench::WriteTwoColumnDocument(30, "reader-memory-paper-")),
        QString::fromStdString(bench::WriteTwoColumnDocument(12, "reader-memory-short-"))};
    return paths;
}

struct Reading {
    double rssMiB = 0;
    double pssMiB = 0;
    double anonMiB = 0;
    double analysisRssMiB = 0; // the background analysis children
    double analysisPssMiB = 0;
    int analyses = 0;
    int threads = 0;
};

bool isAnalysisChild(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "runnel";
}

// The memory of pid and every process below it.
Reading readTree(qint64 pid) {
    Reading out;
    long rss = 0, pss = 0, anon = 0, analysisRss = 0, analysisPss = 0;
    for (qint64 p : bench::processTree(pid)) {
        rss += bench::rssKiB(p);
        pss += bench::pssKiB(p);
        anon += bench::anonymousKiB(p);
        if (p != pid && isAnalysisChild(p)) {
            analysisRss += bench::rssKiB(p);
            analysisPss += bench::pssKiB(p);
            ++out.analyses;
        }
    }
    out.rssMiB = double(rss) / 1024.0;
    out.pssMiB = double(pss) / 1024.0;
    out.anonMiB = double(anon) / 1024.0;
    out.analysisRssMiB = double(analysisRss) / 1024.0;
    out.analysisPssMiB = double(analysisPss) / 1024.0;
    out.threads = QDir(QStringLiteral("/proc/%1/task").arg(pid))
                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                      .size();
    return out;
}

// Starts program (the reader when it is empty) on the documents, reads its memory
// kSettleSeconds after its first page is on screen and ends it; false with error set when it
// never showed. The reader starts in the theme stored for it (dark or light).
bool measure(const QString& display, const QString& program, const QStringList& documents,
             bool dark, Reading& out, QString& error) {
    QTemporaryDir root;
    ProgramRun::storeTheme(root.path(), dark);
    ProgramRun run(root.path(), {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                 QStringLiteral("DISPLAY=") + display});
    const QString reader = qEnvironmentVariable("READER_PROGRAM", QStringLiteral(PALIMO_PROGRAM));
    const QString started = program.isEmpty() ? reader : program;
    const bool shown = run.start(started, documents) &&
        run.waitForOutput(program.isEmpty() ? kReaderFirstPage : kMinimalFirstPage,
                          kShownDeadlineMs);
    if (!shown) {
        error = QStringLiteral("no first page from ") + started;
        return false;
    }
    QThread::sleep(kSettleSeconds);
    out = readTree(run.process().processId());
    if (!run.signalAndWait(SIGTERM, 30000)) {
        error = QStringLiteral("a program did not end on SIGTERM");
        return false;
    }
    return true;
}

void OnDisplayPaired(benchmark::State& state, QStringList (*documents)(), bool dark) {
    bench::MaximisingDisplay display;
    if (display.display().isEmpty()) {
        state.SkipWithError("no X server (Xvfb and openbox are needed)");
        return;
    }
    std::vector<double> readerRss, minimalRss, rssRatio, readerPss, minimalPss, pssRatio,
        readerAnon, minimalAnon, analysisRss, analysisPss, analyses, threads;
    bool readerFirst = true;
    for (auto _ : state) {
        Reading reader, minimal;
        QString error;
        const auto runReader = [&] {
            return measure(display.display(), QString(), documents(), dark, reader, error);
        };
        const auto runMinimal = [&] {
            return measure(display.display(), QStringLiteral(MINIMAL_READER_PROGRAM),
                           documents(), dark, minimal, error);
        };
        if (!bench::RunBothInTurn(readerFirst, runReader, runMinimal)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        readerRss.push_back(reader.rssMiB);
        minimalRss.push_back(minimal.rssMiB);
        rssRatio.push_back(reader.rssMiB / minimal.rssMiB);
        readerPss.push_back(reader.pssMiB);
        minimalPss.push_back(minimal.pssMiB);
        pssRatio.push_back(reader.pssMiB / minimal.pssMiB);
        readerAnon.push_back(reader.anonMiB);
        minimalAnon.push_back(minimal.anonMiB);
        analysisRss.push_back(reader.analysisRssMiB);
        analysisPss.push_back(reader.analysisPssMiB);
        analyses.push_back(reader.analyses);
        threads.push_back(reader.threads);
    }
    state.counters["reader_rss_MiB"] = bench::Median(readerRss);
    state.counters["minimal_rss_MiB"] = bench::Median(minimalRss);
    state.counters["rss_ratio"] = bench::Median(rssRatio);
    state.counters["reader_pss_MiB"] = bench::Median(readerPss);
    state.counters["minimal_pss_MiB"] = bench::Median(minimalPss);
    state.counters["pss_ratio"] = bench::Median(pssRatio);
    state.counters["reader_anon_MiB"] = bench::Median(readerAnon);
    state.counters["minimal_anon_MiB"] = bench::Median(minimalAnon);
    state.counters["analysis_rss_MiB"] = bench::Median(analysisRss);
    state.counters["analysis_pss_MiB"] = bench::Median(analysisPss);
    state.counters["analyses"] = bench::Median(analyses);
    state.counters["threads"] = bench::Median(threads);
}

BENCHMARK_CAPTURE(OnDisplayPaired, manual_light, manual, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(6);
BENCHMARK_CAPTURE(OnDisplayPaired, manual_dark, manual, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(6);
BENCHMARK_CAPTURE(OnDisplayPaired, tabs_light, threeTabs, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    threeTabs(); // written before any measure
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
