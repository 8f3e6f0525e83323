// The text-line export (ZPDF2TextLineLocal: open, load, layout pass, XML, save) over a generated
// 50-page two-column document, against the floor of reading the same pages' raw records from
// the engine. One iteration handles all 50 pages. Run with --benchmark_repetitions=5 for
// medians; the analysis costs the difference between the two. The exports read the next page
// on a second thread while they lay out and write this one, so they report wall time.
//
// The Chinese book: BM_TextLineExportChinese/pages:N exports a generated N-page (100 and 400)
// Chinese document (a running head over a rule, a title, body text in Chinese and Latin lines
// at three sizes, a ruled table and a footnote under a rule on every page) and
// BM_MuPdfStructuredTextChinese/pages:N has MuPDF extract the structured text of the same pages
// (opening the document each time, as the export does), the floor the export is held to (at
// most 1.5 x). On 400 pages the one-time font load weighs less and the per-page cost shows.
// Both report wall time; cpu_ms is the CPU time of the whole process (both of the export's
// threads) per iteration.
//
// Peak memory: BM_ExportPeakMemory/pages:50 and /pages:400 run an export (export:0 text lines,
// 1 sections, 2 plain text, 3 MuPDF's structured text for the floor) in a child process of this
// program (one per iteration) on generated 50- and 400-page documents (doc:0 two-column, 1 the
// Chinese book) and report the child's peak resident size (peak_MiB) and the time per page;
// each 400-page peak is to stay within 1.5 x its 50-page one, the time per page not to grow.
// tuned:1 sets the allocator in the child as palimo and runnel set it at their start.
//
// A page box far larger than what the pages hold: BM_TextLineExportPageBox/huge:1 exports the
// 50-page two-column document with every /MediaBox changed to 14,400,000 points square, and
// /huge:0 the same document at its own size. The layout's work follows the content, not the
// box, so the first is to stay within 1.2 x the second (it once took seconds per page).
//
// The section export against the text-line export: BM_SectionAgainstTextLine/pages:400/doc:D
// runs both on the same generated 400-page document (doc:0 two-column, 1 the Chinese book),
// paired as described there; the section export is to stay within 1.2 x the text-line one.
#include "allocatortuning.h"
#include "api/tesselexports.h"
#include "childpeak.h"
#include "docora.h"
#include "pdfedit.h"
#include "quietstdout.h"
#include "twocolumndocument.h"

#include <benchmark/benchmark.h>
#include <mupdf/fitz.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 50;
constexpr const char* kChildFlag = "--textline-export-child";

using bench::QuietStdout;
using bench::TempPath;

const std::string& DocumentPath() {
    static const std::string path = bench::WriteTwoColumnDocument(kPages, "tessel-textline-bench-");
    return path;
}

std::string WriteChineseBook(int pages, const char* prefix);

// doc 0: the two-column document, 1: the Chinese book; one file per kind and page count.
const std::string& SizedDocumentPath(int pages, int doc = 0) {
    static std::map<std::pair<int, int>, std::string> paths;
    auto it = paths.find({pages, doc});
    if (it == paths.end()) {
        const std::string prefix = "tessel-textline-bench-" + std::string(doc == 0 ? "" : "zh-") +
                                   std::to_string(pages) + "-";
        it = paths
                 .emplace(std::make_pair(pages, doc),
                          doc == 0 ? bench::WriteTwoColumnDocument(pages, prefix.c_str())
                                   : WriteChineseBook(pages, prefix.c_str()))
                 .first;
    }
    return it->second;
}

// Every page of the Chinese book; see the top of the file.
std::string WriteChineseBook(int pages, const char* prefix) {
    testsupport::PdfFixture pdf;
    const char* body[] = {
        "本研究以长江中下游地区的城市为样本，考察了公共服务供给与居民满意度之间的关系。",
        "研究发现，财政投入的结构比总量更能解释满意度的差异，这一结论在不同年份均成立。",
        "为检验结果的稳健性，我们更换了变量的度量方式，并在模型中加入了地区固定效应。",
        "The regression results remain significant at the five percent level (p < 0.05).",
        "进一步的分析表明，教育与医疗支出的边际效应显著高于基础设施建设支出的边际效应。",
        "数据来源于国家统计局与各地统计年鉴，部分缺失值采用线性插值的方法加以补齐。",
    };
    for (int p = 1; p <= pages; ++p) {
        pdf.addPage(595, 842);
        pdf.text(72, 50, 9, "第" + std::to_string((p + 9) / 10) + "章 公共服务供给与居民满意度");
        pdf.line(72, 56, 523, 56, 0.5);
        pdf.text(72, 90, 16, "第" + std::to_string(p) + "节 实证分析与讨论");
        for (int line = 0; line < 28; ++line)
            pdf.text(72, 120 + 18 * line, 10.5, body[(p + line) % 6]);
        // A three-line table: rules above, below the head and at the foot.
        const double top = 640;
        pdf.line(72, top, 523, top, 1);
        pdf.line(72, top + 18, 523, top + 18, 0.5);
        pdf.line(72, top + 72, 523, top + 72, 1);
        pdf.text(80, top + 13, 9, "变量");
        pdf.text(240, top + 13, 9, "系数");
        pdf.text(400, top + 13, 9, "标准误");
        for (int row = 0; row < 3; ++row) {
            const double y = top + 32 + 16 * row;
            pdf.text(80, y, 9, std::string("财政支出") + std::to_string(row + 1));
            pdf.text(240, y, 9, "0." + std::to_string(120 + 37 * row + p % 10));
            pdf.text(400, y, 9, "(0.0" + std::to_string(10 + row) + ")");
        }
        pdf.line(72, 760, 200, 760, 0.5);
        pdf.text(72, 774, 8, "① 本文所用数据经过作者整理，详见附录表A" + std::to_string(p) + "。");
        pdf.text(290, 810, 9, std::to_string(p));
    }
    const std::string file = TempPath(prefix) + ".pdf";
    pdf.save(file);
    bench::RemoveAtExit(file);
    return file;
}

// The CPU time of every thread of this process, in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e3 * double(t.tv_sec) + 1e-6 * double(t.tv_nsec);
}

// Sets cpu_ms to the process's CPU time per iteration since cpuStart.
void ReportProcessCpu(benchmark::State& state, double cpuStart) {
    state.counters["cpu_ms"] =
        benchmark::Counter((ProcessCpuMs() - cpuStart) /
                           double(std::max<benchmark::IterationCount>(state.iterations(), 1)));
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

// The whole text-line export of pdf, once per iteration.
void RunTextLineExport(benchmark::State& state, const std::string& pdf) {
    const std::string out = TempPath("tessel-textline-bench-") + ".xml";
    QuietStdout quiet;
    for (auto _ : state)
        if (ZPDF2TextLineLocal(pdf.c_str(), out.c_str(), 0, 0, nullptr, 0) != 0)
            state.SkipWithError("export failed");
    std::remove(out.c_str());
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_TextLineExport(benchmark::State& state) {
    RunTextLineExport(state, DocumentPath());
}

void BM_TextLineExportPageBox(benchmark::State& state) {
    static const std::string huge = [] {
        std::ifstream in(DocumentPath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        const std::string path = TempPath("tessel-textline-bench-huge-") + ".pdf";
        std::ofstream(path, std::ios::binary)
            << testsupport::withMediaBox(bytes, "0 0 14400000 14400000");
        return path;
    }();
    RunTextLineExport(state, state.range(0) ? huge : DocumentPath());
}

// The floor of the Chinese book: MuPDF opens the document, as the export does on every call,
// and makes and drops the structured text of every page.
void BM_MuPdfStructuredTextChinese(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string& pdf = SizedDocumentPath(pages, 1); // written before the clock runs
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        fz_document* doc = fz_open_document(ctx, pdf.c_str());
        for (int page = 0; page < pages; ++page) {
            fz_stext_page* text = fz_new_stext_page_from_page_number(ctx, doc, page, nullptr);
            benchmark::DoNotOptimize(text);
            fz_drop_stext_page(ctx, text);
        }
        fz_drop_document(ctx, doc);
    }
    ReportProcessCpu(state, cpuStart);
    fz_drop_context(ctx);
    state.SetItemsProcessed(state.iterations() * pages);
}

void BM_TextLineExportChinese(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string out = TempPath("tessel-textline-bench-zh-") + ".xml";
    const std::string& pdf = SizedDocumentPath(pages, 1);
    QuietStdout quiet;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state)
        if (ZPDF2TextLineLocal(pdf.c_str(), out.c_str(), 0, 0, nullptr, 0) != 0)
            state.SkipWithError("export failed");
    ReportProcessCpu(state, cpuStart);
    std::remove(out.c_str());
    state.SetItemsProcessed(state.iterations() * pages);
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

// MuPDF's structured text of every page of pdf, the document opened once: 0, or -1.
int MuPdfStructuredText(const char* pdf) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    int code = 0;
    fz_try(ctx) {
        fz_document* doc = fz_open_document(ctx, pdf);
        const int pages = fz_count_pages(ctx, doc);
        for (int page = 0; page < pages; ++page)
            fz_drop_stext_page(ctx, fz_new_stext_page_from_page_number(ctx, doc, page, nullptr));
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) code = -1;
    fz_drop_context(ctx);
    return code;
}

// Export kind (0 text lines, 1 sections, 2 plain text, 3 MuPDF's structured text as the floor)
// of pdf into out; the export's own code.
int RunExport(int kind, const char* pdf, const char* out) {
    switch (kind) {
    case 0:
        return ZPDF2TextLineLocal(pdf, out, 0, 0, nullptr, 0);
    case 1:
        return ZPDF2Section(pdf, out, 0, 0, 0);
    case 2:
        return ZPDF2TEXT(pdf, out, 0, 0, 0);
    default:
        return MuPdfStructuredText(pdf);
    }
}

// The section export against the text-line export of the same pages, one run of each per
// round, taking turns at going first, in this process (both read the next page on a second
// thread): ratio is the median of the rounds' wall-time ratios, cpu_ratio the same for the
// process's processor time; section_ms and textline_ms the medians of each side.
void BM_SectionAgainstTextLine(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string& pdf = SizedDocumentPath(pages, int(state.range(1)));
    const std::string out = TempPath("tessel-textline-bench-paired-") + ".xml";
    QuietStdout quiet;
    std::vector<double> section, textLine, ratio, cpuRatio;
    bool sectionFirst = true;
    const auto timed = [&](int kind, double& ms, double& cpu) {
        const double cpuStart = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        const int code = RunExport(kind, pdf.c_str(), out.c_str());
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
        cpu = ProcessCpuMs() - cpuStart;
        return code == 0;
    };
    for (auto _ : state) {
        double sMs = 0, sCpu = 0, tMs = 0, tCpu = 0;
        const bool ok = sectionFirst ? timed(1, sMs, sCpu) && timed(0, tMs, tCpu)
                                     : timed(0, tMs, tCpu) && timed(1, sMs, sCpu);
        sectionFirst = !sectionFirst;
        if (!ok) {
            state.SkipWithError("export failed");
            break;
        }
        section.push_back(sMs);
        textLine.push_back(tMs);
        ratio.push_back(sMs / tMs);
        cpuRatio.push_back(tCpu > 0 ? sCpu / tCpu : 0);
    }
    std::remove(out.c_str());
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    state.counters["section_ms"] = median(section);
    state.counters["textline_ms"] = median(textLine);
    state.counters["ratio"] = median(ratio);
    state.counters["cpu_ratio"] = median(cpuRatio);
}

// One export in a child process; its peak resident size in KiB, or -1.
long ChildPeakKiB(int kind, bool tuned, const std::string& pdf, const std::string& out) {
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", &self[0], self.size() - 1);
    if (n <= 0)
        return -1;
    self.resize(size_t(n));
    return bench::SpawnedPeakKiB(
        {self, kChildFlag, std::to_string(kind), pdf, out, tuned ? "1" : "0"}, out + ".peak");
}

void BM_ExportPeakMemory(benchmark::State& state) {
    const int pages = int(state.range(0));
    const int kind = int(state.range(1));
    const std::string& pdf = SizedDocumentPath(pages, int(state.range(2)));
    const std::string out = TempPath("tessel-textline-bench-peak-") + ".xml";
    bench::MeasureChildPeak(
        state, pages, [&] { return ChildPeakKiB(kind, state.range(3) != 0, pdf, out); },
        "export child failed");
    std::remove(out.c_str());
}

} // namespace

BENCHMARK(BM_EngineRawPagesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLineExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextLineExportPageBox)
    ->ArgName("huge")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MuPdfStructuredTextChinese)
    ->ArgName("pages")
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TextLineExportChinese)
    ->ArgName("pages")
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SectionAgainstTextLine)
    ->ArgNames({"pages", "doc"})
    ->ArgsProduct({{400}, {0, 1}})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ExportPeakMemory)
    ->ArgNames({"pages", "export", "doc", "tuned"})
    ->ArgsProduct({{50, 400}, {0, 1, 2}, {0}, {0}})
    ->ArgsProduct({{50, 400}, {0, 3}, {1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], kChildFlag) == 0) {
        // tuned: the allocator set as palimo and runnel set it at their start.
        if (std::strcmp(argv[5], "1") == 0)
            processtuning::keepPageMemoryBetweenPages();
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
    if (argc == 3 && std::strcmp(argv[1], "--write-documents") == 0) {
        // For comparing exports across builds: the 400-page documents, kept in the given folder.
        for (int doc = 0; doc < 2; ++doc) {
            std::ifstream in(SizedDocumentPath(400, doc), std::ios::binary);
            std::ofstream out(std::string(argv[2]) +
                                  (doc == 0 ? "/twocolumn-400.pdf" : "/chinese-400.pdf"),
                              std::ios::binary);
            if (!(out << in.rdbuf()) || !out.flush())
                return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
