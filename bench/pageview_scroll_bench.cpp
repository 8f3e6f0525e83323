// The page view over the engine against the engine alone, on the same generated 200-page
// document at 100 % and the screen's render dpi (offscreen).
//   PageViewFirstPage:  open the document, build a PageRender, until page 1 is painted from an
//                       exact picture;
//   PageViewScroll50:   from page 1 to page 51, one page at a time, each until painted exactly
//                       (with the page cache's largest extent, in pictures and MiB);
//   EngineFirstPage and EngineDirect50: the same through synchronous engine renders (360);
//   EngineKept50:       EngineDirect50 keeping as many pictures alive as the view's cache does;
//   EngineQueued50:     the engine's own asynchronous renders (363) of the same 50 pages in the
//                       24-bit pixels the view asks for ahead of the screen, received on the
//                       engine's thread: the floor the view's scroll can reach;
//   EngineQueuedFirstPage: open and page 1 the same way, in the 32-bit words the view asks for
//                       the page on screen: the view's first page without the view;
//   FirstPagePaired and Scroll50Paired: the view's first page (or 50-page scroll) and the
//                       engine's synchronous open and render (or 50 renders) taking turns, one run
//                       each per round, so that both meet the same load on a shared machine. They
//                       report the medians of each side (view_ms, engine_ms) and of the rounds'
//                       ratios (ratio).
//   Scroll50KeptPaired: Scroll50Paired against EngineKept50's renders: the view against an
//                       engine that keeps its pictures where it rendered them.
// Run with --benchmark_repetitions=5 for medians; the view's overhead is the ratio of its median
// to the engine's, or the paired benchmarks' ratio, which a machine whose load changes from one
// benchmark to the next sways far less. The process sets its allocator as the reader does.
// Before timing, a check stops the program unless the view's pictures have the engine's size and
// the page is painted from them.
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "pageview/shared/pageviewhost.h"
#include "pageview/tests/enginerouter.h"

#include <allocatortuning.h>
#include <docora.h>
#include <pdffixture.h>

#include <QApplication>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 200;
constexpr int kScrolled = 50;

class BenchHost : public PageViewHost {
public:
    std::atomic<QWidget*> current{nullptr};
    QWidget* currentDocumentWindow() const override { return current; }
};

const QString& documentPath()
{
    static const QString path = [] {
        testsupport::PdfFixture f;
        for (int p = 0; p < kPages; ++p) {
            f.addPage(595, 842);
            f.text(72, 60, 16, "Page " + std::to_string(p + 1) + " of the scrolling benchmark");
            for (int line = 0; line < 42; ++line)
                f.text(72, 90 + 16 * line, 10,
                       "Line " + std::to_string(line) + " pack my box with five dozen liquor jugs, 42");
            for (int k = 0; k < 6; ++k)
                f.rect(420, 110 + 110 * k, 90, 50, k % 2 == 0);
            f.line(72, 780, 523, 780, 0.5);
        }
        const char* tmp = std::getenv("TMPDIR");
        const std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/pageview-bench-"
            + std::to_string(getpid()) + ".pdf";
        f.save(p);
        static const std::string keep = p;
        std::atexit([] { std::remove(keep.c_str()); });
        return QString::fromStdString(p);
    }();
    return path;
}

std::pair<void*, void*> openDocument()
{
    void* ctx = docora_6();
    DocoraOpenBlock block{};
    block.size = sizeof block;
    block.flags = 0x40101;
    block.context = ctx;
    const QString& path = documentPath();
    const std::u16string p(reinterpret_cast<const char16_t*>(path.utf16()), size_t(path.size()));
    void* doc = docora_274(p.c_str(), &block);
    if (!doc)
        std::abort();
    return {doc, ctx};
}

void closeDocument(const std::pair<void*, void*>& handles)
{
    docora_7(handles.first);
    docora_8(handles.second);
}

int renderDpi()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return int(s->devicePixelRatio() * s->logicalDotsPerInch());
}

// A page view on its own document, shown, with the engine events routed to it.
struct View {
    BenchHost host;
    QWidget window;
    EngineRouter router;
    std::unique_ptr<PageRender> view;

    View()
    {
        host.current = &window;
        const auto handles = openDocument();
        view = std::make_unique<PageRender>(&host, nullptr, 0, &window, documentPath(),
                                            handles.first, handles.second, QString());
        router.add(view.get(), handles.first);
        view->resize(900, 1000);
        view->show();
    }
    ~View()
    {
        router.remove(view.get());
        view->close();
        view.reset();
        joinDocumentCloseThreads();
        QCoreApplication::processEvents();
    }

    // Runs the event loop until page is cached at the view's zoom, then paints it. A picture
    // reaches the cache through an event (the engine's result, or the consumer's report), so
    // waiting for events misses none and adds no polling delay to the measure.
    void showPage(int page)
    {
        while (view->zoomPercent() == 0
               || !view->pageCache().contains(view->document(), page, 0, view->zoomPercent()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        view->viewport()->repaint();
    }

    // Goes to page, as the scrolling benchmarks step through the document, and shows it.
    void goTo(int page)
    {
        view->gotoPage(page, -1, -1, 0, false);
        showPage(page);
    }
};

// The view paints page at the engine's size from its own picture, or the program stops: the
// benchmarks would compare different work.
void checkSameWork()
{
    View v;
    v.showPage(1);
    v.goTo(2);
    const QImage shot = v.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    PageCacheEntry* entry = v.view->requestPage(2, v.view->zoomPercent());
    int w = 0, h = 0, stride = 0;
    docora_365(0, docora_360(v.view->document(), 2, 100, renderDpi(), 200, &w, &h, &stride));
    bool same = entry && entry->zoom == 100 && entry->image.size() == QSize(w, h);
    const QImage picture = entry ? entry->image.convertToFormat(QImage::Format_RGB32) : QImage();
    const QPoint at = v.view->getPagePosition(1, true);
    // Inside the border, which lies on the page's outer pixels.
    for (int y = 3; same && y < 300; y += 7) {
        for (int x = 3; same && x < picture.width() - 3; x += 5) {
            const QPoint p = at + QPoint(x, y);
            same = !shot.rect().contains(p) || shot.pixel(p) == picture.pixel(x, y);
        }
    }
    PageCache::release(entry);
    if (!same) {
        std::fprintf(stderr, "pageview_scroll_bench: the view does not paint the engine's page\n");
        std::exit(1);
    }
}

void PageViewFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        auto v = std::make_unique<View>();
        v->showPage(1);
        state.PauseTiming();
        v.reset();
        state.ResumeTiming();
    }
}

void PageViewScroll50(benchmark::State& state)
{
    int mostPictures = 0;
    qint64 mostBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto v = std::make_unique<View>();
        v->showPage(1);
        state.ResumeTiming();
        for (int page = 2; page <= kScrolled + 1; ++page) {
            v->goTo(page);
            mostPictures = std::max(mostPictures, v->view->pageCache().size());
            mostBytes = std::max(mostBytes, v->view->pageCache().bytes());
        }
        state.PauseTiming();
        v.reset();
        state.ResumeTiming();
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(kScrolled, benchmark::Counter::kIsIterationInvariantRate);
    // The page cache's largest extent while scrolling: its bound in pictures and memory.
    state.counters["cache_pictures"] = mostPictures;
    state.counters["cache_MiB"] = double(mostBytes) / (1024 * 1024);
}

unsigned char* renderDirect(void* doc, int page)
{
    int w = 0, h = 0, stride = 0;
    unsigned char* data = docora_360(doc, page, 100, renderDpi(), 200, &w, &h, &stride);
    if (!data)
        std::abort();
    return data;
}

// The engine alone as a view starts: the document opened and its first page rendered.
std::pair<void*, void*> openWithFirstPage()
{
    const auto handles = openDocument();
    docora_365(0, renderDirect(handles.first, 1));
    return handles;
}

void EngineFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        const auto handles = openWithFirstPage();
        state.PauseTiming();
        closeDocument(handles);
        state.ResumeTiming();
    }
}

// The pictures the view's cache holds while it scrolls besides the one just rendered: the
// visible pages, one behind and three ahead (with the new one, its peak of 7).
constexpr size_t kCachedPictures = 2 + 1 + PageRender::kRenderAheadPages;

// Pages 2 to 51 through synchronous renders, the newest keep pictures staying alive as in a
// cache of pictures (none: each is freed at once).
class DirectScroll {
public:
    DirectScroll(void* doc, size_t keep) : m_doc(doc), m_keep(keep) {}
    ~DirectScroll()
    {
        for (unsigned char* picture : m_kept)
            docora_365(0, picture);
    }
    void run()
    {
        for (int page = 2; page <= kScrolled + 1; ++page) {
            m_kept.push_back(renderDirect(m_doc, page));
            if (m_kept.size() > m_keep) {
                docora_365(0, m_kept.front());
                m_kept.pop_front();
            }
        }
    }

private:
    void* m_doc;
    size_t m_keep;
    std::deque<unsigned char*> m_kept;
};

void engineScroll(benchmark::State& state, size_t keep)
{
    const auto handles = openWithFirstPage();
    {
        DirectScroll scroll(handles.first, keep);
        for (auto _ : state)
            scroll.run();
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(kScrolled, benchmark::Counter::kIsIterationInvariantRate);
    closeDocument(handles);
}

void EngineDirect50(benchmark::State& state)
{
    engineScroll(state, 0);
}

// Every render fills a buffer that left the processor's caches since its last use, where
// EngineDirect50 reuses the one it has just freed: what a cache that keeps the engine's own
// buffers would cost. The view copies its pictures ahead out of the engine's buffer instead.
void EngineKept50(benchmark::State& state)
{
    engineScroll(state, kCachedPictures);
}

// Pictures received on the engine's thread; the benchmark sleeps until the last one it expects,
// as a polling wait would take a processor from the engine's thread on a busy machine.
struct Received {
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    int expected = 0;
} g_received;

int receivePicture(int code, void* record)
{
    if (code == 15) {
        docora_365(0, static_cast<DocoraPictureRec*>(record)->data);
        std::lock_guard<std::mutex> lock(g_received.mutex);
        if (++g_received.count == g_received.expected)
            g_received.arrived.notify_one();
    }
    return 0;
}

// Called before the requests.
void expectPictures(int count)
{
    std::lock_guard<std::mutex> lock(g_received.mutex);
    g_received.count = 0;
    g_received.expected = count;
}

void waitForPictures()
{
    std::unique_lock<std::mutex> lock(g_received.mutex);
    g_received.arrived.wait(lock, [] { return g_received.count >= g_received.expected; });
}

void EngineQueuedFirstPage(benchmark::State& state)
{
    docora_342(&receivePicture);
    for (auto _ : state) {
        const auto handles = openDocument();
        expectPictures(1);
        int zoom = 100;
        docora_363(handles.first, 1 | kDocoraRender32, 0, &zoom, renderDpi(), 1, 0);
        waitForPictures();
        state.PauseTiming();
        closeDocument(handles);
        state.ResumeTiming();
    }
    docora_342(nullptr);
}

void EngineQueued50(benchmark::State& state)
{
    const auto handles = openWithFirstPage();
    docora_342(&receivePicture);
    for (auto _ : state) {
        expectPictures(kScrolled);
        // Farthest first: the engine renders the newest request first.
        for (int page = kScrolled + 1; page >= 2; --page) {
            int zoom = 100;
            docora_363(handles.first, page | 0x20000, 0, &zoom, renderDpi(), 1, 0);
        }
        waitForPictures();
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(kScrolled, benchmark::Counter::kIsIterationInvariantRate);
    docora_342(nullptr);
    closeDocument(handles);
}

// The view and the engine alone, one run each per round; the medians of both sides and of the
// rounds' ratios become counters.
struct Paired {
    std::vector<double> view, engine;

    static double since(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    // One run of each side per round. The side that goes first takes turns: what a run leaves
    // behind (a torn-down view, a closed document) then weighs on both sides alike.
    template <class ViewRun, class EngineRun>
    void run(benchmark::State& state, ViewRun&& viewRun, EngineRun&& engineRun)
    {
        bool viewFirst = true;
        for (auto _ : state) {
            if (viewFirst) {
                viewRun();
                engineRun();
            } else {
                engineRun();
                viewRun();
            }
            viewFirst = !viewFirst;
        }
    }
    // The ratio is the median of the rounds' own ratios: each compares two runs made moments
    // apart.
    void report(benchmark::State& state) const
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < view.size() && i < engine.size(); ++i)
            if (engine[i] > 0)
                ratios.push_back(view[i] / engine[i]);
        state.counters["view_ms"] = median(view);
        state.counters["engine_ms"] = median(engine);
        state.counters["ratio"] = median(ratios);
    }
};

void FirstPagePaired(benchmark::State& state)
{
    Paired paired;
    const auto viewRun = [&] {
        const auto start = std::chrono::steady_clock::now();
        auto v = std::make_unique<View>();
        v->showPage(1);
        paired.view.push_back(Paired::since(start));
        // torn down untimed, as in PageViewFirstPage
    };
    const auto engineRun = [&] {
        const auto start = std::chrono::steady_clock::now();
        const auto handles = openWithFirstPage();
        paired.engine.push_back(Paired::since(start));
        closeDocument(handles);
    };
    paired.run(state, viewRun, engineRun);
    paired.report(state);
}

// The view's scroll against the engine's, which keeps keep pictures alive.
void scrollPaired(benchmark::State& state, size_t keep)
{
    Paired paired;
    const auto viewRun = [&] {
        auto v = std::make_unique<View>();
        v->showPage(1);
        const auto start = std::chrono::steady_clock::now();
        for (int page = 2; page <= kScrolled + 1; ++page)
            v->goTo(page);
        paired.view.push_back(Paired::since(start));
    };
    // A document of its own each round, its first page rendered untimed, as the view's.
    const auto engineRun = [&] {
        const auto handles = openWithFirstPage();
        {
            DirectScroll scroll(handles.first, keep);
            const auto start = std::chrono::steady_clock::now();
            scroll.run();
            paired.engine.push_back(Paired::since(start));
        }
        closeDocument(handles);
    };
    paired.run(state, viewRun, engineRun);
    paired.report(state);
}

void Scroll50Paired(benchmark::State& state)
{
    scrollPaired(state, 0);
}

void Scroll50KeptPaired(benchmark::State& state)
{
    scrollPaired(state, kCachedPictures);
}

BENCHMARK(PageViewFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineQueuedFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PageViewScroll50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineDirect50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineKept50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineQueued50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstPagePaired)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Scroll50Paired)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Scroll50KeptPaired)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    processtuning::keepPageMemoryBetweenPages(); // as the reader's main does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    documentPath(); // generated before any timing
    checkSameWork();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
