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
// other builds, load about 30), cpu / time / peak ratio:
//   3,000 places, scale 2: 1.65 / 1.53 / 1.93 (40.0 against 20.7 MiB); scale 60: 1.29 / 1.36 /
//   1.92. 30,000 places, scale 2: 1.29 / 0.71 / 2.50 (329 against 132 MiB); scale 60: 1.33 /
//   1.58 / 2.50: within twice mutool's processor time, not yet within twice its peak.
// `repeatedpicture_bench --write-document N S file.pdf` writes a document for a run by hand (a
// negative S: the plot placed N times at -S times its size).
#include "benchtemp.h"
#include "childpeak.h"
#include "pdfedit.h"
#include "pdffixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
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

std::string WriteFormDocument(int places, double scale) {
    const std::string file = bench::TempPath("repeatedform-bench-") + "-" +
                             std::to_string(places) + "-" + std::to_string(int(scale)) + ".pdf";
    std::ofstream(file, std::ios::binary) << testsupport::repeatedFormPdf(places, scale);
    bench::RemoveAtExit(file);
    return file;
}

// side > 0: the picture's document; side < 0: the plot's, at -side times its size.
const std::string& DocumentPath(int places, int side) {
    static std::map<std::pair<int, int>, std::string> paths;
    auto it = paths.find({places, side});
    if (it == paths.end())
        it = paths.emplace(std::make_pair(places, side),
                           side > 0 ? WriteDocument(places, side)
                                    : WriteFormDocument(places, -side))
                 .first;
    return it->second;
}

// The text-line tool and mutool (and an earlier tool) on one document, taking turns.
void AgainstMutool(benchmark::State& state, const std::string& pdf) {
    const std::string out = bench::TempPath("repeatedpicture-bench-out-");
    const std::vector<std::string> mutool{MUTOOL_PROGRAM, "draw", "-q", "-F", "stext", "-o",
                                          out + ".stext", pdf};
    const char* before = bench::EarlierTextLineProgram();
    const std::vector<std::string> earlier =
        before != nullptr ? std::vector<std::string>{before, pdf, out + ".xml"}
                          : std::vector<std::string>();
    bench::PairedChildRuns(state, {TESSEL_TEXTLINE_PROGRAM, pdf, out + ".xml"}, mutool, "mutool",
                           earlier, out, true);
    std::remove((out + ".xml").c_str());
    std::remove((out + ".stext").c_str());
}


void BM_RepeatedPictureAgainstMutool(benchmark::State& state) {
    AgainstMutool(state, DocumentPath(int(state.range(0)), int(state.range(1))));
}

void BM_RepeatedFormAgainstMutool(benchmark::State& state) {
    AgainstMutool(state, DocumentPath(int(state.range(0)), -int(state.range(1))));
}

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

int main(int argc, char** argv) {
    const int written = bench::WriteDocumentIfAsked(argc, argv, 2, [](char** a) {
        return DocumentPath(std::atoi(a[0]), std::atoi(a[1]));
    });
    if (written >= 0)
        return written;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
