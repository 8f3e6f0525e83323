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
// `repeatedpicture_bench --write-document N S file.pdf` writes a document for a run by hand.
#include "benchtemp.h"
#include "childpeak.h"
#include "pdffixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

const std::string& DocumentPath(int places, int side) {
    static std::map<std::pair<int, int>, std::string> paths;
    auto it = paths.find({places, side});
    if (it == paths.end())
        it = paths.emplace(std::make_pair(places, side), WriteDocument(places, side)).first;
    return it->second;
}


void BM_RepeatedPictureAgainstMutool(benchmark::State& state) {
    const std::string& pdf = DocumentPath(int(state.range(0)), int(state.range(1)));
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

} // namespace

BENCHMARK(BM_RepeatedPictureAgainstMutool)
    ->ArgNames({"places", "side"})
    ->ArgsProduct({{5000, 50000}, {2, 60}})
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
