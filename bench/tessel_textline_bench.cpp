// The text-line export (ZPDF2TextLineLocal: open, load, layout pass, XML, save) over a generated
// 50-page two-column document, against the floor of reading the same pages' raw records from
// the engine. One iteration handles all 50 pages. Run with --benchmark_repetitions=5 for
// medians; the analysis costs the difference between the two.
//
// Peak memory: BM_ExportPeakMemory/pages:50 and /pages:400 run an export (export:0 text lines,
// 1 sections, 2 plain text) in a child process of this program (one per iteration) on generated
// 50- and 400-page documents and report the child's peak resident size (peak_MiB) and the time
// per page; each 400-page peak is to stay within 1.5 x its 50-page one, the time per page not to
// grow.
#include "api/tesselexports.h"
#include "childpeak.h"
#include "docora.h"
#include "quietstdout.h"
#include "twocolumndocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kPages = 50;
constexpr const char* kChildFlag = "--textline-export-child";

using bench::QuietStdout;
using bench::TempPath;

const std::string& DocumentPath() {
    static const std::string path = bench::WriteTwoColumnDocument(kPages, "tessel-textline-bench-");
    return path;
}

const std::string& SizedDocumentPath(int pages) {
    static std::map<int, std::string> paths;
    auto it = paths.find(pages);
    if (it == paths.end()) {
        const std::string prefix = "tessel-textline-bench-" + std::to_string(pages) + "-";
        it = paths.emplace(pages, bench::WriteTwoColumnDocument(pages, prefix.c_str())).first;
    }
    return it->second;
}

// The floor: the engine's raw page records of every page, read and released.
void BM_EngineRawPagesFloor(benchmark::State& state) {
    for (auto _ : state) {
        void* doc = docora_4(DocumentPath().c_str());
        for (int p = 1; p <= docora_9(doc); ++p)
            docora_335(docora_334(doc, p));
        docora_7(doc);
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_TextLineExport(benchmark::State& state) {
    const std::string out = TempPath("tessel-textline-bench-") + ".xml";
    const std::string& pdf = DocumentPath();
    QuietStdout quiet;
    for (auto _ : state)
        if (ZPDF2TextLineLocal(pdf.c_str(), out.c_str(), 0, 0, nullptr, 0) != 0)
            state.SkipWithError("export failed");
    std::remove(out.c_str());
    state.SetItemsProcessed(state.iterations() * kPages);
}

// VmHWM of /proc/self/status in KiB, or -1.
long OwnPeakKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

// Export kind (0 text lines, 1 sections, 2 plain text) of pdf into out; the export's own code.
int RunExport(int kind, const char* pdf, const char* out) {
    switch (kind) {
    case 0:
        return ZPDF2TextLineLocal(pdf, out, 0, 0, nullptr, 0);
    case 1:
        return ZPDF2Section(pdf, out, 0, 0, 0);
    default:
        return ZPDF2TEXT(pdf, out, 0, 0, 0);
    }
}

// One export in a child process; its peak resident size in KiB, or -1.
long ChildPeakKiB(int kind, const std::string& pdf, const std::string& out) {
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", &self[0], self.size() - 1);
    if (n <= 0)
        return -1;
    self.resize(size_t(n));
    std::string flag = kChildFlag;
    std::string in = pdf;
    std::string to = out;
    std::string which = std::to_string(kind);
    char* argv[] = {&self[0], &flag[0], &which[0], &in[0], &to[0], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const std::string peakFile = out + ".peak";
    long kib = -1;
    if (std::FILE* f = std::fopen(peakFile.c_str(), "r")) {
        if (std::fscanf(f, "%ld", &kib) != 1)
            kib = -1;
        std::fclose(f);
    }
    std::remove(peakFile.c_str());
    return kib;
}

void BM_ExportPeakMemory(benchmark::State& state) {
    const int pages = int(state.range(0));
    const int kind = int(state.range(1));
    const std::string& pdf = SizedDocumentPath(pages);
    const std::string out = TempPath("tessel-textline-bench-peak-") + ".xml";
    bench::MeasureChildPeak(state, pages, [&] { return ChildPeakKiB(kind, pdf, out); },
                            "export child failed");
    std::remove(out.c_str());
}

} // namespace

BENCHMARK(BM_EngineRawPagesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLineExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPeakMemory)
    ->ArgNames({"pages", "export"})
    ->ArgsProduct({{50, 400}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0) {
        QuietStdout quiet;
        if (RunExport(std::atoi(argv[2]), argv[3], argv[4]) != 0)
            return 1;
        // The peak of this program's own memory since exec: wait4's figure can include the
        // parent's, which the spawn shared until then.
        std::FILE* peak = std::fopen((std::string(argv[4]) + ".peak").c_str(), "w");
        return peak != nullptr && std::fprintf(peak, "%ld\n", OwnPeakKiB()) > 0 &&
                       std::fclose(peak) == 0
                   ? 0
                   : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
