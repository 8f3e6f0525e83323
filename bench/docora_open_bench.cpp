// The engine's open, first render and page turns on real documents, as whole processes against
// MuPDF's own.
// Each figure is one child process of this program (or of mutool), the sides of a round run in
// turn (the round's first side goes round), medians over the rounds:
//   EngineOpen/doc:N:   open through 274, the page count (9), close (7 and 8), against MuPDF's
//                       fz_open_document + fz_count_pages + drop in the same binary; each side's
//                       figure less that of a child that does nothing (open_ratio).
//   FirstRender/doc:N:  open through 274, page 1 at 144 dpi (360), close, against
//                       `mutool draw -r 144` of page 1 (render_ratio, peak_ratio: peak resident
//                       size, whole processes, nothing subtracted).
//   PageTurns/doc:N:    open through 274, then pages 2 to 51 (or to the last page) as the reader's
//                       render workers draw them on page turns (363 in 32-bit words, one page
//                       after the other, each waited for through event 15), close, against
//                       `mutool draw` of the same pages at the same scale, whole processes
//                       (turns_ratio). BENCH_SCALE sets the zoom percent at 96 dpi (default 150).
//   TextLines/doc:N:    the text-line tool on the whole document against `mutool draw -F stext`
//                       of it (textline_ratio); with TEXTLINE_BENCH_BEFORE naming the
//                       tessel_textline of another build, that one runs too (before_ratio: this
//                       build's figure over it). Every page's links go through the engine's link
//                       guard there, so documents with thousands of internal links show its cost.
//                       Measured as with BENCH_CALLGRIND=1 against the build at 3261ebd
//                       (instructions, before_ratio), the documents with the most internal links:
//                       10-ctex (8,037 links) 0.985, 45-njuthesis (3,611) 0.986, 43-bithesis
//                       (2,905) 0.990, 30-cquthesis (1,447) 0.993, 44-buctthesis (1,196) 0.988,
//                       09-lshort-chinese (1,011) 0.989; no document of the 50 over 1.000 (the
//                       highest 0.9997: 06-seuthesis, 29-uestcthesis).
//   Analysis/doc:N/mode:M: runnel in mode M (1, 2, 3) on the whole document against the text-line
//                       tool on it (mode_ratio); with RUNNEL_BENCH_BEFORE naming the runnel of
//                       another build, that one runs too (before_ratio). Measured with
//                       BENCH_CALLGRIND=1 against the build at 3261ebd (instructions,
//                       before_ratio, modes 1 / 2 / 3): 10-ctex 0.982 / 0.986 / 0.977,
//                       45-njuthesis 0.985 / 0.976 / 0.981, 43-bithesis 0.986 / 0.974 / 0.980,
//                       30-cquthesis 0.990 / 0.991 / 0.989, 44-buctthesis 0.988 / 0.993 /
//                       0.988, 09-lshort-chinese 0.986 / 0.991 / 0.983, 01-acmart 0.971 / 0.987
//                       / 0.978. In processor time (medians of 9 on a quiet machine) the same
//                       documents and modes give 0.97-1.06 (10-ctex 1.003 / 1.001 / 1.011); with
//                       the read-ahead thread and the layout thread on one allocator arena they
//                       waited on its lock and 10-ctex's mode 1 took 1.52.
// The documents are BENCH_DOCUMENTS (paths separated by ':'), by default a generated two-column
// document. Processor time (user + system) of the children; with BENCH_CALLGRIND=1 each child
// runs under callgrind instead and the figures are instructions (repeatable on a busy machine;
// peaks are then left out).
#include "median.h"
#include "runnelcommand.h"
#include "twocolumndocument.h"

#include <docora.h>

#include <benchmark/benchmark.h>
#include <mupdf/fitz.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> documents()
{
    static const std::vector<std::string> docs = [] {
        std::vector<std::string> out;
        const char* list = std::getenv("BENCH_DOCUMENTS");
        std::string s = list ? list : "";
        size_t start = 0;
        while (start < s.size()) {
            const size_t end = s.find(':', start);
            out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (out.empty())
            out.push_back(bench::WriteTwoColumnDocument(200, "open-bench-"));
        return out;
    }();
    return docs;
}

bool underCallgrind()
{
    const char* v = std::getenv("BENCH_CALLGRIND");
    return v && *v && std::strcmp(v, "0") != 0;
}

struct Figure {
    double cost = 0; // processor ms, or instructions under callgrind
    double peakKiB = 0;
};

// Runs argv to its end; false when it fails.
bool runChild(std::vector<std::string> args, Figure& out)
{
    std::string outFile;
    if (underCallgrind()) {
        outFile = "/tmp/docora-open-bench-" + std::to_string(getpid()) + ".callgrind";
        args.insert(args.begin(), {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + outFile});
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (FILE* quiet = std::freopen("/dev/null", "w", stderr))
            (void)quiet;
        if (FILE* quiet = std::freopen("/dev/null", "w", stdout))
            (void)quiet;
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (pid < 0 || wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    if (underCallgrind()) {
        std::ifstream in(outFile);
        std::string line;
        out.cost = 0;
        while (std::getline(in, line))
            if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
                out.cost = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
        std::remove(outFile.c_str());
        return out.cost > 0;
    }
    out.cost = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
               (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    out.peakKiB = double(use.ru_maxrss);
    return true;
}

std::string self()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, n > 0 ? size_t(n) : 0);
}

void* engineOpen(void* ctx, const std::string& file)
{
    std::u16string wide;
    for (char c : file) // corpus paths are ASCII
        wide.push_back(char16_t(static_cast<unsigned char>(c)));
    DocoraOpenBlock block{};
    block.size = sizeof block;
    block.flags = 0x40101;
    block.context = ctx;
    return docora_274(wide.c_str(), &block);
}

constexpr int kTurns = 50;
constexpr int kTurnDpi = 96;

int turnZoom()
{
    const char* v = std::getenv("BENCH_SCALE");
    const int zoom = v ? std::atoi(v) : 0;
    return zoom > 0 ? zoom : 150;
}

// Pictures of event 15 arrived so far; the child waits for each before asking for the next.
std::mutex g_arrivedMutex;
std::condition_variable g_arrivedChanged;
int g_arrived = 0;

int countPicture(int code, void* record)
{
    if (code != 15)
        return 0;
    docora_365(0, static_cast<DocoraPictureRec*>(record)->data);
    std::lock_guard<std::mutex> lock(g_arrivedMutex);
    ++g_arrived;
    g_arrivedChanged.notify_all();
    return 0;
}

// Pages 2 to the last turned to, as the reader asks for them; false when one never comes.
bool turnPages(void* doc)
{
    docora_342(&countPicture);
    const int last = std::min(docora_9(doc), 1 + kTurns);
    for (int page = 2; page <= last; ++page) {
        int zoom = turnZoom();
        // With the reader's flag of a page on screen.
        if (docora_363(doc, page | 0x30000 | kDocoraRender32, 0, &zoom, kTurnDpi, 1, 0) != 1)
            return false;
        std::unique_lock<std::mutex> lock(g_arrivedMutex);
        if (!g_arrivedChanged.wait_for(lock, std::chrono::minutes(2),
                                       [&] { return g_arrived == page - 1; }))
            return false;
    }
    docora_342(nullptr);
    return last >= 2;
}

// The children's work; the exit status says whether it went through.
int child(const std::string& mode, const std::string& file)
{
    if (mode == "nothing")
        return 0;
    if (mode == "mupdf-open") {
        fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_register_document_handlers(ctx);
        int pages = 0;
        fz_try(ctx)
        {
            fz_document* doc = fz_open_document(ctx, file.c_str());
            pages = fz_count_pages(ctx, doc);
            fz_drop_document(ctx, doc);
        }
        fz_catch(ctx) pages = 0;
        fz_drop_context(ctx);
        return pages > 0 ? 0 : 1;
    }
    void* ctx = docora_6();
    void* doc = engineOpen(ctx, file);
    if (!doc)
        return 1;
    bool ok = docora_9(doc) > 0;
    if (mode == "engine-render") {
        int w = 0, h = 0, stride = 0;
        unsigned char* picture = docora_360(doc, 1, 100, 144, 200, &w, &h, &stride);
        ok = ok && picture;
        docora_365(0, picture);
    }
    if (mode == "engine-turns")
        ok = ok && turnPages(doc);
    docora_7(doc);
    docora_8(ctx);
    return ok ? 0 : 1;
}

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        r.push_back(b[i] > 0 ? a[i] / b[i] : 0);
    return r;
}

using Command = std::vector<std::string>;

// Rounds of the given children in turn; figures[i] collects command i's.
bool rounds(benchmark::State& state, const std::vector<Command>& commands,
            std::vector<std::vector<Figure>>& figures)
{
    figures.assign(commands.size(), {});
    std::vector<std::function<bool()>> turns;
    std::vector<Figure> last(commands.size());
    for (size_t i = 0; i < commands.size(); ++i)
        turns.push_back([&, i] { return runChild(commands[i], last[i]); });
    size_t first = 0;
    for (auto _ : state) {
        if (!bench::RunAllInTurn(first, turns)) {
            state.SkipWithError("a child failed");
            return false;
        }
        for (size_t i = 0; i < commands.size(); ++i)
            figures[i].push_back(last[i]);
    }
    return true;
}

std::vector<double> costs(const std::vector<Figure>& f, double less = 0)
{
    std::vector<double> out;
    for (const Figure& x : f)
        out.push_back(x.cost - less);
    return out;
}

std::vector<double> peaks(const std::vector<Figure>& f)
{
    std::vector<double> out;
    for (const Figure& x : f)
        out.push_back(x.peakKiB);
    return out;
}

void EngineOpen(benchmark::State& state)
{
    const std::string file = documents()[size_t(state.range(0))];
    const std::string me = self();
    std::vector<std::vector<Figure>> f;
    if (!rounds(state, {{me, "--child", "engine-open", file}, {me, "--child", "mupdf-open", file},
                        {me, "--child", "nothing", file}},
                f))
        return;
    const std::vector<double> nothing = costs(f[2]);
    std::vector<double> engine, mupdf;
    for (size_t i = 0; i < nothing.size(); ++i) {
        engine.push_back(f[0][i].cost - nothing[i]);
        mupdf.push_back(f[1][i].cost - nothing[i]);
    }
    state.SetLabel(file);
    state.counters["engine"] = bench::Median(engine);
    state.counters["mupdf"] = bench::Median(mupdf);
    state.counters["nothing"] = bench::Median(nothing);
    state.counters["open_ratio"] = bench::Median(ratios(engine, mupdf));
}

void FirstRender(benchmark::State& state)
{
    const std::string file = documents()[size_t(state.range(0))];
    std::vector<std::vector<Figure>> f;
    if (!rounds(state, {{self(), "--child", "engine-render", file},
                        {MUTOOL_PROGRAM, "draw", "-r", "144", file, "1"}},
                f))
        return;
    state.SetLabel(file);
    state.counters["engine"] = bench::Median(costs(f[0]));
    state.counters["mutool"] = bench::Median(costs(f[1]));
    state.counters["render_ratio"] = bench::Median(ratios(costs(f[0]), costs(f[1])));
    if (!underCallgrind())
        state.counters["peak_ratio"] = bench::Median(ratios(peaks(f[0]), peaks(f[1])));
}

void PageTurns(benchmark::State& state)
{
    const std::string file = documents()[size_t(state.range(0))];
    std::vector<std::vector<Figure>> f;
    const std::string resolution = std::to_string(turnZoom() * kTurnDpi / 100);
    if (!rounds(state, {{self(), "--child", "engine-turns", file},
                        {MUTOOL_PROGRAM, "draw", "-q", "-r", resolution, file,
                         "2-" + std::to_string(1 + kTurns)}},
                f))
        return;
    state.SetLabel(file);
    state.counters["engine"] = bench::Median(costs(f[0]));
    state.counters["mutool"] = bench::Median(costs(f[1]));
    state.counters["turns_ratio"] = bench::Median(ratios(costs(f[0]), costs(f[1])));
}

#ifdef TESSEL_TEXTLINE_PROGRAM
// The figures of a measured program (f[0]) against its anchor (f[1]) under names (measured,
// anchor, ratio), and against an earlier build's (f[2]) when one ran.
void compared(benchmark::State& state, const std::string& file,
              const std::vector<std::vector<Figure>>& f, const std::array<const char*, 3>& names)
{
    state.SetLabel(file);
    state.counters[names[0]] = bench::Median(costs(f[0]));
    state.counters[names[1]] = bench::Median(costs(f[1]));
    state.counters[names[2]] = bench::Median(ratios(costs(f[0]), costs(f[1])));
    if (f.size() > 2) {
        state.counters["before"] = bench::Median(costs(f[2]));
        state.counters["before_ratio"] = bench::Median(ratios(costs(f[0]), costs(f[2])));
    }
}

void TextLines(benchmark::State& state)
{
    const std::string file = documents()[size_t(state.range(0))];
    const std::string out = "/tmp/docora-open-bench-" + std::to_string(getpid()) + ".xml";
    std::vector<Command> commands{{TESSEL_TEXTLINE_PROGRAM, file, out},
                                  {MUTOOL_PROGRAM, "draw", "-q", "-F", "stext", "-o", "/dev/null", file}};
    const char* before = std::getenv("TEXTLINE_BENCH_BEFORE");
    if (before && *before)
        commands.push_back({before, file, out});
    std::vector<std::vector<Figure>> f;
    const bool ran = rounds(state, commands, f);
    std::remove(out.c_str());
    if (!ran)
        return;
    compared(state, file, f, {"textline", "mutool", "textline_ratio"});
}
#endif

#if defined(RUNNEL_PROGRAM) && defined(TESSEL_TEXTLINE_PROGRAM)
void Analysis(benchmark::State& state)
{
    const std::string file = documents()[size_t(state.range(0))];
    const int mode = int(state.range(1));
    const std::string scratch = "/tmp/docora-open-bench-" + std::to_string(getpid());
    const std::string toUnicode = scratch + "-tu";
    mkdir(toUnicode.c_str(), 0700);
    const std::string out = scratch + ".xml";
    std::vector<Command> commands{bench::RunnelCommand(RUNNEL_PROGRAM, file, out, mode, toUnicode),
                                  {TESSEL_TEXTLINE_PROGRAM, file, out}};
    if (const char* before = bench::EarlierRunnelProgram())
        commands.push_back(bench::RunnelCommand(before, file, out, mode, toUnicode));
    std::vector<std::vector<Figure>> f;
    const bool ran = rounds(state, commands, f);
    std::remove(out.c_str());
    std::filesystem::remove_all(toUnicode);
    if (!ran)
        return;
    compared(state, file, f, {"runnel", "textline", "mode_ratio"});
}

void everyDocumentAndMode(benchmark::internal::Benchmark* b)
{
    for (size_t i = 0; i < documents().size(); ++i)
        for (int mode = 1; mode <= 3; ++mode)
            b->Args({int(i), mode});
}
#endif

void everyDocument(benchmark::internal::Benchmark* b)
{
    for (size_t i = 0; i < documents().size(); ++i)
        b->Arg(int(i));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    const int n = underCallgrind() ? 3 : 9;
    benchmark::RegisterBenchmark("EngineOpen", EngineOpen)->Apply(everyDocument)->ArgName("doc")
        ->Iterations(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("FirstRender", FirstRender)->Apply(everyDocument)->ArgName("doc")
        ->Iterations(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("PageTurns", PageTurns)->Apply(everyDocument)->ArgName("doc")
        ->Iterations(n)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef TESSEL_TEXTLINE_PROGRAM
    benchmark::RegisterBenchmark("TextLines", TextLines)->Apply(everyDocument)->ArgName("doc")
        ->Iterations(n)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
#if defined(RUNNEL_PROGRAM) && defined(TESSEL_TEXTLINE_PROGRAM)
    benchmark::RegisterBenchmark("Analysis", Analysis)->Apply(everyDocumentAndMode)
        ->ArgNames({"doc", "mode"})->Iterations(n)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
