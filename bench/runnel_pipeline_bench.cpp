// runnel's mode-1 (common data and full-text paragraphs) and mode-3 (bibliographic sections)
// pipelines, run in process as the program runs them, over a generated 30-page two-column
// document, against the floor of tessel's text-line export alone on the same document. Each
// benchmark reports the process's peak resident memory so far (peak_MB).
//
// BM_Mode1PeakMemory/pages:50 and /pages:400 run the runnel program itself in mode 1 on
// generated 50- and 400-page documents and report its peak resident size (peak_MiB) and the
// time per page; the 400-page peak is to stay within 1.5 x the 50-page one.
#include "api/tesselexports.h"
#include "childpeak.h"
#include "docora.h"
#include "modes.h"
#include "quietstdout.h"
#include "runcontext.h"
#include "twocolumndocument.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

#include <spawn.h>

#include <QByteArray>

#include <map>

extern char** environ;

namespace {

constexpr int kPages = 30;

using bench::QuietStdout;
using bench::TempPath;

const std::string& DocumentPath() {
    static const std::string path = bench::WriteTwoColumnDocument(kPages, "runnel-pipeline-bench-");
    return path;
}

void ReportPeak(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_TextLineExportFloor(benchmark::State& state) {
    const std::string out = TempPath("runnel-pipeline-bench-") + ".xml";
    const std::string& pdf = DocumentPath();
    QuietStdout quiet;
    for (auto _ : state)
        if (ZPDF2TextLineLocal(pdf.c_str(), out.c_str(), 0, 0, u"", 0) != 0)
            state.SkipWithError("export failed");
    std::remove(out.c_str());
    ReportPeak(state);
}

// One run of runnel's mode after its argument check: engine start, page count, translation
// test, text-line XML, the mode's result file, engine stop.
void RunMode(benchmark::State& state, int mode) {
    runnel::RunContext context;
    context.documentPath = QString::fromStdString(DocumentPath());
    context.documentPathNarrow = DocumentPath();
    context.resultPath = QString::fromStdString(TempPath("runnel-pipeline-bench-result-") + ".xml");
    context.mode = mode;
    QuietStdout quiet;
    for (auto _ : state) {
        docora_204();
        if (runnel::runAnalysis(context) != 0)
            state.SkipWithError("run failed");
    }
    std::remove(context.resultPath.toUtf8().constData());
    ReportPeak(state);
}

void BM_Mode1CommonDatas(benchmark::State& state) {
    RunMode(state, 1);
}
void BM_Mode3AuxReading(benchmark::State& state) {
    RunMode(state, 3);
}

std::string Base64(const std::string& text) {
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

// One mode-1 run of the runnel program; its peak resident size in KiB, or -1.
long RunnelPeakKiB(const std::string& pdf, const std::string& result) {
    std::string program = RUNNEL_PROGRAM;
    std::string in = Base64(pdf);
    std::string out = Base64(result);
    std::string mode = "1";
    std::string toUnicode = TempPath("runnel-pipeline-bench-tounicode-");
    char* argv[] = {&program[0], &in[0], &out[0], &mode[0], &toUnicode[0], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void BM_Mode1PeakMemory(benchmark::State& state) {
    const int pages = int(state.range(0));
    static std::map<int, std::string> documents;
    std::string& pdf = documents[pages];
    if (pdf.empty())
        pdf = bench::WriteTwoColumnDocument(pages, "runnel-pipeline-bench-sized-");
    const std::string result = TempPath("runnel-pipeline-bench-peak-") + ".xml";
    bench::MeasureChildPeak(state, pages, [&] { return RunnelPeakKiB(pdf, result); },
                            "runnel failed");
    std::remove(result.c_str());
}

} // namespace

BENCHMARK(BM_TextLineExportFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode1CommonDatas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode3AuxReading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode1PeakMemory)
    ->ArgName("pages")
    ->Arg(50)
    ->Arg(400)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
