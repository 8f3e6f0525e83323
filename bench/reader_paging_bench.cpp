// The whole reader turning pages, against MuPDF's own tool drawing the same pages, both as whole
// processes in processor time.
//   PagingPaired: per round, taking turns at going first:
//     the reader, started in a fresh home on a display of the benchmark's own (maximised, light
//     theme) with a generated 200-page two-column document, once its first page is painted and
//     the process tree has gone quiet (its start's later steps and the document's analysis
//     done), is given 50 Ctrl+Right keys (real X key events, kKeyGapMs apart, so each page is
//     shown before the next key) until its view is on page 51 and it is quiet again: the
//     processor time of the reader and of every process it started over the turns;
//     `mutool draw` of pages 2 to 51 at the reader's scale (its zoom at the screen's dpi), not
//     written out, then written to one PNG file each: the processor time of each whole process.
//   Counters, medians over the rounds: reader_cpu_ms, mutool_cpu_ms and cpu_ratio (the rounds'
//   own ratios), mutool_png_cpu_ms and png_cpu_ratio (against the run that writes PNG files);
//   zoom, dpi (the scale both drew at). The reader's turns split by its threads: main_cpu_ms
//   (the GUI thread), x_cpu_ms (Qt's X event reader), others_cpu_ms (the render workers and
//   every other thread still running at the end), workers_cpu_ms (the engine's render workers
//   alone, the threads named docora-render) and workers_ratio (the rounds' own ratios against
//   mutool), and reader_faults, the minor page faults of the reader's process over the turns.
//   keys_cpu_ms and keys_ratio: before its turns, on page 1, the reader is given 50 Ctrl+Left
//   keys the same way, which turn nothing (the view stays on page 1 and draws no page): what
//   a step that changes nothing costs. pageup_cpu_ms: 50 Page Up keys there too (the same Qt
//   and X path, a scroll that has nowhere to go), the two sets of keys going first in turn from
//   round to round; keys_over_pageup (the rounds' own ratios) sets the step that changes
//   nothing against them, and turn_over_pageup the 50 turns.
//   minimal_cpu_ms: after mutool, in the same round, the minimal viewer (bench_minimal_reader:
//   the engine's synchronous render on the window's thread, a bare Qt window painting the
//   picture over grey; no ribbon, cache or render workers) at the reader's zoom, once quiet, is
//   given the same 50 Ctrl+Right keys: its process over the turns; minimal_ratio against
//   mutool, reader_over_minimal the reader against it (the rounds' own ratios), and
//   minimal_window_cpu_ms its window thread and X reader together (its drawing included): the
//   floor of a Qt reader's turn on this display, which no reader with a window goes below.
// Figures at low load (7 rounds, 8 processors): cpu_ratio 2.71 (reader 370 ms, mutool 133 ms);
//   keys_ratio 1.13: the keys alone cost more than mutool's whole drawing, and the render workers
//   (others_cpu_ms 140, 1.05) draw the pages at mutool's cost; the GUI thread 160 ms, X 50 ms.
// BENCH_DOCUMENT names a document to turn instead of the generated one (a real paper or thesis):
//   the reader opens it at its own zoom for it and turns 50 pages, or to its last page when it
//   has fewer; mutool draws the same pages at that zoom.
// Figures on real documents (zoom 100 at 100 dpi, the machine's load between 8 and 22, one run of
//   7 rounds each): 80 two-column pages of twelve papers joined (acmart, revtex, asme, aiaa,
//   mnras, jacow, ieee, jpsj, elsarticle) workers_ratio 0.92-1.34 from run to run, cpu_ratio
//   1.13-1.59; a 135-page thesis workers_ratio 0.79-0.92, cpu_ratio 1.28-1.42. The workers' own
//   instructions are mutool's (docora_open_bench PageTurns under callgrind: 1.009 and 1.044).
// With a request made while a picture is handed over kept on the worker that drew it, the build
//   before and after in turn, one run of 7 rounds each: two-column workers_ratio 1.22 before and
//   1.26 after (load 5-13), 1.20 and 1.21 (load 1-9), cpu_ratio 1.48, 1.54, 1.46, 1.47; thesis
//   workers_ratio 1.21 and 1.13, cpu_ratio 1.90 and 1.84 (load 4-8). The build before gave 1.05
//   and 0.96 at load 15-28 (cpu_ratio 1.28 and 1.46): the lower the load, the faster mutool's
//   one continuous run against the workers' one page a turn. Per worker thread over 50 turns of
//   the two-column document (perf stat, software counters: this machine has no hardware ones):
//   52 pages drawn with 95 page faults each (mutool draw 134 a page), 2-5 % of the time in the
//   kernel as for mutool, 0-1 migrations; before, a second worker drew 17-22 % of the pages in
//   three runs of four, now none. Unchanged: the workers' time is 1.1-1.4 of mutool's at low
//   load, its instructions the same.
// The pages ahead asked for two at a time (a worker woken once draws them back to back), one run
//   of 7 rounds each at load 0-3, the build before first: two-column workers_ratio 1.21 before,
//   1.13, 1.05 and 1.08 after (cpu_ratio 1.62; 1.55, 1.51, 1.47). A page drawn after a pause is
//   dearer whatever draws it: MuPDF alone on a thread drawing the two-column pages 3 to 54 with
//   150 ms pauses took 480-560 ms, back to back 450-475 ms, in pairs with pauses 450-480 ms.
//   The same work also takes a third longer on some processors of this machine than on others
//   from one run to the next (mutool's time between runs: 187-275 ms on the thesis), so a ratio
//   holds only as the median of its rounds.
// The minimal viewer beside them, one run of 7 rounds on the thesis at load 0-1: cpu_ratio 2.04
//   (reader 430 ms: window thread 150, X 40, workers 220, workers_ratio 1.01; mutool 207 ms);
//   the minimal viewer 350 ms, minimal_ratio 1.74, reader_over_minimal 1.23. A bare Qt window
//   showing prepared pictures on the same keys (measured by hand) takes 160-175 ms in its window
//   thread and X reader, the reader's 190 ms: on the thesis's cheap pages that floor alone is
//   0.8-0.85 of mutool's drawing. Again a day later (load 0-1): cpu_ratio 2.30 (reader 480 ms:
//   window thread 170, X 50, workers 240, workers_ratio 1.18; mutool 198 ms), the minimal viewer
//   380 ms, minimal_ratio 1.82, reader_over_minimal 1.18; keys_over_pageup 2 (100 ms and 50 ms:
//   a Ctrl+Left is four X key events, the Control key's press and release around the arrow's,
//   where a Page Up is two).
// Needs Xvfb, openbox, xdotool and xdpyinfo on the PATH, and mutool; the reader is the built one,
// or READER_PROGRAM when set.
// `reader_paging_bench --write-document file.pdf` writes the document for a run by hand.
#include "benchtemp.h"
#include "childpeak.h"
#include "maximisingdisplay.h"
#include "median.h"
#include "processmemory.h"
#include "programrun.h"
#include "twocolumndocument.h"
#include "windowprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 200;
constexpr int kTurns = 50;
constexpr int kKeyGapMs = 150;
constexpr int kDeadlineMs = 120000;
constexpr double kQuietMs = 20;
// Seconds in a row that count as quiet: the document's analysis is queued two seconds after its
// window opens, and one quiet second could come before it (then it ran in the turns).
constexpr int kQuietSeconds = 3;
const QString kFirstPage = QStringLiteral("palimo: first page painted");

const QString& documentPath() {
    static const QString path = qEnvironmentVariableIsEmpty("BENCH_DOCUMENT")
        ? QString::fromStdString(bench::WriteTwoColumnDocument(kPages, "reader-paging-"))
        : qEnvironmentVariable("BENCH_DOCUMENT");
    return path;
}

// The turns a run makes: kTurns, or to the last page of a shorter document (0 when mutool cannot
// count its pages).
int turns() {
    static const int count = [] {
        if (qEnvironmentVariableIsEmpty("BENCH_DOCUMENT"))
            return kTurns;
        QProcess show;
        show.start(QStringLiteral(MUTOOL_PROGRAM),
                   {QStringLiteral("show"), documentPath(), QStringLiteral("trailer/Root/Pages/Count")});
        show.waitForFinished(kDeadlineMs);
        const int pages = QString::fromLatin1(show.readAllStandardOutput()).trimmed().toInt();
        return std::min(kTurns, pages - 1);
    }();
    return count;
}

// The processor time in milliseconds of pid and every process below it, with the children they
// have already waited for.
double treeCpuMs(qint64 pid) {
    long long ticks = 0;
    for (qint64 p : bench::processTree(pid)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(p));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // After the command's closing bracket: state is field 3, utime 14 ... cstime 17.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        for (int field = 14; field <= 17; ++field)
            ticks += fields.value(field - 3).toLongLong();
    }
    return 1000.0 * double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// Processor time of the reader's own threads, in ticks, and its minor page faults.
struct ThreadSplit {
    long long main = 0, x = 0, others = 0, workers = 0, faults = 0;
};

ThreadSplit threadSplit(qint64 pid) {
    ThreadSplit split;
    const QString folder = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(folder + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        const QByteArray name = line.mid(open + 1, close - open - 1);
        // After the command's closing bracket: minflt is field 10, utime 14 and stime 15.
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        const long long ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
        if (task.toLongLong() == pid)
            split.main += ticks;
        else if (name == "QXcbEventQueue")
            split.x += ticks;
        else
            split.others += ticks;
        if (name == "docora-render")
            split.workers += ticks;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        split.faults = line.mid(line.lastIndexOf(')') + 2).split(' ').value(7).toLongLong();
    }
    return split;
}

// What pid's threads took since before, in milliseconds, and the page faults since.
ThreadSplit splitSince(qint64 pid, const ThreadSplit& before) {
    const ThreadSplit after = threadSplit(pid);
    const long long msPerTick = 1000 / sysconf(_SC_CLK_TCK);
    ThreadSplit since;
    since.main = (after.main - before.main) * msPerTick;
    since.x = (after.x - before.x) * msPerTick;
    since.others = (after.others - before.others) * msPerTick;
    since.workers = (after.workers - before.workers) * msPerTick;
    since.faults = after.faults - before.faults;
    return since;
}

// Waits until the tree of pid used at most kQuietMs of processor time in each of kQuietSeconds
// seconds in a row (what an idle window's timers take); false at the deadline.
bool waitQuiet(qint64 pid) {
    QElapsedTimer clock;
    clock.start();
    double last = treeCpuMs(pid);
    int quiet = 0;
    while (clock.elapsed() < kDeadlineMs) {
        QThread::msleep(1000);
        const double now = treeCpuMs(pid);
        quiet = now - last <= kQuietMs ? quiet + 1 : 0;
        if (quiet >= kQuietSeconds)
            return true;
        last = now;
    }
    return false;
}

// The view's page and zoom as the window probe reports them; page 0 while it does not answer.
struct ViewState {
    int page = 0;
    int zoom = 0;
    bool focused = false;
};

ViewState readView(const QString& probe) {
    const QJsonObject view =
        windowprobe::read(probe).value(QStringLiteral("view")).toObject();
    return {view.value(QStringLiteral("page")).toInt(), view.value(QStringLiteral("zoom")).toInt(),
            view.value(QStringLiteral("focused")).toBool()};
}

// Polls the probe until the view is on page (and has the keys); false at the deadline.
bool waitForPage(const QString& probe, int page, ViewState& out) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kDeadlineMs) {
        out = readView(probe);
        if (out.page == page && out.focused)
            return true;
        QThread::msleep(250);
    }
    return false;
}

// The display's resolution in dots per inch, as the reader's screen reports it; 0 when unknown.
int displayDpi(const QString& display) {
    QProcess info;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    info.setProcessEnvironment(env);
    info.start(QStringLiteral("xdpyinfo"), QStringList());
    info.waitForFinished(10000);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("resolution:\\s+(\\d+)x"))
            .match(QString::fromLatin1(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Sends key turns() times to the display, kKeyGapMs apart; false when xdotool fails.
bool pressKeys(const QString& display, const QString& key) {
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(kKeyGapMs)};
    for (int k = 0; k < turns(); ++k)
        keys << key;
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), keys);
    return xdotool.waitForFinished(kDeadlineMs) && xdotool.exitCode() == 0;
}

// Gives the window turns() Ctrl+Right keys: cpuMs, pid's tree over them, and split, its threads,
// once arrived() holds and the tree is quiet again; false when the keys fail or it never does.
bool measuredTurns(qint64 pid, const QString& display, const std::function<bool()>& arrived,
                   double& cpuMs, ThreadSplit& split) {
    const double before = treeCpuMs(pid);
    const ThreadSplit splitBefore = threadSplit(pid);
    if (!pressKeys(display, QStringLiteral("ctrl+Right")) || !arrived() || !waitQuiet(pid))
        return false;
    cpuMs = treeCpuMs(pid) - before;
    split = splitSince(pid, splitBefore);
    return true;
}

// Ends a run with SIGTERM; false, with error saying which program did not end, otherwise.
bool endRun(ProgramRun& run, const QString& program, QString& error) {
    if (run.signalAndWait(SIGTERM, 30000))
        return true;
    error = QStringLiteral("%1 did not end on SIGTERM").arg(program);
    return false;
}

// One reader run: the processor time of its 50 turns, and before them of 50 Ctrl+Left and of
// 50 Page Up keys that turn nothing (the Page Up keys first when pageUpFirst); zoom receives
// its zoom.
bool readerTurns(const QString& display, bool pageUpFirst, double& cpuMs, double& keysCpuMs,
                 double& pageUpCpuMs, ThreadSplit& split, int& zoom, QString& error) {
    QTemporaryDir root;
    ProgramRun::storeTheme(root.path(), false);
    const QString probe = root.filePath(QStringLiteral("probe"));
    ProgramRun run(root.path(), {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                 QStringLiteral("DISPLAY=") + display,
                                 QStringLiteral("PALIMO_UI_PROBE=") + probe});
    const QString reader = qEnvironmentVariable("READER_PROGRAM", QStringLiteral(PALIMO_PROGRAM));
    ViewState view;
    if (!run.start(reader, {documentPath()}) || !run.waitForOutput(kFirstPage, kDeadlineMs) ||
        !waitForPage(probe, 1, view)) {
        error = QStringLiteral("the reader showed no first page with the keys");
        return false;
    }
    const qint64 pid = run.process().processId();
    if (!waitQuiet(pid)) {
        error = QStringLiteral("the reader did not go quiet after its start");
        return false;
    }
    zoom = view.zoom;
    const auto keysOnPageOne = [&](const QString& key, double& keyCpuMs) {
        const double beforeKeys = treeCpuMs(pid);
        if (!pressKeys(display, key) || !waitForPage(probe, 1, view) || !waitQuiet(pid)) {
            error = QStringLiteral("the reader did not stay on page 1 (on %1)").arg(view.page);
            return false;
        }
        keyCpuMs = treeCpuMs(pid) - beforeKeys;
        return true;
    };
    const auto ctrlLeft = [&] { return keysOnPageOne(QStringLiteral("ctrl+Left"), keysCpuMs); };
    const auto pageUp = [&] { return keysOnPageOne(QStringLiteral("Prior"), pageUpCpuMs); };
    if (!(pageUpFirst ? pageUp() && ctrlLeft() : ctrlLeft() && pageUp()))
        return false;
    if (!measuredTurns(
            pid, display, [&] { return waitForPage(probe, 1 + turns(), view); }, cpuMs, split)) {
        error = QStringLiteral("the reader did not turn to page %1 (on %2)")
                    .arg(1 + turns())
                    .arg(view.page);
        return false;
    }
    return endRun(run, QStringLiteral("the reader"), error);
}

// The minimal viewer (the engine's synchronous render and a bare Qt window, one thread drawing
// and showing) turning the same pages at the reader's zoom: the floor of a Qt reader's turn on
// this display. cpuMs: its process over the turns; split: its window thread and X reader.
bool minimalTurns(const QString& display, int zoom, double& cpuMs, ThreadSplit& split,
                  QString& error) {
    QTemporaryDir root;
    ProgramRun run(root.path(), {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                 QStringLiteral("DISPLAY=") + display,
                                 QStringLiteral("MINIMAL_ZOOM=") + QString::number(zoom)});
    const qint64 pid = run.start(QStringLiteral(MINIMAL_READER_PROGRAM), {documentPath()}) &&
            run.waitForOutput(QStringLiteral("minimal: first page painted"), kDeadlineMs)
        ? run.process().processId()
        : 0;
    if (pid == 0 || !waitQuiet(pid)) {
        error = QStringLiteral("the minimal viewer showed no first page");
        return false;
    }
    const QString last = QStringLiteral("minimal: page %1 painted").arg(1 + turns());
    if (!measuredTurns(
            pid, display, [&] { return run.waitForOutput(last, kDeadlineMs); }, cpuMs, split)) {
        error = QStringLiteral("the minimal viewer did not turn to page %1").arg(1 + turns());
        return false;
    }
    return endRun(run, QStringLiteral("the minimal viewer"), error);
}

// mutool drawing the pages the reader turned to, at its scale: into no file (cpuMs), and into
// one PNG file a page (pngCpuMs), as a user runs it to look at the pages.
bool mutoolPages(int zoom, int dpi, double& cpuMs, double& pngCpuMs, QString& error) {
    const std::string resolution = std::to_string(zoom * dpi / 100);
    const std::string pages = "2-" + std::to_string(1 + turns());
    QTemporaryDir scratch;
    const std::string folder = scratch.path().toStdString();
    bench::ChildFigures drawn, written;
    if (!bench::TimedChild({MUTOOL_PROGRAM, "draw", "-q", "-r", resolution,
                            documentPath().toStdString(), pages},
                           folder + "/drawn", drawn) ||
        !bench::TimedChild({MUTOOL_PROGRAM, "draw", "-q", "-r", resolution, "-o",
                            folder + "/page%d.png", documentPath().toStdString(), pages},
                           folder + "/written", written)) {
        error = QStringLiteral("mutool draw failed");
        return false;
    }
    cpuMs = drawn.cpu * 1000.0;
    pngCpuMs = written.cpu * 1000.0;
    return true;
}

void PagingPaired(benchmark::State& state) {
    bench::MaximisingDisplay display;
    const int dpi = display.display().isEmpty() ? 0 : displayDpi(display.display());
    if (dpi <= 0) {
        state.SkipWithError("no X server (Xvfb, openbox and xdpyinfo are needed)");
        return;
    }
    std::vector<double> readerCpu, mutoolCpu, ratio, mutoolPngCpu, pngRatio;
    std::vector<double> mainCpu, xCpu, othersCpu, workersCpu, workersRatio, faults, keysCpu,
        keysRatio;
    std::vector<double> pageUpCpu, keysOverPageUp, turnOverPageUp;
    std::vector<double> minimalCpu, minimalRatio, overMinimal, minimalWindowCpu;
    int zoom = 100;
    bool readerFirst = true;
    bool pageUpFirst = false;
    for (auto _ : state) {
        double reader = 0, keys = 0, pageUp = 0, mutool = 0, mutoolPng = 0, minimal = 0;
        ThreadSplit split, minimalSplit;
        QString error;
        pageUpFirst = !pageUpFirst;
        const auto runReader = [&] {
            return readerTurns(display.display(), pageUpFirst, reader, keys, pageUp, split, zoom,
                               error);
        };
        // The anchors together: mutool's drawing, then the minimal viewer's turns.
        const auto runMutool = [&] {
            return mutoolPages(zoom, dpi, mutool, mutoolPng, error) &&
                   minimalTurns(display.display(), zoom, minimal, minimalSplit, error);
        };
        // The reader's zoom is known after its first run: the first round runs it first.
        if (readerCpu.empty())
            readerFirst = true;
        if (!bench::RunBothInTurn(readerFirst, runReader, runMutool)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        readerCpu.push_back(reader);
        mainCpu.push_back(double(split.main));
        xCpu.push_back(double(split.x));
        othersCpu.push_back(double(split.others));
        workersCpu.push_back(double(split.workers));
        faults.push_back(double(split.faults));
        keysCpu.push_back(keys);
        mutoolCpu.push_back(mutool);
        ratio.push_back(reader / mutool);
        workersRatio.push_back(double(split.workers) / mutool);
        mutoolPngCpu.push_back(mutoolPng);
        pngRatio.push_back(reader / mutoolPng);
        keysRatio.push_back(keys / mutool);
        pageUpCpu.push_back(pageUp);
        keysOverPageUp.push_back(pageUp > 0 ? keys / pageUp : 0);
        turnOverPageUp.push_back(pageUp > 0 ? reader / pageUp : 0);
        minimalCpu.push_back(minimal);
        minimalRatio.push_back(minimal / mutool);
        overMinimal.push_back(minimal > 0 ? reader / minimal : 0);
        minimalWindowCpu.push_back(double(minimalSplit.main + minimalSplit.x));
    }
    state.counters["reader_cpu_ms"] = bench::Median(readerCpu);
    state.counters["mutool_cpu_ms"] = bench::Median(mutoolCpu);
    state.counters["cpu_ratio"] = bench::Median(ratio);
    state.counters["mutool_png_cpu_ms"] = bench::Median(mutoolPngCpu);
    state.counters["png_cpu_ratio"] = bench::Median(pngRatio);
    state.counters["main_cpu_ms"] = bench::Median(mainCpu);
    state.counters["x_cpu_ms"] = bench::Median(xCpu);
    state.counters["others_cpu_ms"] = bench::Median(othersCpu);
    state.counters["workers_cpu_ms"] = bench::Median(workersCpu);
    state.counters["workers_ratio"] = bench::Median(workersRatio);
    state.counters["reader_faults"] = bench::Median(faults);
    state.counters["keys_cpu_ms"] = bench::Median(keysCpu);
    state.counters["keys_ratio"] = bench::Median(keysRatio);
    state.counters["pageup_cpu_ms"] = bench::Median(pageUpCpu);
    state.counters["keys_over_pageup"] = bench::Median(keysOverPageUp);
    state.counters["turn_over_pageup"] = bench::Median(turnOverPageUp);
    state.counters["minimal_cpu_ms"] = bench::Median(minimalCpu);
    state.counters["minimal_ratio"] = bench::Median(minimalRatio);
    state.counters["minimal_window_cpu_ms"] = bench::Median(minimalWindowCpu);
    state.counters["reader_over_minimal"] = bench::Median(overMinimal);
    state.counters["turns"] = turns();
    state.counters["zoom"] = zoom;
    state.counters["dpi"] = dpi;
}

BENCHMARK(PagingPaired)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int written = bench::WriteDocumentIfAsked(
        argc, argv, 0, [](char**) { return documentPath().toStdString(); });
    if (written >= 0)
        return written;
    benchmark::Initialize(&argc, argv);
    documentPath(); // written before any measure
    if (turns() < 1) {
        std::fprintf(stderr, "%s: no pages to turn to\n", qPrintable(documentPath()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
