// One picture drawn tens of thousands of times over a page, as whole processes: the text-line
// export (the tessel_textline program) against MuPDF's own structured-text extraction (`mutool
// draw -F stext`) of the same one-page document.
//
// BM_RepeatedPictureAgainstMutool/places:N/side:S draws one 2 x 2 pixel picture N times in
// S-point squares, 2.1 points apart across and 3.8 down (250 to a row), under a line of text:
// side 2 is too small for the layout and leaves the places to the engine, side 60 is laid out.
// Each iteration runs both programs in their own processes, taking turns at going first. It
// reports cpu_ratio (the export's processor time, user and system, over mutool's, summed over the
// iterations), time_ratio (wall time), sys_ratio (system time), fault_ratio (minor page faults)
// and peak_ratio (peak resident sizes), with both peaks. With TEXTLINE_BENCH_BEFORE naming another
// tessel_textline (an earlier build), that program runs as a third child: the same ratios
// prefixed before_.
// Figures of one run (8 cores shared with other builds), cpu / time / peak ratio:
//   50,000 places, side 60: 1.12 / 1.12 / 1.20 (12.3 against 10.2 MiB); the build before did
//   not end within minutes. Side 2: 1.03 / 1.01 / 1.20: what is left over MuPDF is the engine's
//   record of every place.
//   5,000 places, side 60: 1.06 / 1.05 / 0.90; the build before 56 / 47 / 2.9.
//
// BM_RepeatedFormAgainstMutool/places:N/scale:S does the same with a plot (a form of two rules
// and two curves, each stroked eleven times) placed N times over a page of four lines of text,
// each place S times the plot's own size (testsupport::repeatedFormPdf): at 2 small, at 60 far
// past the page, its rules ruling lines of their own. Figures of one run (8 cores shared with
// other builds, load about 45), cpu / time / peak ratio:
//   3,000 places, scale 2: 1.39 / 1.41 / 1.14 (23.7 against 20.7 MiB); scale 60: 0.92 / 0.92 /
//   1.13. 30,000 places, scale 2: 0.98 / 0.98 / 1.28 (168 against 132 MiB); scale 60: 0.88 /
//   0.88 / 1.28. The build before: 1.72 / 1.74 / 1.93, 1.34 / 1.34 / 1.92, 1.37 / 1.37 / 2.50
//   (329 MiB), 1.36 / 1.38 / 2.50. What is left over mutool's peak is the engine's record of
//   the paths that have a line, and the layout's copy of them.
// BM_RepeatedFormRunnelAgainstMutool/places:30000/scale:2 runs runnel in mode 1 in the text-line
// tool's place (RUNNEL_BENCH_BEFORE names an earlier runnel): 1.93 / 1.95 / 1.32 (173 MiB), the
// build before 2.66 / 2.68 / 2.54. It reads the page twice, once for the document's class and
// once for its text lines.
// BM_RepeatedRules...AgainstMutool/places:30000/scale:2 do both with the plot's curves given way
// to straight rules (44 a place, each a ruling line and a table rule to the layout, 1.3 million
// on the page): the page is simplified as it is loaded. Figures of one run (load about 15), cpu /
// time / peak ratio: the text-line tool 0.81 / 0.81 / 1.11 (132 against 119 MiB), runnel 1.63 /
// 1.64 / 1.15 (137 MiB); the build before 1.27 / 1.27 / 2.77 and 2.31 / 2.31 / 2.81. The plot
// at 30,000 places, scale 2, is simplified too: 0.84 / 0.84 / 0.53 (70 against 132 MiB), runnel
// 1.55 / 1.55 / 0.57.
// BM_PlacedOverTextAgainstMutool/kind:K/places:N/size:S does the same over a journal page of two
// columns of running text (testsupport::placedOverTextPdf): K 0 one 2 x 2 picture in S-point
// places, 1 the same turned a twelfth of a turn, 2 a short text (a form of one line) of S points
// placed below the columns. Figures taken by hand with /usr/bin/time (one run each, 8 cores
// shared), processor time and peak against mutool's: text 50,000 places 1.7 against 2.8 s,
// 75 against 77 MB (the build before: 17 s); 200,000 places 8.0 against 8.1 s, 277 against
// 280 MB (before: 73 s); 300,000 places 10.4 against 12.2 s, 415 against 415 MB (before: 56 s
// with the text below the columns). Turned picture 30,000 places at 60 and picture 3,000 places
// at 2: 0.1 s or less for both programs.
// The last two arguments give the page box (width:W/height:H, the content where it stands on A4
// above the lower left corner): at 1200 x 1600 or 595 x 1600 the text placed 50,000 times lies
// past 999 points down. Figures of one run (8 cores shared, load about 10), cpu / time / peak
// ratio: 0.85 / 0.86 / 0.99 and 1.05 / 1.05 / 0.99 (74 against 75 MiB), A4 0.87 / 0.86 / 0.99.
// The build before: 1.63 / 1.64 and 1.82 / 1.82, every block of the page reaching back to 999
// points so that all of them overlapped. By hand (medians of three, /usr/bin/time), 1200 x 1600:
// 1.9 s against mutool's 1.9 s (before: 3.4 s).
// BM_PlacedTextRunnelAgainstMutool/places:N/width:W/height:H runs runnel in mode 1 on the text
// placed N times in the same page boxes: cpu ratio 1.88 on A4, 2.61 at 1200 x 1600 and 2.22 at
// 595 x 1600, peak 228 against 75 MiB on all three (the build before 3.54 and 2.91 past 999).
// By hand, 1200 x 1600: 4.7 s against mutool's 1.9 s (before: 6.4 s); most of what was left
// was the reading of the page's 42 MB of text lines, which runnel does on A4 as well. Since the
// paragraphs read the page without the words' characters and rects (the page's text was held
// twice beside a tree of every character of it), on A4 cpu / time / peak 1.21 / 1.22 / 1.24 (93
// against 75 MiB; before 2.66 / 2.73 / 3.04). By hand at 200,000 places: 288 MB and 14.5 s of
// processor against mutool's 279 MB and 9.9 s (before 884 MB and 28.6 s).
// BM_RepeatedShading...AgainstMutool/places:N/side:S do both with one axial shading clipped to
// an S-point square placed N times under a line of text (testsupport::repeatedShadingPdf).
// Each placement was painted into a picture of its own and kept. Figures of one run (8 cores
// shared with other builds), cpu / time / peak ratio: the text-line tool at 5,000 places of 300
// points 1.07 / 0.97 / 0.90 (8.5 against 9.4 MiB), 15,000: 1.07 / 1.09 / 0.88, 200,000 of 20
// points: 0.88 / 0.85 / 1.04 (29 against 28 MiB); runnel mode 1 at 15,000 of 300: 1.51 / 1.38 /
// 1.58 (16 MiB), 200,000 of 20: 1.41 / 1.34 / 1.24 (35 MiB). The build before, by hand: the
// text-line tool 12.6 s and 1.7 GB at 5,000 places (mutool 0.05 s, 9 MB), 47.5 s and 5.2 GB at
// 15,000.
// BM_RepeatedShadingPicturesRunnelAgainstMutool/places:200000/side:20 runs runnel in mode 2 (the
// pictures and their list, 200,000 entries naming one file): 1.93 / 1.94 / 1.58 (44 against 28
// MiB; 8 cores shared, load about 30); by hand 1.4 s of processor and 45 MB against mutool's
// 1.0 s and 28 MB. The build before: 5.65 / 5.32 / 10.1 (by hand 4.4 s and 284 MB), which kept
// an entry with its own path for every place and built the whole list as a document before
// saving it.
// `repeatedpicture_bench --write-document KIND N S file.pdf` writes a document for a run by hand:
// KIND picture or shading (N places of side S), plot or rules (placed N times at S times their
// size), text or tall-text (the journal page with a short text placed N times at S points, on A4
// or in a 1200 x 1600 box).
#include "benchtemp.h"
#include "childpeak.h"
#include "pdfedit.h"
#include "pdffixture.h"
#ifdef RUNNEL_PROGRAM
#include "runnelcommand.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::string WriteDocument(int places, double side) {
    testsupport::PdfFixture pdf;
    pdf.addPage(595, 842);
    pdf.text(72, 60, 10.5, "Tiles of one picture");
    pdf.image(10, 80, side, side, 2, 2);
    for (int i = 1; i < places; ++i)
        pdf.imageAgain(10 + 2.1 * (i % 250), 80 + 3.8 * ((i / 250) % 200), side, side);
    return bench::SaveTempPdf(pdf, "repeatedpicture-bench-");
}

std::string WriteShadingDocument(int places, int side) {
    const std::string file = bench::TempPath("repeatedshading-bench-") + "-" +
                             std::to_string(places) + "-" + std::to_string(side) + ".pdf";
    std::ofstream(file, std::ios::binary) << testsupport::repeatedShadingPdf(places, side);
    bench::RemoveAtExit(file);
    return file;
}

std::string WriteFormDocument(int places, double scale, bool curves) {
    const std::string file = bench::TempPath(curves ? "repeatedform-bench-" : "repeatedrules-bench-") + "-" +
                             std::to_string(places) + "-" + std::to_string(int(scale)) + ".pdf";
    std::ofstream(file, std::ios::binary) << testsupport::repeatedFormPdf(places, scale, curves);
    bench::RemoveAtExit(file);
    return file;
}

// The documents of the rows, by kind: a picture or a shading of the given side, the plot or the
// rules at `size` times their size.
enum class Kind { Picture, Plot, Rules, Shading };
const std::string& DocumentPath(Kind kind, int places, int size) {
    static std::map<std::tuple<Kind, int, int>, std::string> paths;
    auto it = paths.find({kind, places, size});
    if (it == paths.end())
        it = paths.emplace(std::make_tuple(kind, places, size),
                           kind == Kind::Picture   ? WriteDocument(places, size)
                           : kind == Kind::Shading ? WriteShadingDocument(places, size)
                                                   : WriteFormDocument(places, size, kind == Kind::Plot))
                 .first;
    return it->second;
}

// Ours (the text-line tool by default) and mutool (and the earlier program, when given) on one
// document, taking turns; ours and the earlier program are commands given the document and the
// file to write.
using Command = std::function<std::vector<std::string>(const char* program, const std::string& pdf,
                                                       const std::string& out)>;

std::vector<std::string> TextLineCommand(const char* program, const std::string& pdf,
                                         const std::string& out) {
    return {program, pdf, out};
}

void AgainstMutool(benchmark::State& state, const std::string& pdf,
                   const char* ours = TESSEL_TEXTLINE_PROGRAM,
                   const char* before = bench::EarlierTextLineProgram(),
                   const Command& command = TextLineCommand) {
    const std::string out = bench::TempPath("repeatedpicture-bench-out-");
    const std::vector<std::string> mutool{MUTOOL_PROGRAM, "draw", "-q", "-F", "stext", "-o",
                                          out + ".stext", pdf};
    const std::vector<std::string> earlier =
        before != nullptr ? command(before, pdf, out + ".xml") : std::vector<std::string>();
    bench::PairedChildRuns(state, command(ours, pdf, out + ".xml"), mutool, "mutool", earlier, out,
                           true);
    std::remove((out + ".xml").c_str());
    std::remove((out + ".stext").c_str());
}


void BM_RepeatedPictureAgainstMutool(benchmark::State& state) {
    AgainstMutool(state, DocumentPath(Kind::Picture, int(state.range(0)), int(state.range(1))));
}

void BM_RepeatedFormAgainstMutool(benchmark::State& state) {
    AgainstMutool(state, DocumentPath(Kind::Plot, int(state.range(0)), int(state.range(1))));
}

void BM_RepeatedRulesAgainstMutool(benchmark::State& state) {
    AgainstMutool(state, DocumentPath(Kind::Rules, int(state.range(0)), int(state.range(1))));
}

// The journal page of testsupport::placedOverTextPdf in a page box of `width` x `height` points
// (its content where it stands on A4 above the lower left corner).
const std::string& PlacedOverTextPath(int kind, int places, int size, int width, int height) {
    static std::map<std::tuple<int, int, int, int, int>, std::string> paths;
    const auto key = std::make_tuple(kind, places, size, width, height);
    auto it = paths.find(key);
    if (it == paths.end()) {
        const std::string file = bench::TempPath("placedovertext-bench-") + ".pdf";
        std::ofstream(file, std::ios::binary) << testsupport::withMediaBox(
            testsupport::placedOverTextPdf(testsupport::Placed(kind), places, double(size)),
            "0 0 " + std::to_string(width) + " " + std::to_string(height));
        bench::RemoveAtExit(file);
        it = paths.emplace(key, file).first;
    }
    return it->second;
}

void BM_PlacedOverTextAgainstMutool(benchmark::State& state) {
    AgainstMutool(state,
                  PlacedOverTextPath(int(state.range(0)), int(state.range(1)), int(state.range(2)),
                                     int(state.range(3)), int(state.range(4))));
}

void BM_RepeatedShadingAgainstMutool(benchmark::State& state) {
    AgainstMutool(state, DocumentPath(Kind::Shading, int(state.range(0)), int(state.range(1))));
}

#ifdef RUNNEL_PROGRAM
// runnel in mode 1 (common data and full-text paragraphs) or 2 (the pictures and their list) as
// the reader starts it.
void RunnelAgainstMutool(benchmark::State& state, const std::string& document, int mode = 1) {
    const std::string toUnicode = bench::TempPath("repeatedform-bench-tounicode-");
    std::filesystem::create_directories(toUnicode);
    AgainstMutool(state, document, RUNNEL_PROGRAM, bench::EarlierRunnelProgram(),
                  [&](const char* program, const std::string& pdf, const std::string& out) {
                      return bench::RunnelCommand(program, pdf, out, mode, toUnicode);
                  });
    std::filesystem::remove_all(toUnicode);
}

void RunnelAgainstMutool(benchmark::State& state, Kind kind, int mode = 1) {
    RunnelAgainstMutool(state, DocumentPath(kind, int(state.range(0)), int(state.range(1))), mode);
}

void BM_PlacedTextRunnelAgainstMutool(benchmark::State& state) {
    RunnelAgainstMutool(state,
                        PlacedOverTextPath(int(testsupport::Placed::Text), int(state.range(0)), 6,
                                           int(state.range(1)), int(state.range(2))));
}

void BM_RepeatedFormRunnelAgainstMutool(benchmark::State& state) {
    RunnelAgainstMutool(state, Kind::Plot);
}

void BM_RepeatedRulesRunnelAgainstMutool(benchmark::State& state) {
    RunnelAgainstMutool(state, Kind::Rules);
}

void BM_RepeatedShadingRunnelAgainstMutool(benchmark::State& state) {
    RunnelAgainstMutool(state, Kind::Shading);
}

void BM_RepeatedShadingPicturesRunnelAgainstMutool(benchmark::State& state) {
    RunnelAgainstMutool(state, Kind::Shading, 2);
}
#endif

} // namespace

BENCHMARK(BM_RepeatedPictureAgainstMutool)
    ->ArgNames({"places", "side"})
    ->ArgsProduct({{5000, 50000}, {2, 60}})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RepeatedFormAgainstMutool)
    ->ArgNames({"places", "scale"})
    ->ArgsProduct({{3000, 30000}, {2, 60}})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_PlacedOverTextAgainstMutool)
    ->ArgNames({"kind", "places", "size", "width", "height"})
    ->Args({0, 3000, 2, 595, 842})
    ->Args({1, 30000, 60, 595, 842})
    ->Args({2, 50000, 6, 595, 842})
    ->Args({2, 200000, 6, 595, 842})
    ->Args({2, 50000, 6, 1200, 1600})
    ->Args({2, 50000, 6, 595, 1600})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RepeatedRulesAgainstMutool)
    ->ArgNames({"places", "scale"})
    ->Args({30000, 2})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RepeatedShadingAgainstMutool)
    ->ArgNames({"places", "side"})
    ->Args({5000, 300})
    ->Args({15000, 300})
    ->Args({200000, 20})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#ifdef RUNNEL_PROGRAM
BENCHMARK(BM_RepeatedFormRunnelAgainstMutool)
    ->ArgNames({"places", "scale"})
    ->Args({30000, 2})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RepeatedRulesRunnelAgainstMutool)
    ->ArgNames({"places", "scale"})
    ->Args({30000, 2})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RepeatedShadingRunnelAgainstMutool)
    ->ArgNames({"places", "side"})
    ->Args({15000, 300})
    ->Args({200000, 20})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_PlacedTextRunnelAgainstMutool)
    ->ArgNames({"places", "width", "height"})
    ->Args({50000, 595, 842})
    ->Args({50000, 1200, 1600})
    ->Args({50000, 595, 1600})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RepeatedShadingPicturesRunnelAgainstMutool)
    ->ArgNames({"places", "side"})
    ->Args({200000, 20})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

int main(int argc, char** argv) {
    const int written = bench::WriteDocumentIfAsked(argc, argv, 3, [](char** a) {
        const std::string kind = a[0];
        if (kind == "text" || kind == "tall-text")
            return PlacedOverTextPath(int(testsupport::Placed::Text), std::atoi(a[1]),
                                      std::atoi(a[2]), kind == "text" ? 595 : 1200,
                                      kind == "text" ? 842 : 1600);
        return DocumentPath(kind == "plot"      ? Kind::Plot
                            : kind == "rules"   ? Kind::Rules
                            : kind == "shading" ? Kind::Shading
                                                : Kind::Picture,
                            std::atoi(a[1]), std::atoi(a[2]));
    });
    if (written >= 0)
        return written;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
