// A page that nests `q` a million times around its text, passed over by the engine layer (a
// render with 360, the text with 17, the raw page with 334) against MuPDF drawing the same page
// at 72 dpi, as `mutool draw` does, in the same run. Each pass of the engine should stay within a
// few times the floor; before the nesting was bounded each took about as long as the floor and
// as much memory (600 MB), and the engine passes over a page several times.
#include "docora.h"
#include "mupdfdraw.h"
#include "pdfedit.h"

#include <benchmark/benchmark.h>
#include <mupdf/fitz.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLevels = 1000000;

const std::string& deepPage()
{
    static const std::string path = [] {
        std::string body;
        for (int i = 0; i < kLevels; ++i)
            body += "q ";
        body += "BT /F1 12 Tf 72 700 Td (Deep text) Tj ET\n";
        for (int i = 0; i < kLevels; ++i)
            body += "Q ";
        const std::string pdf = testsupport::pdfOfObjects({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
            " /Resources << /Font << /F1 5 0 R >> >> >>",
            testsupport::streamObject(body),
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        });
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp ? tmp : "/tmp") + "/docora-nesting-" + std::to_string(getpid()) + ".pdf";
        std::ofstream(p, std::ios::binary) << pdf;
        static const std::string keep = p;
        std::atexit([] { std::remove(keep.c_str()); });
        return p;
    }();
    return path;
}

void BM_MuPdfDraw(benchmark::State& state)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, deepPage().c_str());
    for (auto _ : state) {
        bench::drawWithMuPdf(ctx, doc, 0, 1.0f);
    }
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
}
BENCHMARK(BM_MuPdfDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void* openEngine()
{
    docora_204();
    void* doc = docora_4(deepPage().c_str());
    if (!doc)
        std::abort();
    return doc;
}

void BM_EngineRender(benchmark::State& state)
{
    void* doc = openEngine();
    for (auto _ : state) {
        int w = 0, h = 0, stride = 0;
        unsigned char* pixels = docora_360(doc, 1, 100, 72, 0, &w, &h, &stride);
        benchmark::DoNotOptimize(pixels);
        docora_365(0, pixels);
    }
    docora_7(doc);
}
BENCHMARK(BM_EngineRender)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineText(benchmark::State& state)
{
    void* doc = openEngine();
    std::u16string text(256, u'\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(docora_17(doc, 1, text.data(), int(text.size())));
    docora_7(doc);
}
BENCHMARK(BM_EngineText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineRawPage(benchmark::State& state)
{
    void* doc = openEngine();
    for (auto _ : state)
        docora_335(docora_334(doc, 1));
    docora_7(doc);
}
BENCHMARK(BM_EngineRawPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
