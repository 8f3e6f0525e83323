// The page view over the engine against the engine alone, on the same generated 200-page
// document at 100 % and the screen's render dpi (offscreen).
//   PageViewFirstPage:  open the document, build a PageRender, until page 1 is painted from an
//                       exact picture;
//   PageViewScroll50:   from page 1 to page 51, one page at a time, each until painted exactly;
//   EngineFirstPage and EngineDirect50: the same through synchronous engine renders (360).
// Run with --benchmark_repetitions=5 for medians; the view's overhead is the ratio of its median
// to the engine's.
#include "pageview/render/documentrelease.h"
#include "pageview/view/pagerender.h"
#include "pageview/shared/pageviewhost.h"
#include "pageview/tests/enginerouter.h"

#include <docora.h>
#include <pdffixture.h>

#include <QApplication>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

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
};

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
    for (auto _ : state) {
        state.PauseTiming();
        auto v = std::make_unique<View>();
        v->showPage(1);
        state.ResumeTiming();
        for (int page = 2; page <= kScrolled + 1; ++page) {
            v->view->gotoPage(page, -1, -1, 0, false);
            v->showPage(page);
        }
        state.PauseTiming();
        v.reset();
        state.ResumeTiming();
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(kScrolled, benchmark::Counter::kIsIterationInvariantRate);
}

unsigned char* renderDirect(void* doc, int page)
{
    int w = 0, h = 0, stride = 0;
    unsigned char* data = docora_360(doc, page, 100, renderDpi(), 200, &w, &h, &stride);
    if (!data)
        std::abort();
    return data;
}

void EngineFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        const auto handles = openDocument();
        docora_365(0, renderDirect(handles.first, 1));
        state.PauseTiming();
        docora_7(handles.first);
        docora_8(handles.second);
        state.ResumeTiming();
    }
}

void EngineDirect50(benchmark::State& state)
{
    const auto handles = openDocument();
    docora_365(0, renderDirect(handles.first, 1));
    for (auto _ : state) {
        for (int page = 2; page <= kScrolled + 1; ++page)
            docora_365(0, renderDirect(handles.first, page));
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(kScrolled, benchmark::Counter::kIsIterationInvariantRate);
    docora_7(handles.first);
    docora_8(handles.second);
}

BENCHMARK(PageViewFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PageViewScroll50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineDirect50)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    documentPath(); // generated before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
