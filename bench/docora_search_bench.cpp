// Text search through the engine layer (340 with its page callbacks, then 54) against MuPDF's
// own page search (fz_search_page_number) over the same generated 300-page text document. One
// iteration searches every page for one word. Run with --benchmark_repetitions=5 and compare
// the medians: the layer should stay within 1.5 times the floor.
#include "benchtemp.h"
#include "docora.h"
#include "pdffixture.h"

#include <benchmark/benchmark.h>
#include <mupdf/fitz.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kPages = 300;
constexpr const char* kWord = "needle";

const std::string& documentPath()
{
    static const std::string path = [] {
        testsupport::PdfFixture f;
        for (int p = 0; p < kPages; ++p) {
            f.addPage(595, 842);
            for (int line = 0; line < 40; ++line) {
                std::string text = "Line " + std::to_string(line) +
                                   ": the quick brown fox jumps over the lazy dog 0123456789";
                if (line % 9 == p % 9)
                    text += " needle";
                f.text(72, 60 + 18 * line, 10, text);
            }
        }
        const std::string p = bench::TempPath("docora-search-bench-") + ".pdf";
        f.save(p);
        bench::RemoveAtExit(p);
        return p;
    }();
    return path;
}

void countHits(void* context, int, int*, DocoraHitRec**, int count)
{
    *static_cast<int*>(context) += count;
}

void BM_EngineSearch(benchmark::State& state)
{
    void* doc = docora_4(documentPath().c_str());
    if (!doc)
        std::abort();
    DocoraSearchRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.size = sizeof rec;
    for (size_t i = 0; kWord[i]; ++i)
        rec.keyword[i] = char16_t(kWord[i]);
    rec.options = 0x21;
    rec.reserved1 = 0x30000;
    rec.contextChars = 10;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        void* handle = docora_340(doc, &rec, countHits, &hits);
        docora_54(handle);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    docora_7(doc);
}
BENCHMARK(BM_EngineSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: MuPDF loads each page, extracts its text and searches it.
void BM_MuPdfSearchFloor(benchmark::State& state)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, documentPath().c_str());
    fz_quad quads[64];
    int marks[64];
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int page = 0; page < kPages; ++page)
            hits += fz_search_page_number(ctx, doc, page, kWord, marks, quads, 64);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
}
BENCHMARK(BM_MuPdfSearchFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
