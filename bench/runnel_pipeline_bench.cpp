// runnel's mode-1 (common data and full-text paragraphs) and mode-3 (bibliographic sections)
// pipelines, run in process as the program runs them, over a generated 30-page two-column
// document, against the floor of tessel's text-line export alone on the same document. Each
// benchmark reports the process's peak resident memory so far (peak_MB).
#include "api/tesselexports.h"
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

} // namespace

BENCHMARK(BM_TextLineExportFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode1CommonDatas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode3AuxReading)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
