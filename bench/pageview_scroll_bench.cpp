// The page view over the engine against the engine alone, on the same generated 200-page
// document at 100 % and the screen's render dpi (offscreen).
//
// What is compared with what, like with like:
//   FirstPageAheadPaired and Scroll50AheadPaired: the view against an engine loop that does the
//                       view's work: the same pages rendered ahead (the page wanted on screen and
//                       the pages after it as prefetches, all in the 32-bit words the view asks
//                       for), through the same engine queue (entry 363) on the same render
//                       threads, each step waiting for the page it shows. Opened, the view
//                       renders the page below the viewport, which its layout counts visible,
//                       and the neighbour past it, nothing further until it moves. Scrolling,
//                       the view
//                       renders renderAheadPages() past its last visible page, which its layout
//                       takes to be the page below the viewport: the loop asks as far past the
//                       page on screen (the counter ahead), one page more than renderAheadPages().
//                       Its pictures stay alive from their arrival until they are one page behind
//                       the one shown, as the view's cache keeps them: freed at once, each render
//                       would reuse the buffer just freed, still in the processor's caches.
//                       The view's first page (open to page 1 painted) or its 50-page scroll
//                       (page 1 to 51, each painted once) and the loop's take turns,
//                       one run each per round. They report the medians of each side's wall
//                       time (view_ms, engine_ms) and processor time of the whole process, every
//                       thread counted (view_cpu_ms, engine_cpu_ms), and the medians of the
//                       rounds' ratios (ratio, cpu_ratio): the view's own cost. view_main_ms is
//                       the view's main thread alone (its paints and events; the renders run on
//                       the engine's threads on both sides). At a device pixel ratio of 1 about
//                       half of it is the copy of each page's picture into the window's backing
//                       store (some 3 MB a step), a floor the engine loop does not pay.
// Other figures, for the parts of that cost:
//   PageViewFirstPage:  open the document, build a PageRender, until page 1 is painted from an
//                       exact picture;
//   PageViewScroll50:   from page 1 to page 51, one page at a time, each until painted exactly
//                       (with the page cache's largest extent, in pictures and MiB);
//   EngineFirstPage and EngineDirect50: the same pages through synchronous engine renders (360)
//                       on one thread, nothing rendered ahead;
//   EngineKept50:       EngineDirect50 keeping as many pictures alive as the view's cache does;
//   EngineQueued50:     the engine's own asynchronous renders (363) of the same 50 pages in the
//                       32-bit words the view asks for ahead of the screen, received on the
//                       engine's thread, all asked for at once;
//   EngineQueuedFirstPage: open and page 1 the same way, in the 32-bit words the view asks for
//                       the page on screen;
//   ShortStepsPaired:   the view's wheel-sized steps (the scroll bar's single step, 20 down and 20
//                       up over pages 1 and 2, their pictures cached), each painted as the view
//                       paints it: the pixels moved and the uncovered strip painted; against the
//                       same steps with the whole viewport painted at each (view_ms is the first,
//                       engine_ms the second, and no engine is involved);
//   FirstPagePaired, Scroll50Paired and Scroll50KeptPaired: the view against the synchronous
//                       one-thread renders, paired as above: the view renders ahead on several
//                       threads, so these compare unlike work and show only what rendering
//                       ahead costs or saves.
// It runs offscreen at a device pixel ratio of 1 unless QT_QPA_PLATFORM says otherwise: the reader
// on a 100 dpi screen (a ratio of 1.04) is measured on an X server of that resolution
// (Xvfb -dpi 100) with QT_QPA_PLATFORM=xcb, QT_AUTO_SCREEN_SCALE_FACTOR=1 and
// QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough, the scaling the reader sets for itself.
// Run with --benchmark_repetitions=5 for medians. The process sets its allocator as the reader
// does. Before timing, a check stops the program unless the view's pictures have the engine's
// size and the page is painted from them.
#include "foundation/widgets/frame/screenhelpers.h"
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "pageview/shared/pageviewhost.h"
#include "pageview/tests/enginerouter.h"

#include <allocatortuning.h>
#include <docora.h>
#include <pdffixture.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/resource.h>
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
    return screenRenderDpi(QGuiApplication::primaryScreen());
}

// A page view on its own document, shown, with the engine events routed to it.
struct View : QObject {
    BenchHost host;
    QWidget window;
    EngineRouter router;
    std::unique_ptr<PageRender> view;
    int shown = 0;             // the page showPage() waits for
    bool paintedExact = false; // the viewport was painted with that page's picture in the cache

    View()
    {
        host.current = &window;
        const auto handles = openDocument();
        view = std::make_unique<PageRender>(&host, nullptr, 0, &window, documentPath(),
                                            handles.first, handles.second, QString());
        router.add(view.get(), handles.first);
        view->viewport()->installEventFilter(this);
        view->resize(900, 1000);
        view->show();
    }
    ~View() override
    {
        router.remove(view.get());
        view->viewport()->removeEventFilter(this);
        view->close();
        view.reset();
        joinDocumentCloseThreads();
        QCoreApplication::processEvents();
    }

    bool cached(int page) const
    {
        return view->zoomPercent() != 0
            && view->pageCache().contains(view->document(), page, 0, view->zoomPercent());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && shown != 0 && cached(shown))
            paintedExact = true;
        return QObject::eventFilter(watched, event);
    }

    // Runs the event loop until page is cached at the view's zoom and painted. A picture
    // reaches the cache through an event (the engine's result, or the consumer's report), so
    // waiting for events misses none and adds no polling delay to the measure. The view repaints
    // a page whose picture arrives by itself, often within the same run of the event loop: only
    // when that paint has not come yet is the viewport painted here, so no frame is painted twice:
    // the paint the view has asked for (the part it judged changed), or else the whole viewport.
    void showPage(int page)
    {
        shown = page;
        paintedExact = false;
        while (!cached(page))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!paintedExact)
            QCoreApplication::sendPostedEvents(view.get(), QEvent::UpdateRequest);
        if (!paintedExact)
            view->viewport()->repaint();
        shown = 0;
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
    // The picture stands on its frame's first device pixel. Inside the border, which lies on the
    // page's outer pixels.
    const QPointF frame = QPointF(v.view->getPagePosition(1, true)) * v.view->devicePixelRatioF();
    const QPoint at(qRound(frame.x()), qRound(frame.y()));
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
// buffers would cost, as the view's does.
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
            docora_363(handles.first, page | 0x20000 | kDocoraRender32, 0, &zoom, renderDpi(), 1,
                       0);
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
    std::vector<double> viewCpu, engineCpu; // processor time of the whole process, ms
    std::vector<double> viewMain; // the view's side: processor time of the main thread, ms

    static double since(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
    // Processor time so far, user and system, of every thread of the process, or with
    // RUSAGE_THREAD of the calling thread alone (ms).
    static double cpuNow(int who = RUSAGE_SELF)
    {
        rusage usage{};
        getrusage(who, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    // Wall and processor time of one side's run from its start.
    struct Clock {
        std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
        double cpu = cpuNow();
        double mainCpu = cpuNow(RUSAGE_THREAD);
    };
    void addView(const Clock& c)
    {
        view.push_back(since(c.wall));
        viewCpu.push_back(cpuNow() - c.cpu);
        viewMain.push_back(cpuNow(RUSAGE_THREAD) - c.mainCpu);
    }
    void addEngine(const Clock& c)
    {
        engine.push_back(since(c.wall));
        engineCpu.push_back(cpuNow() - c.cpu);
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
    static std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b)
    {
        std::vector<double> out;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (b[i] > 0)
                out.push_back(a[i] / b[i]);
        return out;
    }
    void report(benchmark::State& state) const
    {
        state.counters["view_ms"] = median(view);
        state.counters["engine_ms"] = median(engine);
        state.counters["ratio"] = median(ratios(view, engine));
        state.counters["view_cpu_ms"] = median(viewCpu);
        state.counters["engine_cpu_ms"] = median(engineCpu);
        state.counters["cpu_ratio"] = median(ratios(viewCpu, engineCpu));
        state.counters["view_main_ms"] = median(viewMain);
    }
};

// One timed run of the view from open to page 1 painted, for a pairing.
void viewFirstPage(Paired& paired)
{
    const Paired::Clock start;
    auto v = std::make_unique<View>();
    v->showPage(1);
    paired.addView(start);
    // torn down untimed, as in PageViewFirstPage
}

void FirstPagePaired(benchmark::State& state)
{
    Paired paired;
    const auto viewRun = [&] { viewFirstPage(paired); };
    const auto engineRun = [&] {
        const Paired::Clock start;
        const auto handles = openWithFirstPage();
        paired.addEngine(start);
        closeDocument(handles);
    };
    paired.run(state, viewRun, engineRun);
    paired.report(state);
}

// The view's 50-page scroll from page 1 painted, timed.
void viewScroll(Paired& paired)
{
    auto v = std::make_unique<View>();
    v->showPage(1);
    const Paired::Clock start;
    for (int page = 2; page <= kScrolled + 1; ++page)
        v->goTo(page);
    paired.addView(start);
}

// The view's scroll against the engine's, which keeps keep pictures alive.
void scrollPaired(benchmark::State& state, size_t keep)
{
    Paired paired;
    const auto viewRun = [&] { viewScroll(paired); };
    // A document of its own each round, its first page rendered untimed, as the view's.
    const auto engineRun = [&] {
        const auto handles = openWithFirstPage();
        {
            DirectScroll scroll(handles.first, keep);
            const Paired::Clock start;
            scroll.run();
            paired.addEngine(start);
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

// The pictures of the engine's queue by page, for the loop that waits for one page while others
// render ahead. A page rendered ahead is kept until it has been shown, and a shown page while
// it is on screen or next to it, as the view's cache keeps them: rendering ahead is worth
// nothing to a program that frees what it rendered before showing it, and a buffer that stays
// alive cannot be reused warm from the processor's caches by the next render.
struct Arrivals {
    std::mutex mutex;
    std::condition_variable arrived;
    std::map<std::pair<void*, int>, unsigned char*> pages; // document, page: its picture
} g_arrivals;

// Frees the pictures of doc's pages before first, of all its pages without first, of every
// document's without doc. A document's address may come back for the next one, so each run
// starts with none kept.
void freeArrivals(void* doc = nullptr, int first = INT_MAX)
{
    std::lock_guard<std::mutex> lock(g_arrivals.mutex);
    for (auto it = g_arrivals.pages.begin(); it != g_arrivals.pages.end();) {
        if ((!doc || it->first.first == doc) && it->first.second < first) {
            docora_365(0, it->second);
            it = g_arrivals.pages.erase(it);
        } else {
            ++it;
        }
    }
}

int receivePage(int code, void* record)
{
    if (code == 15) {
        const auto* picture = static_cast<DocoraPictureRec*>(record);
        std::lock_guard<std::mutex> lock(g_arrivals.mutex);
        unsigned char*& kept = g_arrivals.pages[{picture->doc, picture->page}];
        if (kept)
            docora_365(0, kept);
        kept = picture->data;
        g_arrivals.arrived.notify_all();
    }
    return 0;
}

// The view's requests without the view: show() asks for the page on screen, if it was not
// asked for before, then for the pages ahead of it not yet asked for as prefetches, all in the
// view's 32-bit words (farthest first, as the view asks: the engine renders the
// newest prefetch first), and waits for the page's picture. The engine renders them on its
// render threads, the same ones the view's requests go to. The pictures of pages more than one
// behind the one shown are freed, as the view's cache lets them go; the rest when it ends.
class AheadEngine {
public:
    AheadEngine(void* doc, int ahead) : m_doc(doc), m_ahead(ahead) {}
    ~AheadEngine() { freeArrivals(m_doc); }

    // ahead: the pages asked for past page, m_ahead when negative.
    void show(int page, int ahead = -1)
    {
        if (m_asked.insert(page).second)
            ask(page | kDocoraRender32);
        for (int p = std::min(page + (ahead < 0 ? m_ahead : ahead), kPages); p > page; --p)
            if (m_asked.insert(p).second)
                ask(p | 0x20000 | kDocoraRender32);
        {
            std::unique_lock<std::mutex> lock(g_arrivals.mutex);
            g_arrivals.arrived.wait(lock,
                                    [&] { return g_arrivals.pages.count({m_doc, page}) != 0; });
        }
        freeArrivals(m_doc, page - 1);
    }

private:
    void ask(int pageAndFlag)
    {
        int zoom = 100;
        docora_363(m_doc, pageAndFlag, 0, &zoom, renderDpi(), 1, 0);
    }

    void* m_doc;
    int m_ahead;
    std::set<int> m_asked;
};

// The pages past page 1 the view renders when it opens, read off a view: the page below the
// viewport, which its layout counts among the visible ones, and the neighbour past it, before
// the view has moved.
int viewRenderAhead()
{
    static const int ahead = [] {
        View v;
        v.showPage(1);
        return v.view->lastVisiblePage() - 1 + v.view->renderAheadPages();
    }();
    return ahead;
}

// The pages past the one on screen that the view renders ahead while it scrolls down, read off a
// view on page 2. The view renders renderAheadPages() past its last visible page, and its layout
// counts the page below the viewport among the visible ones: here one more than
// renderAheadPages() past the page on screen.
int viewScrollAhead()
{
    static const int ahead = [] {
        View v;
        v.showPage(1);
        v.goTo(2);
        return v.view->lastVisiblePage() - 2 + v.view->renderAheadPages();
    }();
    return ahead;
}

void FirstPageAheadPaired(benchmark::State& state)
{
    Paired paired;
    const int ahead = viewRenderAhead();
    const auto viewRun = [&] { viewFirstPage(paired); };
    const auto engineRun = [&] {
        freeArrivals();
        docora_342(&receivePage);
        const Paired::Clock start;
        const auto handles = openDocument();
        AheadEngine(handles.first, ahead).show(1);
        paired.addEngine(start);
        closeDocument(handles);
        docora_342(nullptr);
    };
    paired.run(state, viewRun, engineRun);
    paired.report(state);
    state.counters["ahead"] = ahead;
}

void Scroll50AheadPaired(benchmark::State& state)
{
    Paired paired;
    const int ahead = viewScrollAhead();
    const int openAhead = viewRenderAhead();
    const auto viewRun = [&] { viewScroll(paired); };
    // A document of its own each round, page 1 shown untimed, as the view's: with the pages the
    // view renders when it opens, the pages ahead of the travel coming with the steps.
    const auto engineRun = [&] {
        freeArrivals();
        docora_342(&receivePage);
        const auto handles = openDocument();
        {
            AheadEngine engine(handles.first, ahead);
            engine.show(1, openAhead);
            const Paired::Clock start;
            for (int page = 2; page <= kScrolled + 1; ++page)
                engine.show(page);
            paired.addEngine(start);
        }
        closeDocument(handles);
        docora_342(nullptr);
    };
    paired.run(state, viewRun, engineRun);
    paired.report(state);
    state.counters["ahead"] = ahead;
}

// 20 single steps down and back up, each painted: as the view paints them after a scroll, or the
// whole viewport when whole is set.
void shortSteps(View& v, bool whole)
{
    QScrollBar* bar = v.view->verticalScrollBar();
    for (const auto action :
         {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub}) {
        for (int step = 0; step < 20; ++step) {
            bar->triggerAction(action);
            if (whole)
                v.view->viewport()->update();
            QCoreApplication::sendPostedEvents(v.view.get(), QEvent::UpdateRequest);
        }
    }
}

void ShortStepsPaired(benchmark::State& state)
{
    View v;
    v.showPage(1);
    v.goTo(2);
    v.goTo(1);
    Paired paired;
    const auto moved = [&] {
        const Paired::Clock start;
        shortSteps(v, false);
        paired.addView(start);
    };
    const auto whole = [&] {
        const Paired::Clock start;
        shortSteps(v, true);
        paired.addEngine(start);
    };
    paired.run(state, moved, whole);
    paired.report(state);
}

BENCHMARK(FirstPageAheadPaired)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Scroll50AheadPaired)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShortStepsPaired)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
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
    processtuning::shareThreadArenas();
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
