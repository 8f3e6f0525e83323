// runnel's mode-1 (common data and full-text paragraphs) and mode-3 (bibliographic sections)
// pipelines, run in process as the program runs them, over a generated 30-page two-column
// document, against the floor of tessel's text-line export alone on the same document. Each
// benchmark reports the process's peak resident memory so far (peak_MB).
#include "api/tesselexports.h"
#include "docora.h"
#include "modes.h"
#include "pdffixture.h"
#include "runcontext.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kPages = 30;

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
        const std::string file = TempPath("runnel-pipeline-bench-") + ".pdf";
        pdf.save(file);
        static const std::string keep = file;
        std::atexit([] { std::remove(keep.c_str()); });
        return file;
    }();
    return path;
}

// tessel's progress lines go to standard output; keep them out of the report.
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
