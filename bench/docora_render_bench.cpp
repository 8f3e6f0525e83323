// Rendering through the engine layer (363 with event 15, and 360) against plain MuPDF on the
// same generated 100-page text-and-vector document, at 100 % and 200 % (96 dpi). One iteration
// renders all 100 pages. Run with --benchmark_repetitions=5 for medians; the layer's overhead is
// the ratio of its median to the floor's. Times are wall clock; the CPU column is the whole
// process (render workers included), which a busy machine disturbs less.
//
// BM_ThesisPage/page:P: one page of a generated Chinese dissertation (chinesedissertation.h; page
// 5 carries text only, page 8 a figure too) at 144 dpi as the reader asks for it (363, 32-bit
// words), against MuPDF drawing the same page into an RGB pixmap, alternated in every iteration.
// thesis_over_floor is the engine's processor time over the floor's, both after one render that
// loads the page's font; sync_over_floor the same for 360 (RGB888 on the calling thread).
//
// BM_PicturePage/words:W/again:A: a cover page with four pictures, rendered first in its
// document or again, against the same floor (see there). Processor time on a busy machine is
// blurred: for instruction counts run one case under callgrind and set the inclusive cost of
// docora::renderPage per call against that of the floor's render (BM_PicturePage's renderFloor,
// lambda #3, called through its std::function once per iteration). Not against MuPDF's own
// functions: the bench's copy of MuPDF and the engine's have the same names, and callgrind's
// listing mixes their costs up (fz_run_page's may be either side's or both). renderPage's
// calls include the engine's untimed render before the loop, a first one that decodes the
// pictures: for again:1 leave it out (the again:0 figure per call is that of a first render).
#include "chinesedissertation.h"
#include "docora.h"
#include "mupdfdraw.h"
#include "pdffixture.h"

#include <benchmark/benchmark.h>
#include <mupdf/fitz.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 100;
constexpr int kDpi = 96;

const std::string& documentPath()
{
    static const std::string path = [] {
        testsupport::PdfFixture f;
        for (int p = 0; p < kPages; ++p) {
            f.addPage(595, 842);
            f.text(72, 60, 16, "Section " + std::to_string(p + 1) + " of the benchmark document");
            for (int line = 0; line < 40; ++line)
                f.text(72, 90 + 17 * line, 10,
                       "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog 0123456789");
            if (p % 2 == 0)
                f.text(72, 790, 10, "中文段落与英文 mixed text 第" + std::to_string(p + 1) + "页");
            for (int k = 0; k < 8; ++k) {
                f.line(72, 85 + 90 * k, 523, 85 + 90 * k, 0.5);
                f.rect(400, 100 + 90 * k, 100, 40, k % 2 == 0);
            }
        }
        return bench::SaveTempPdf(f, "docora-bench-");
    }();
    return path;
}

void* openEngineDocument()
{
    void* doc = docora_4(documentPath().c_str());
    if (!doc)
        std::abort();
    return doc;
}

using bench::drawWithMuPdf;

// The floor: MuPDF loading and drawing each page into an RGB pixmap.
void BM_MuPdfFloor(benchmark::State& state)
{
    float scale = float(state.range(0)) / 100.0f * kDpi / 72.0f;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, documentPath().c_str());
    for (auto _ : state) {
        for (int p = 0; p < kPages; ++p) {
            drawWithMuPdf(ctx, doc, p, scale);
        }
    }
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
}

void BM_Docora360(benchmark::State& state)
{
    void* doc = openEngineDocument();
    for (auto _ : state) {
        for (int p = 1; p <= kPages; ++p) {
            int w, h, stride;
            unsigned char* data = docora_360(doc, p, float(state.range(0)), kDpi, 200, &w, &h, &stride);
            benchmark::DoNotOptimize(data[0]);
            docora_365(0, data);
        }
    }
    docora_7(doc);
}

std::mutex g_mutex;
std::condition_variable g_done;
int g_pictures = 0;

int onPicture(int code, void* record)
{
    if (code != 15)
        return 0;
    DocoraPictureRec rec;
    std::memcpy(&rec, record, sizeof rec);
    docora_365(0, rec.data);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (++g_pictures == kPages) // wake the waiting benchmark once, not per page
        g_done.notify_one();
    return 0;
}

// Asynchronous requests for every page, then a wait for the last picture; range(1) workers.
void BM_Docora363(benchmark::State& state)
{
    docora_204();
    docora_81("MaxPredrawThread", state.range(1));
    docora_342(onPicture);
    void* doc = openEngineDocument();
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_pictures = 0;
        }
        for (int p = 1; p <= kPages; ++p) {
            int zoom = int(state.range(0));
            docora_363(doc, p | 0x30000, 0, &zoom, kDpi, 1, 0);
        }
        std::unique_lock<std::mutex> lock(g_mutex);
        g_done.wait(lock, [] { return g_pictures == kPages; });
    }
    docora_7(doc);
    docora_125();
    docora_342(nullptr);
}

// Paired runs: each page is rendered by MuPDF, by 360 and through 363 (waiting for its picture)
// back to back, so load changes on a shared machine hit all three alike. Counters give the
// layer's time over the floor's.
void BM_PairedOverhead(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    float scale = float(state.range(0)) / 100.0f * kDpi / 72.0f;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* floorDoc = fz_open_document(ctx, documentPath().c_str());
    docora_204();
    docora_81("MaxPredrawThread", 5);
    docora_342(onPicture);
    void* doc = openEngineDocument();
    Clock::duration spent[3]{}; // floor, 360, 363
    auto renderFloor = [&](int p) { drawWithMuPdf(ctx, floorDoc, p - 1, scale); };
    auto renderSync = [&](int p) {
        int w, h, stride;
        docora_365(0, docora_360(doc, p, float(state.range(0)), kDpi, 200, &w, &h, &stride));
    };
    auto renderAsync = [&](int p) {
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_pictures = kPages - 1; // the next picture completes the batch
        }
        int zoom = int(state.range(0));
        docora_363(doc, p | 0x30000, 0, &zoom, kDpi, 1, 0);
        std::unique_lock<std::mutex> lock(g_mutex);
        g_done.wait(lock, [] { return g_pictures == kPages; });
    };
    const std::function<void(int)> renderers[3] = {renderFloor, renderSync, renderAsync};
    for (auto _ : state) {
        for (int p = 1; p <= kPages; ++p) {
            for (int k = 0; k < 3; ++k) { // rotate who goes first: warm caches favour the later ones
                int which = (p + k) % 3;
                auto t0 = Clock::now();
                renderers[which](p);
                spent[which] += Clock::now() - t0;
            }
        }
    }
    Clock::duration floor = spent[0], sync = spent[1], async = spent[2];
    state.counters["sync_over_floor"] = double(sync.count()) / double(floor.count());
    state.counters["async_over_floor"] = double(async.count()) / double(floor.count());
    docora_7(doc);
    docora_125();
    docora_342(nullptr);
    fz_drop_document(ctx, floorDoc);
    fz_drop_context(ctx);
}

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The processor time of each renderer, summed over the iterations, which run them one after
// the other in the order given, after prepare (untimed).
std::vector<double> alternated(benchmark::State& state,
                               const std::vector<std::function<void()>>& renderers,
                               const std::function<void()>& prepare = {})
{
    std::vector<double> spent(renderers.size(), 0.0);
    for (auto _ : state) {
        if (prepare)
            prepare();
        for (size_t k = 0; k < renderers.size(); ++k) {
            const double start = processSeconds();
            renderers[k]();
            spent[k] += processSeconds() - start;
        }
    }
    return spent;
}

void BM_ThesisPage(benchmark::State& state)
{
    static const std::string thesis = bench::WriteChineseDissertation(30, "docora-bench-thesis-");
    const int page = int(state.range(0));
    constexpr int kThesisDpi = 144;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* floorDoc = fz_open_document(ctx, thesis.c_str());
    docora_204();
    docora_342(onPicture);
    void* doc = docora_4(thesis.c_str());
    if (!doc)
        std::abort();
    auto renderFloor = [&] { drawWithMuPdf(ctx, floorDoc, page - 1, kThesisDpi / 72.0f); };
    auto renderEngine = [&] {
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_pictures = kPages - 1; // the next picture completes the batch
        }
        int zoom = 100;
        docora_363(doc, page | 0x30000 | kDocoraRender32, 0, &zoom, kThesisDpi, 1, 0);
        std::unique_lock<std::mutex> lock(g_mutex);
        g_done.wait(lock, [] { return g_pictures == kPages; });
    };
    auto renderSync = [&] {
        int w, h, stride;
        docora_365(0, docora_360(doc, page, 100.0f, kThesisDpi, 200, &w, &h, &stride));
    };
    renderFloor();
    renderEngine();
    renderSync();
    const std::vector<double> spent = alternated(state, {renderFloor, renderEngine, renderSync});
    state.counters["thesis_over_floor"] = spent[1] / spent[0];
    state.counters["sync_over_floor"] = spent[2] / spent[0];
    docora_7(doc);
    docora_125();
    docora_342(nullptr);
    fz_drop_document(ctx, floorDoc);
    fz_drop_context(ctx);
}

// A cover page with four pictures (two deflated, two JPEG, 800 x 600 pixels each) under a title.
const std::string& picturePagePath()
{
    static const std::string path = [] {
        testsupport::PdfFixture f;
        f.addPage(595, 842);
        f.text(150, 80, 22, "Annual Report of the Survey");
        for (int k = 0; k < 4; ++k)
            f.image(60 + 250 * (k % 2), 140 + 300 * (k / 2), 225, 170, 800, 600, k >= 2);
        f.text(200, 780, 12, "Prepared for the members of the board");
        return bench::SaveTempPdf(f, "docora-bench-pictures-");
    }();
    return path;
}

// BM_PicturePage/words:W/again:A: the picture page at 144 dpi through the engine (W 0: 360, RGB
// on the calling thread; W 1: 363 in 32-bit words on a render worker) against MuPDF drawing it
// into an RGB pixmap, alternated in every iteration. again:0 renders each page first in its
// document (both sides open the document anew for every render, so the pictures are decoded
// each time); again:1 renders the same page of one open document again and again, after one
// render, as scrolling back does: the engine draws it from the run it kept (its page interpreted
// and its pictures decoded and scaled once), MuPDF runs the page each time with its pictures in
// its store, scaling them again.
// pictures_over_floor is the engine's processor time over the floor's.
void BM_PicturePage(benchmark::State& state)
{
    const bool words = state.range(0) != 0;
    const bool again = state.range(1) != 0;
    constexpr int kPictureDpi = 144;
    const std::string& path = picturePagePath();
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    docora_204();
    docora_342(onPicture);
    fz_document* floorDoc = nullptr;
    void* doc = nullptr;
    auto open = [&] {
        floorDoc = fz_open_document(ctx, path.c_str());
        doc = docora_4(path.c_str());
        if (!doc)
            std::abort();
    };
    auto close = [&] {
        fz_drop_document(ctx, floorDoc);
        docora_7(doc);
    };
    auto renderFloor = [&] { drawWithMuPdf(ctx, floorDoc, 0, kPictureDpi / 72.0f); };
    auto renderEngine = [&] {
        if (!words) {
            int w, h, stride;
            docora_365(0, docora_360(doc, 1, 100.0f, kPictureDpi, 200, &w, &h, &stride));
            return;
        }
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_pictures = kPages - 1; // the next picture completes the batch
        }
        int zoom = 100;
        docora_363(doc, 1 | 0x30000 | kDocoraRender32, 0, &zoom, kPictureDpi, 1, 0);
        std::unique_lock<std::mutex> lock(g_mutex);
        g_done.wait(lock, [] { return g_pictures == kPages; });
    };
    open();
    renderFloor(); // the fonts, and for again:1 the pictures, loaded once
    renderEngine();
    auto reopen = [&] {
        if (!again) {
            close();
            open();
        }
    };
    const std::vector<double> spent = alternated(state, {renderFloor, renderEngine}, reopen);
    state.counters["pictures_over_floor"] = spent[1] / spent[0];
    close();
    docora_125();
    docora_342(nullptr);
    fz_drop_context(ctx);
}

} // namespace

BENCHMARK(BM_PicturePage)->ArgNames({"words", "again"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThesisPage)->ArgName("page")->Arg(5)->Arg(8)->Iterations(40)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PairedOverhead)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MuPdfFloor)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Docora360)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Docora363)->Args({100, 1})->Args({200, 1})->Args({100, 5})->Args({200, 5})
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK_MAIN();
