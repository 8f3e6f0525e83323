// runnel's pipelines against tessel's text-line export alone, the layout step every mode runs.
//
// In process, over a generated 30-page two-column document: BM_TextLineExportFloor (the layout
// step) and BM_Mode1CommonDatas, BM_Mode2PageImages and BM_Mode3AuxReading, each one run of the
// mode as the program runs it after its argument check.
//
// As shipped: BM_RunnelPeak/pages:50 and /pages:400 run the runnel program (mode:1, 2 or 3), or
// this program doing the layout step alone (mode:0), on generated 50- and 400-page documents,
// and report the child's own peak resident size (peak_MiB) and the time per page
// (ms_per_page). A mode's ms_per_page over mode 0's is its cost against its layout step; its
// 400-page peak over its 50-page one shows whether its memory grows with the pages. The
// environment variable RUNNEL_BENCH_PROGRAM names another runnel to run there (an earlier
// build, for a before-and-after figure).
#include "allocatortuning.h"
#include "api/tesselexports.h"
#include "benchtemp.h"
#include "childpeak.h"
#include "docora.h"
#include "modes.h"
#include "quietstdout.h"
#include "runcontext.h"
#include "twocolumndocument.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int kPages = 30;
constexpr const char* kLayoutChildFlag = "--layout-step-child";

using bench::QuietStdout;
using bench::TempPath;

const std::string& DocumentPath() {
    static const std::string path = bench::WriteTwoColumnDocument(kPages, "runnel-pipeline-bench-");
    return path;
}

// One file per page count, its count in the name.
const std::string& SizedDocumentPath(int pages) {
    static std::map<int, std::string> paths;
    auto it = paths.find(pages);
    if (it == paths.end()) {
        const std::string prefix = "runnel-pipeline-bench-" + std::to_string(pages) + "-";
        it = paths.emplace(pages, bench::WriteTwoColumnDocument(pages, prefix.c_str())).first;
    }
    return it->second;
}

// A run's result file and the picture folder mode 2 makes beside it, named after the result.
void RemoveResult(const std::string& resultXml) {
    std::remove(resultXml.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(resultXml.substr(0, resultXml.size() - 4), ignored);
}

void BM_TextLineExportFloor(benchmark::State& state) {
    const std::string out = TempPath("runnel-pipeline-bench-") + ".xml";
    const std::string& pdf = DocumentPath();
    QuietStdout quiet;
    for (auto _ : state)
        if (ZPDF2TextLineLocal(pdf.c_str(), out.c_str(), 0, 0, u"", 0) != 0)
            state.SkipWithError("export failed");
    std::remove(out.c_str());
    state.SetItemsProcessed(state.iterations() * kPages);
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
    RemoveResult(context.resultPath.toStdString());
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_Mode1CommonDatas(benchmark::State& state) {
    RunMode(state, 1);
}
void BM_Mode2PageImages(benchmark::State& state) {
    RunMode(state, 2);
}
void BM_Mode3AuxReading(benchmark::State& state) {
    RunMode(state, 3);
}

std::string Base64(const std::string& text) {
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

std::string OwnProgram() {
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", &self[0], self.size() - 1);
    self.resize(n > 0 ? size_t(n) : 0);
    return self;
}

// The command of one child run: runnel in the mode, or (mode 0) this program's layout step
// with the same arguments runnel gives tessel.
std::vector<std::string> ChildCommand(int mode, const std::string& pdf, const std::string& result) {
    const std::string toUnicode = TempPath("runnel-pipeline-bench-tounicode-");
    if (mode == 0)
        return {OwnProgram(), kLayoutChildFlag, pdf, result, toUnicode};
    const char* other = std::getenv("RUNNEL_BENCH_PROGRAM");
    const std::string runnel = other != nullptr && other[0] != '\0' ? other : RUNNEL_PROGRAM;
    return {runnel, Base64(pdf), Base64(result), std::to_string(mode), toUnicode};
}

void BM_RunnelPeak(benchmark::State& state) {
    const int pages = int(state.range(0));
    const int mode = int(state.range(1));
    const std::string& pdf = SizedDocumentPath(pages);
    const std::string result = TempPath("runnel-pipeline-bench-peak-") + ".xml";
    const std::vector<std::string> command = ChildCommand(mode, pdf, result);
    bench::MeasureChildPeak(
        state, pages, [&] { return bench::ProgramPeakKiB(command, result + ".peak"); },
        "child run failed");
    RemoveResult(result);
}

} // namespace

BENCHMARK(BM_TextLineExportFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode1CommonDatas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode2PageImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode3AuxReading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnelPeak)
    ->ArgNames({"pages", "mode"})
    ->ArgsProduct({{50, 400}, {0, 1, 2, 3}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kLayoutChildFlag) == 0) {
        // runnel's start (the allocator set, the engine started), then the layout step alone.
        processtuning::keepPageMemoryBetweenPages();
        docora_204();
        const std::u16string toUnicode = QString::fromUtf8(argv[4]).toStdU16String();
        const int code = ZPDF2TextLineLocal(argv[2], argv[3], 0, 0, toUnicode.c_str(), 0);
        std::remove(argv[3]);
        docora_125();
        return code == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
