// The local full-text index: indexing a generated 300-page text document into a fresh
// "localData.db" (the database opened, the document opened and its digest taken, the text pass
// with its page rows, the status) against the floor, which opens the same document and reads
// every page's text through entry 17 alone. Both run on the benchmark's thread.
// Run with --benchmark_repetitions=5 and compare the medians: indexing should stay within twice
// the floor.
#include "benchtemp.h"
#include "docora.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/fileidentity.h"
#include "pdffixture.h"
#include "search/local/localsearchthread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 300;

const QString& documentFolder()
{
    static const QString folder = [] {
        const QString dir = QString::fromStdString(bench::TempPath("localindex-bench-"));
        QDir().mkpath(dir);
        testsupport::PdfFixture f;
        for (int p = 0; p < kPages; ++p) {
            f.addPage(595, 842);
            for (int line = 0; line < 40; ++line)
                f.text(72, 60 + 18 * line, 10,
                       "Line " + std::to_string(line) + " of page " + std::to_string(p) +
                           ": the quick brown fox jumps over the lazy dog 0123456789");
        }
        f.save((dir + "/paper.pdf").toStdString());
        return dir;
    }();
    return folder;
}

void BM_IndexDocument(benchmark::State& state)
{
    const QString path = documentFolder() + "/paper.pdf";
    for (auto _ : state) {
        LocalSearchThread index;
        QFile::remove(index.databasePath());
        if (!index.openDatabase())
            std::abort();
        const EngineOpen opened = openEngineDocument(path, 1);
        if (!opened.document)
            std::abort();
        index.saveFileInfoToDB(opened.document, path, getFileMd5(path));
        closeEngineOpen(opened);
        index.closeDatabase();
    }
}
BENCHMARK(BM_IndexDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same document opened and every page's text read through the engine.
void BM_PageTextFloor(benchmark::State& state)
{
    const QString path = documentFolder() + "/paper.pdf";
    std::vector<char16_t> buffer(0x40000);
    for (auto _ : state) {
        const EngineOpen opened = openEngineDocument(path, 1);
        if (!opened.document)
            std::abort();
        const int pages = docora_9(opened.document);
        long units = 0;
        for (int page = 1; page <= pages; ++page)
            units += docora_17(opened.document, page, buffer.data(), int(buffer.size()));
        benchmark::DoNotOptimize(units);
        closeEngineOpen(opened);
    }
}
BENCHMARK(BM_PageTextFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The index lives under the user's documents folder: a scratch home keeps it away.
    const std::string home = bench::TempPath("localindex-bench-home-");
    QDir().mkpath(QString::fromStdString(home));
    setenv("HOME", home.c_str(), 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    QDir(QString::fromStdString(home)).removeRecursively();
    QDir(documentFolder()).removeRecursively();
    return 0;
}
