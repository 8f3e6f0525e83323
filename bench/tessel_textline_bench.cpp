// The text-line export (ZPDF2TextLineLocal: open, load, layout pass, XML, save) over a generated
// 50-page two-column document, against the floor of reading the same pages' raw records from
// the engine. One iteration handles all 50 pages. Run with --benchmark_repetitions=5 for
// medians; the analysis costs the difference between the two.
#include "api/tesselexports.h"
#include "docora.h"
#include "pdffixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kPages = 50;

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + std::to_string(getpid());
}

// Every page: a title across both columns, then 45 lines in each column and a page number.
const std::string& DocumentPath() {
    static const std::string path = [] {
        testsupport::PdfFixture pdf;
        for (int p = 1; p <= kPages; ++p) {
            pdf.addPage(595, 842);
            pdf.text(150, 60, 16, "Section " + std::to_string(p) + ": a two-column benchmark page");
            for (int line = 0; line < 45; ++line) {
                const double y = 100 + 15 * line;
                const std::string n = std::to_string(line + 1);
                pdf.text(56, y, 9, "Left column line " + n + " with words of running text.");
                pdf.text(310, y, 9, "Right column line " + n + " carries on the argument.");
            }
            pdf.text(290, 810, 8, std::to_string(p));
        }
        const std::string file = TempPath("tessel-textline-bench-") + ".pdf";
        pdf.save(file);
        static const std::string keep = file;
        std::atexit([] { std::remove(keep.c_str()); });
        return file;
    }();
    return path;
}

// The pages' progress lines go to standard output; keep them out of the report.
class QuietStdout {
public:
    QuietStdout() : m_saved(dup(1)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    int m_saved;
};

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
