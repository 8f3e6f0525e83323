// A page that nests `q` a million times around its text, passed over by the engine layer (a
// render with 360, the text with 17, the raw page with 334) against MuPDF drawing the same page
// at 72 dpi, as `mutool draw` does, in the same run. Each pass of the engine should stay within a
// few times the floor; before the nesting was bounded each took about as long as the floor and
// as much memory (600 MB), and the engine passes over a page several times.
#include "docora.h"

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

std::string pdfOfObjects(const std::vector<std::string>& objects)
{
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

const std::string& deepPage()
{
    static const std::string path = [] {
        std::string body;
        for (int i = 0; i < kLevels; ++i)
            body += "q ";
        body += "BT /F1 12 Tf 72 700 Td (Deep text) Tj ET\n";
        for (int i = 0; i < kLevels; ++i)
            body += "Q ";
        const std::string pdf = pdfOfObjects({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
            " /Resources << /Font << /F1 5 0 R >> >> >>",
            "<< /Length " + std::to_string(body.size()) + " >>\nstream\n" + body + "\nendstream",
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
        fz_page* page = fz_load_page(ctx, doc, 0);
        fz_irect box = fz_round_rect(fz_bound_page(ctx, page));
        fz_pixmap* pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 0);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        fz_device* dev = fz_new_draw_device(ctx, fz_identity, pix);
        fz_run_page(ctx, page, dev, fz_identity, nullptr);
        fz_close_device(ctx, dev);
        fz_drop_device(ctx, dev);
        benchmark::DoNotOptimize(pix->samples[0]);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, page);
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
