// runnel's pipelines against tessel's text-line export alone, the layout step every mode runs,
// on a generated Chinese dissertation (chinesedissertation.h) that mode 3 extracts at every
// length and whose body carries a figure every fourth page for mode 2 to save. Every run's
// result is checked: a mode-3 result without the dissertation's title, author, keywords and
// contents entries, or a mode-2 result without its pictures, fails the benchmark and the
// program's exit status, so that no figure stands for a run that skipped the work.
//
// In process, over the 60-page dissertation: BM_TextLineExportFloor (the layout step) and
// BM_Mode1CommonDatas, BM_Mode2PageImages and BM_Mode3AuxReading, each one run of the mode as
// the program runs it after its argument check; over 100 and 1000 pages, BM_LayoutStep against
// BM_Mode3ExtractionStep, mode 3's own step alone on the text-line file that layout wrote.
//
// As shipped: BM_RunnelAgainstLayout/pages:N/mode:M runs, in every iteration and one after the
// other, the text-line tool (tessel_textline, the layout step as users run it: the whole
// document's text-line export) and the runnel program in mode M on the same N-page document
// (100, 400, 1000 pages), each in its own process (mode 2 lays out page 1 only, so its figure is
// the pictures' cost against a whole layout step). It reports time_ratio (the mode's wall time
// over the tool's, summed over the iterations), cpu_ratio (the same for processor time, user and
// system, which a loaded machine disturbs less) and peak_ratio (the mode's peak resident size
// over the tool's), with both peaks (peak_MiB, layout_peak_MiB) and the mode's ms_per_page.
// The same for mode 3 on a 20-page dissertation, and (BM_RunnelPaperAgainstLayout) on a
// generated English two-column paper (twocolumnpaper.h): 30 pages, a periodical article that
// mode 3 reads from the whole text-line file, and 1000 pages, which it only classifies.
// BM_InlinePictureAgainstLayout/width:W/height:H does the same for mode 2 on a page of text over
// an inline picture (BI ... ID ... EI) of a few bytes that claims W x H pixels: 16000 x 16000,
// saved at 8000 x 8000, and 32768 x 32769, refused as too large; 40 x 30, a picture that costs
// nothing, gives the figures of the two programs' start alone. Mode 2 saves the picture as a PNG
// file, which the text-line tool never does; save_floor_cpu_s is MuPDF's own PNG writer on a
// blank picture of the saved size (grey made RGB, as mode 2 once saved it), and floor_cpu_ratio
// the mode's processor time over the tool's and that floor's together. mutool_cpu_s is `mutool
// draw -F stext` on the same file, run in each iteration after the mode (what the text-line tool
// cost while it still decoded such a picture), and mutool_cpu_ratio the mode's processor time
// over it. Measured twice on a busy 8-core machine, at 16000 x 16000 mode 2 takes 0.22 to 0.24
// s: cpu_ratio 33 to 36 (the tool 0.006 to 0.007 s), mutool_cpu_ratio 1.20 to 1.31 (mutool 0.17
// to 0.20 s), floor_cpu_ratio 0.10 to 0.12 (MuPDF's writer alone 1.9 to 2.35 s), peak 77 MiB;
// the build that saved it through MuPDF's writer took 1.97 to 2.19 s (cpu_ratio 303 to 321,
// mutool_cpu_ratio 10.8 to 11.6) and 443 MiB. At 32768 x 32769 mode 2 takes 0.014 to 0.019 s,
// mutool_cpu_ratio 0.024 to 0.026 (mutool 0.60 to 0.73 s).
// Measured alternately, both see the same load. With RUNNEL_BENCH_BEFORE naming another runnel
// (an earlier build), that program runs in mode M as a third child in each iteration:
// before_time_ratio, before_cpu_ratio and before_peak_ratio are its figures against the same
// tool runs, a before-and-after figure from one run. `runnel_pipeline_bench --write-document
// N file.pdf` writes the N-page document for a run by hand, `--write-paper N file.pdf` the paper.
#include "api/tesselexports.h"
#include "auxreading.h"
#include "benchtemp.h"
#include "childpeak.h"
#include "chinesedissertation.h"
#include "docora.h"
#include "modes.h"
#include "pdfedit.h"
#include "quietstdout.h"
#include "runnelcommand.h"
#include "runcontext.h"
#include "twocolumnpaper.h"

#include <benchmark/benchmark.h>
#include <mupdf/fitz.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 60;

using bench::ChildFigures;
using bench::QuietStdout;
using bench::Ratio;
using bench::TimedChild;
using bench::TempPath;

// Set when a result lacked what its mode must produce; the program then exits with 1.
bool g_checkFailed = false;

const std::string& DocumentPath() {
    static const std::string path =
        bench::WriteChineseDissertation(kPages, "runnel-pipeline-bench-");
    return path;
}

using DocumentWriter = std::string (*)(int pages, const char* prefix);

// One file per writer and page count, written once, its count in the name.
const std::string& CachedDocument(DocumentWriter write, const std::string& name, int pages) {
    static std::map<std::pair<DocumentWriter, int>, std::string> paths;
    auto it = paths.find({write, pages});
    if (it == paths.end()) {
        const std::string prefix = name + std::to_string(pages) + "-";
        it = paths.emplace(std::make_pair(write, pages), write(pages, prefix.c_str())).first;
    }
    return it->second;
}

const std::string& SizedDocumentPath(int pages) {
    return CachedDocument(bench::WriteChineseDissertation, "runnel-pipeline-bench-", pages);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// What the mode's result must hold for the document: empty when it does, else what is missing.
std::string MissingFromResult(int mode, int pages, const std::string& resultXml) {
    const std::string result = ReadFile(resultXml);
    if (mode == 3) {
        std::string missing;
        if (result.find("基于深度学习的文本分类方法研究") == std::string::npos)
            missing += " title";
        if (result.find("张明") == std::string::npos)
            missing += " author";
        if (result.find("注意力机制") == std::string::npos)
            missing += " keywords";
        if (Count(result, "<Catalog ") != size_t(bench::kDissertationChapters))
            missing += " contents";
        return missing;
    }
    if (mode == 2) {
        const size_t figures = size_t((pages - 4) / 4);
        const std::string folder = resultXml.substr(0, resultXml.size() - 4);
        size_t files = 0;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            files += entry.is_regular_file() && entry.file_size() > 0 ? 1 : 0;
        if (Count(result, "<pic") < figures || files < figures)
            return " pictures";
    }
    if (mode == 1 && result.find("<FullTextParagraphs") == std::string::npos)
        return " paragraphs";
    return {};
}

// Fails the benchmark loudly when the result lacks what the mode produces.
bool CheckResult(benchmark::State& state, int mode, int pages, const std::string& resultXml) {
    const std::string missing = MissingFromResult(mode, pages, resultXml);
    if (missing.empty())
        return true;
    std::fprintf(stderr, "CHECK FAILED: mode %d on %d pages: the result lacks%s\n", mode, pages,
                 missing.c_str());
    g_checkFailed = true;
    state.SkipWithError("the result lacks what the mode produces");
    return false;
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
    context.documentPathNarrow = DocumentPath();
    context.resultPath = TempPath("runnel-pipeline-bench-result-") + ".xml";
    context.mode = mode;
    QuietStdout quiet;
    for (auto _ : state) {
        docora_204();
        if (runnel::runAnalysis(context) != 0)
            state.SkipWithError("run failed");
        state.PauseTiming();
        const bool checked = CheckResult(state, mode, kPages, context.resultPath);
        RemoveResult(context.resultPath);
        state.ResumeTiming();
        if (!checked)
            break;
    }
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

// Mode 3's own step alone: the extraction from a text-line file the layout step wrote, timed
// against writing that file (BM_LayoutStep) on the same document.
const std::string& TextLinesPath(int pages) {
    static std::map<int, std::string> paths;
    auto it = paths.find(pages);
    if (it == paths.end()) {
        const std::string out = TempPath("runnel-pipeline-bench-lines-") + "-" +
                                std::to_string(pages) + ".xml";
        QuietStdout quiet;
        ZPDF2TextLineLocal(SizedDocumentPath(pages).c_str(), out.c_str(), 0, 0, u"", 0);
        bench::RemoveAtExit(out);
        it = paths.emplace(pages, out).first;
    }
    return it->second;
}

void BM_LayoutStep(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string out = TempPath("runnel-pipeline-bench-layout-") + ".xml";
    const std::string& pdf = SizedDocumentPath(pages);
    QuietStdout quiet;
    for (auto _ : state)
        if (ZPDF2TextLineLocal(pdf.c_str(), out.c_str(), 0, 0, u"", 0) != 0)
            state.SkipWithError("export failed");
    std::remove(out.c_str());
    state.SetItemsProcessed(state.iterations() * pages);
}

void BM_Mode3ExtractionStep(benchmark::State& state) {
    const int pages = int(state.range(0));
    const std::string& lines = TextLinesPath(pages);
    const std::string result = TempPath("runnel-pipeline-bench-aux-") + ".xml";
    QuietStdout quiet;
    for (auto _ : state) {
        if (!runnel::writeAuxReadingResult(lines, result))
            state.SkipWithError("extraction failed");
        state.PauseTiming();
        const bool checked = CheckResult(state, 3, pages, result);
        state.ResumeTiming();
        if (!checked)
            break;
    }
    RemoveResult(result);
    state.SetItemsProcessed(state.iterations() * pages);
}

// The command of one child run: runnel (or the program at `other`) in the mode, or (mode 0)
// the text-line tool writing the document's text lines beside the result (removed after it).
std::vector<std::string> ChildCommand(int mode, const std::string& pdf, const std::string& result,
                                      const char* other = nullptr) {
    if (mode == 0)
        return {TESSEL_TEXTLINE_PROGRAM, pdf, result + ".lines.xml"};
    const std::string toUnicode = TempPath("runnel-pipeline-bench-tounicode-");
    const std::string runnel = other != nullptr ? other : RUNNEL_PROGRAM;
    return bench::RunnelCommand(runnel, pdf, result, mode, toUnicode);
}

// The two-column paper of that many pages (twocolumnpaper.h).
const std::string& PaperPath(int pages) {
    return CachedDocument(bench::WriteTwoColumnPaper, "runnel-pipeline-bench-paper-", pages);
}

// Mode 3's result on the paper: its title up to 50 pages (a periodical article's), the empty
// sections past them (a long English document, which is not extracted).
bool CheckPaperResult(benchmark::State& state, int pages, const std::string& resultXml) {
    const std::string result = ReadFile(resultXml);
    const bool extracted = result.find(bench::kPaperTitle) != std::string::npos;
    if (result.find("<Extract>") != std::string::npos && extracted == (pages <= 50))
        return true;
    std::fprintf(stderr, "CHECK FAILED: mode 3 on the %d-page paper: the result is not %s\n",
                 pages, pages <= 50 ? "its title" : "the empty sections");
    g_checkFailed = true;
    state.SkipWithError("the result is not what mode 3 makes of the paper");
    return false;
}

// Whether a run's result (its path) holds what the run must produce; fails the benchmark when not.
using ResultCheck = std::function<bool(benchmark::State&, const std::string&)>;

void RunAgainstLayout(benchmark::State& state, int pages, int mode, const std::string& pdf,
                      const ResultCheck& check, const std::vector<std::string>& mutool = {});

void BM_RunnelAgainstLayout(benchmark::State& state) {
    const int pages = int(state.range(0));
    const int mode = int(state.range(1));
    RunAgainstLayout(state, pages, mode, SizedDocumentPath(pages),
                     [&](benchmark::State& s, const std::string& result) {
                         return CheckResult(s, mode, pages, result);
                     });
}

// Mode 3 on the two-column paper, a periodical article whose text lines it reads whole (30
// pages), and on the same paper run on to 1000 pages, which it only classifies.
void BM_RunnelPaperAgainstLayout(benchmark::State& state) {
    const int pages = int(state.range(0));
    RunAgainstLayout(state, pages, 3, PaperPath(pages),
                     [&](benchmark::State& s, const std::string& result) {
                         return CheckPaperResult(s, pages, result);
                     });
}

// The page of text over an inline picture claiming width x height pixels, written once.
const std::string& InlinePicturePath(int width, int height) {
    static std::map<std::pair<int, int>, std::string> paths;
    auto it = paths.find({width, height});
    if (it == paths.end()) {
        const std::string path = TempPath("runnel-pipeline-bench-inline-") + "-" +
                                 std::to_string(width) + "x" + std::to_string(height) + ".pdf";
        std::ofstream(path, std::ios::binary) << testsupport::inlinePicturePdf(width, height);
        bench::RemoveAtExit(path);
        it = paths.emplace(std::make_pair(width, height), path).first;
    }
    return it->second;
}

// The side a picture of that many pixels is saved at: halved until it holds 64 megapixels.
// 0 x 0 beyond 256 megapixels, where it is refused.
std::pair<int, int> SavedSize(int width, int height) {
    constexpr unsigned long long kHeld = 64ull << 20;
    if (1ull * width * height > 4 * kHeld)
        return {0, 0};
    while (1ull * width * height > kHeld) {
        width = (width + 1) / 2;
        height = (height + 1) / 2;
    }
    return {width, height};
}

// MuPDF writing a blank gray picture of that size as the RGB PNG mode 2 saves: the processor
// seconds of the best of three.
double PngSaveFloorSeconds(int width, int height) {
    if (width == 0)
        return 0;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    double best = 0;
    for (int i = 0; i < 3; ++i) {
        timespec start{}, end{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
        fz_pixmap* gray = fz_new_pixmap(ctx, fz_device_gray(ctx), width, height, nullptr, 0);
        fz_clear_pixmap(ctx, gray);
        fz_pixmap* rgb = fz_convert_pixmap(ctx, gray, fz_device_rgb(ctx), nullptr, nullptr,
                                           fz_default_color_params, 0);
        fz_buffer* png = fz_new_buffer_from_pixmap_as_png(ctx, rgb, fz_default_color_params);
        benchmark::DoNotOptimize(png);
        fz_drop_buffer(ctx, png);
        fz_drop_pixmap(ctx, rgb);
        fz_drop_pixmap(ctx, gray);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
        const double seconds = double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec);
        best = i == 0 ? seconds : std::min(best, seconds);
    }
    fz_drop_context(ctx);
    return best;
}

// Mode 2's result on the inline picture: the picture listed at its claimed width, saved at
// SavedSize or refused.
bool CheckInlinePictureResult(benchmark::State& state, int width, int height,
                              const std::string& resultXml) {
    const std::string result = ReadFile(resultXml);
    const bool saved = SavedSize(width, height).first != 0;
    const std::string file = resultXml.substr(0, resultXml.size() - 4) + "/1_0";
    std::error_code ignored;
    if (result.find("width=\"" + std::to_string(width) + "\"") != std::string::npos &&
        result.find(saved ? "saveReturn=\"1\"" : "saveReturn=\"0\"") != std::string::npos &&
        std::filesystem::exists(file, ignored) == saved)
        return true;
    std::fprintf(stderr, "CHECK FAILED: mode 2 on the %d x %d inline picture: not %s\n", width,
                 height, saved ? "listed and saved" : "listed and refused");
    g_checkFailed = true;
    state.SkipWithError("the result is not what mode 2 makes of the picture");
    return false;
}

void BM_InlinePictureAgainstLayout(benchmark::State& state) {
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::pair<int, int> saved = SavedSize(width, height);
    const double floor = PngSaveFloorSeconds(saved.first, saved.second);
    std::vector<std::string> mutool;
#ifdef MUTOOL_PROGRAM
    mutool = {MUTOOL_PROGRAM, "draw", "-q", "-F", "stext", "-o", "/dev/null",
              InlinePicturePath(width, height)};
#endif
    RunAgainstLayout(state, 1, 2, InlinePicturePath(width, height),
                     [&](benchmark::State& s, const std::string& result) {
                         return CheckInlinePictureResult(s, width, height, result);
                     },
                     mutool);
    const double layoutCpu = state.counters["layout_cpu_s"];
    state.counters["save_floor_cpu_s"] = floor;
    state.counters["floor_cpu_ratio"] = Ratio(state.counters["cpu_s"], layoutCpu + floor);
    if (state.counters.count("before_cpu_s") != 0)
        state.counters["before_floor_cpu_ratio"] =
            Ratio(state.counters["before_cpu_s"], layoutCpu + floor);
}

void RunAgainstLayout(benchmark::State& state, int pages, int mode, const std::string& pdf,
                      const ResultCheck& check, const std::vector<std::string>& mutool) {
    const std::string result = TempPath("runnel-pipeline-bench-peak-") + ".xml";
    const char* before = bench::EarlierRunnelProgram();
    ChildFigures layout, run, earlier, mutoolRun;
    for (auto _ : state) {
        const bool laidOut = TimedChild(ChildCommand(0, pdf, result), result, layout);
        std::remove((result + ".lines.xml").c_str());
        if (!laidOut || !TimedChild(ChildCommand(mode, pdf, result), result, run) ||
            (!mutool.empty() && !TimedChild(mutool, result, mutoolRun))) {
            state.SkipWithError("child run failed");
            break;
        }
        if (!check(state, result))
            break;
        RemoveResult(result);
        if (before != nullptr) {
            if (!TimedChild(ChildCommand(mode, pdf, result, before), result, earlier)) {
                state.SkipWithError("earlier runnel failed");
                break;
            }
            RemoveResult(result);
        }
    }
    RemoveResult(result);
    const double iterations = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["time_ratio"] = Ratio(run.seconds, layout.seconds);
    state.counters["cpu_ratio"] = Ratio(run.cpu, layout.cpu);
    state.counters["peak_ratio"] = Ratio(double(run.peak), double(layout.peak));
    state.counters["peak_MiB"] = double(run.peak) / 1024.0;
    state.counters["layout_peak_MiB"] = double(layout.peak) / 1024.0;
    state.counters["ms_per_page"] = 1000.0 * run.seconds / iterations / pages;
    state.counters["cpu_s"] = run.cpu / iterations;
    state.counters["layout_cpu_s"] = layout.cpu / iterations;
    if (!mutool.empty()) {
        state.counters["mutool_cpu_s"] = mutoolRun.cpu / iterations;
        state.counters["mutool_cpu_ratio"] = Ratio(run.cpu, mutoolRun.cpu);
        if (before != nullptr)
            state.counters["before_mutool_cpu_ratio"] = Ratio(earlier.cpu, mutoolRun.cpu);
    }
    if (before != nullptr) {
        state.counters["before_time_ratio"] = Ratio(earlier.seconds, layout.seconds);
        state.counters["before_cpu_ratio"] = Ratio(earlier.cpu, layout.cpu);
        state.counters["before_peak_ratio"] = Ratio(double(earlier.peak), double(layout.peak));
        state.counters["before_peak_MiB"] = double(earlier.peak) / 1024.0;
        state.counters["before_cpu_s"] = earlier.cpu / iterations;
    }
}

} // namespace

BENCHMARK(BM_TextLineExportFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode1CommonDatas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode2PageImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode3AuxReading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutStep)->ArgName("pages")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode3ExtractionStep)->ArgName("pages")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnelAgainstLayout)
    ->ArgNames({"pages", "mode"})
    ->ArgsProduct({{100, 400, 1000}, {1, 2, 3}})
    ->Args({20, 3}) // a thin dissertation
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_InlinePictureAgainstLayout)
    ->ArgNames({"width", "height"})
    ->Args({40, 30})
    ->Args({16000, 16000})
    ->Args({32768, 32769})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RunnelPaperAgainstLayout)
    ->ArgName("pages")
    ->Arg(30)
    ->Arg(1000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-document") == 0) {
        // The generated document alone, for a look at one run by hand.
        std::filesystem::copy_file(SizedDocumentPath(std::atoi(argv[2])), argv[3],
                                   std::filesystem::copy_options::overwrite_existing);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-paper") == 0) {
        std::filesystem::copy_file(PaperPath(std::atoi(argv[2])), argv[3],
                                   std::filesystem::copy_options::overwrite_existing);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_checkFailed ? 1 : 0;
}
