// The text-line export (ZPDF2TextLineLocal: open, load, layout pass, XML, save) over a generated
// 50-page two-column document, against the floor of reading the same pages' raw records from
// the engine. One iteration handles all 50 pages. Run with --benchmark_repetitions=5 for
// medians; the analysis costs the difference between the two.
#include "api/tesselexports.h"
#include "docora.h"
#include "quietstdout.h"
#include "twocolumndocument.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kPages = 50;

using bench::QuietStdout;
using bench::TempPath;

const std::string& DocumentPath() {
    static const std::string path = bench::WriteTwoColumnDocument(kPages, "tessel-textline-bench-");
    return path;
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

} // namespace

BENCHMARK(BM_EngineRawPagesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLineExport)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
