// The text-line export (ZPDF2TextLineLocal: open, load, layout pass, XML, save) over a generated
// 50-page two-column document, against the floor of reading the same pages' raw records from
// the engine. One iteration handles all 50 pages. Run with --benchmark_repetitions=5 for
// medians; the analysis costs the difference between the two.
//
// Peak memory: BM_TextLinePeakMemory/50 and /400 run the export in a child process of this
// program (one per iteration) on generated 50- and 400-page documents and report the child's
// peak resident size (peak_MiB) and the time per page; the 400-page peak is to stay within
// 1.5 x the 50-page one, the time per page not to grow.
#include "api/tesselexports.h"
#include "docora.h"
#include "quietstdout.h"
#include "twocolumndocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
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

// One export in a child process; its peak resident size in KiB, or -1.
long ChildPeakKiB(const std::string& pdf, const std::string& out) {
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", &self[0], self.size() - 1);
    if (n <= 0)
        return -1;
    self.resize(size_t(n));
    std::string flag = kChildFlag;
    std::string in = pdf;
    std::string to = out;
    char* argv[] = {&self[0], &flag[0], &in[0], &to[0], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void BM_TextLinePeakMemory(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string& pdf = SizedDocumentPath(pages);
    const std::string out = TempPath("tessel-textline-bench-peak-") + ".xml";
    long peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const long kib = ChildPeakKiB(pdf, out);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (kib < 0) {
            state.SkipWithError("export child failed");
            break;
        }
        peak = std::max(peak, kib);
    }
    std::remove(out.c_str());
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["ms_per_page"] = 1000.0 * seconds / double(state.iterations()) / pages;
}

} // namespace

BENCHMARK(BM_EngineRawPagesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLineExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLinePeakMemory)->Arg(50)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(2);

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) {
        QuietStdout quiet;
        return ZPDF2TextLineLocal(argv[2], argv[3], 0, 0, nullptr, 0) == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
