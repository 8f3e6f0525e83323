// Short documents as whole processes: the text-line export (the tessel_textline program) against
// MuPDF's own structured-text extraction (`mutool draw -F stext`) of the same 30-page document
// with little text, where what every run pays once (loading the program and its libraries,
// starting the engine, its threads) weighs more than the pages.
//
// BM_TextLineAgainstMutool/doc:D/pages:P runs both programs one after the other in every
// iteration, each in its own process, on doc 0 (a Chinese thesis: cover, abstract and chapter
// pages of a few lines each, in an embedded CJK font), doc 1 (an English report in a standard
// font, no font embedded) or doc 2 (a two-column paper, twocolumndocument.h), the whole document
// (P 0) or its first page alone (P 1). It reports cpu_ratio (the export's processor time, user
// and system, over mutool's, summed over the iterations), time_ratio (the same for wall time),
// sys_ratio (system time alone), fault_ratio (minor page faults) and peak_ratio (peak resident
// sizes), with both peaks. Measured alternately, both see the same load. With
// TEXTLINE_BENCH_BEFORE naming another tessel_textline (an earlier build), that program runs as
// a third child in each iteration: before_cpu_ratio, before_time_ratio, before_sys_ratio,
// before_fault_ratio and before_peak_ratio are its figures against the same mutool runs.
// Figures of one run (the engine without libcrypto; before: the build that still loaded it),
// doc 0 / 1 / 2:
//   whole document: cpu 0.89 / 0.79 / 0.51 (before 0.92 / 0.92 / 0.62), faults 0.98 / 0.87 /
//   0.72 (before 1.01 / 1.10 / 0.81), peak 0.92 / 0.80 / 0.90 (before 0.98 / 0.97 / 1.06);
//   first page: cpu 0.92 / 0.98 / 0.91 (before 0.92 / 1.03 / 1.01), faults 0.98 / 0.83 / 1.02
//   (before 1.00 / 1.06 / 1.22), peak 0.92 / 0.77 / 0.82 (before 0.98 / 0.94 / 1.00).
// `shortdocument_bench --write-document D file.pdf` writes a document for a run by hand.
#include "benchtemp.h"
#include "childpeak.h"
#include "pdffixture.h"
#include "twocolumndocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 30;

std::string WriteThesis() {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(180, 120, 22, "某某大学硕士学位论文");
    pdf.text(110, 220, 18, "公共服务供给与居民满意度研究");
    pdf.text(200, 400, 14, "作者姓名：张明");
    for (int p = 2; p <= kPages; ++p) {
        pdf.addPage(595, 842);
        pdf.text(72, 50, 9, "某某大学硕士学位论文");
        pdf.line(72, 56, 523, 56, 0.5);
        pdf.text(72, 90, 16, "第" + std::to_string(p) + "节 实证分析与讨论");
        pdf.text(72, 130, 10.5, "本研究以长江中下游地区的城市为样本，考察公共服务供给。");
        pdf.text(72, 148, 10.5, "研究发现，财政投入的结构比总量更能解释满意度的差异。");
        pdf.text(72, 166, 10.5, "The results remain significant at the five percent level.");
        pdf.text(290, 810, 9, std::to_string(p));
    }
    const std::string file = bench::TempPath("shortdocument-bench-thesis-") + ".pdf";
    pdf.save(file);
    bench::RemoveAtExit(file);
    return file;
}

std::string WriteReport() {
    testsupport::PdfFixture pdf;
    for (int p = 1; p <= kPages; ++p) {
        pdf.addPage(612, 792);
        pdf.text(72, 60, 16, "Section " + std::to_string(p) + ": Findings and Discussion");
        for (int line = 0; line < 5; ++line)
            pdf.text(72, 100 + 16 * line, 11,
                     "The survey covered " + std::to_string(120 + 7 * line + p) +
                         " households in the region over two years.");
        pdf.text(300, 760, 9, std::to_string(p));
    }
    const std::string file = bench::TempPath("shortdocument-bench-report-") + ".pdf";
    pdf.save(file);
    bench::RemoveAtExit(file);
    return file;
}

const std::string& DocumentPath(int doc) {
    static std::map<int, std::string> paths;
    auto it = paths.find(doc);
    if (it == paths.end())
        it = paths.emplace(doc, doc == 0   ? WriteThesis()
                                : doc == 1 ? WriteReport()
                                           : bench::WriteTwoColumnDocument(
                                                 kPages, "shortdocument-bench-paper-"))
                 .first;
    return it->second;
}


void BM_TextLineAgainstMutool(benchmark::State& state) {
    const std::string& pdf = DocumentPath(int(state.range(0)));
    const bool firstPage = state.range(1) != 0;
    // The tool's page range is from and to page; mutool's a page list after the file.
    std::vector<std::string> exportTail{pdf, ""};
    if (firstPage)
        exportTail.insert(exportTail.end(), {"1", "1"});
    std::vector<std::string> mutool{MUTOOL_PROGRAM, "draw", "-q", "-F", "stext", "-o", "", pdf};
    if (firstPage)
        mutool.push_back("1");
    const std::string out = bench::TempPath("shortdocument-bench-out-");
    const char* before = bench::EarlierTextLineProgram();
    exportTail[1] = out + ".xml";
    mutool[6] = out + ".stext";
    auto exportCommand = [&](const char* program) {
        std::vector<std::string> command{program};
        command.insert(command.end(), exportTail.begin(), exportTail.end());
        return command;
    };
    bench::PairedChildRuns(state, exportCommand(TESSEL_TEXTLINE_PROGRAM), mutool, "mutool",
                           before != nullptr ? exportCommand(before) : std::vector<std::string>(),
                           out, false);
    std::remove((out + ".xml").c_str());
    std::remove((out + ".stext").c_str());
}

} // namespace

BENCHMARK(BM_TextLineAgainstMutool)
    ->ArgNames({"doc", "pages"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    const int written = bench::WriteDocumentIfAsked(
        argc, argv, 1, [](char** a) { return DocumentPath(std::atoi(a[0])); });
    if (written >= 0)
        return written;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
