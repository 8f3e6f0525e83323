// Whole-document OCR with the real OCR helper program on a generated scanned document: its pages
// read one after the other (parallel:1) and side by side on the free processors (parallel:0, as
// the document window runs it), against the floor, one page of the same kind read alone in the
// same run.
//
// BM_WholeDocumentOcr/pages:<n>/parallel:<p> reports seconds (wall, the whole run), programs
// (how many OCR programs ran at once: p, or the machine's free processors when p is 0),
// round_seconds (the wall time over the rounds the pages needed, ceil(pages / programs): about
// one page's time) and round_over_alone (round_seconds over the page read alone). Side by side,
// round_over_alone should stay near 1 (within 1.5) on an idle machine and on a loaded one alike:
// each program then has a processor to itself. Run it on both; the free processors are taken
// from the one-minute load average when a run starts.
#include "benchtemp.h"
#include "foundation/process/appenvironment.h"
#include "pdffixture.h"
#include "search/ocr/ocrcontroller.h"
#include "search/ocr/ocrprogram.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

namespace {

const char* const kLines[] = {
    "The reading room opens at eight in the morning and",
    "the staff have returned yesterday's books to the shelves.",
    "Local history asks for patience: the archive keeps",
    "contracts, account books and letters of ordinary families.",
    "Many libraries now scan their rare books and offer",
    "the images online, where readers search their text.",
};

const QString& folder() {
    static const QString dir = [] {
        const QString d = QString::fromStdString(bench::TempPath("fullocr-bench-"));
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

// A document of pages scanned at 150 dpi, each a picture of six lines of text.
QString scannedDocument(int pages) {
    const QString path = folder() + QStringLiteral("/scan-%1.pdf").arg(pages);
    if (QFile::exists(path))
        return path;
    const QString picture = folder() + QStringLiteral("/page.png");
    if (!QFile::exists(picture)) {
        QImage image(1240, 1754, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QFont font(QStringLiteral("WenQuanYi Zen Hei"));
        font.setPixelSize(36);
        p.setFont(font);
        p.setPen(Qt::black);
        for (int i = 0; i < int(sizeof kLines / sizeof *kLines); ++i)
            p.drawText(QPoint(120, 200 + 70 * i), QString::fromLatin1(kLines[i]));
        p.end();
        image.save(picture);
    }
    testsupport::PdfFixture f;
    for (int i = 0; i < pages; ++i) {
        f.addPage(595, 842);
        f.imageFile(0, 0, 595, 842, picture.toStdString());
    }
    f.save(path.toStdString());
    return path;
}

// One whole run; the wall time in seconds, or a negative value when it failed.
double runOcr(const QString& input, int parallel) {
    OcrController controller;
    controller.setParallelPages(parallel);
    QEventLoop loop;
    bool success = false;
    QObject::connect(&controller, &OcrController::finished, &loop, [&](bool ok, const QString&) {
        success = ok;
        loop.quit();
    });
    const QString output = folder() + QStringLiteral("/out.pdf");
    QElapsedTimer timer;
    timer.start();
    controller.startOcr(input, output);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(output);
    return success ? seconds : -1.0;
}

void BM_WholeDocumentOcr(benchmark::State& state) {
    const int pages = int(state.range(0));
    const int parallel = int(state.range(1));
    const double alone = runOcr(scannedDocument(1), 1);
    if (alone < 0) {
        state.SkipWithError("the OCR helper program failed on one page");
        return;
    }
    const QString input = scannedDocument(pages);
    int programs = parallel > 0 ? parallel : freeProcessorCount();
    double seconds = 0;
    for (auto _ : state) {
        programs = parallel > 0 ? parallel : freeProcessorCount();
        seconds = runOcr(input, parallel);
        if (seconds < 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    const int rounds = (pages + programs - 1) / programs;
    state.counters["programs"] = programs;
    state.counters["alone_seconds"] = alone;
    state.counters["round_seconds"] = seconds / rounds;
    state.counters["round_over_alone"] = seconds / rounds / alone;
}

BENCHMARK(BM_WholeDocumentOcr)
    ->ArgNames({"pages", "parallel"})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The pictures go to the application data folder: a scratch home keeps them away.
    const std::string home = bench::TempPath("fullocr-bench-home-");
    QDir().mkpath(QString::fromStdString(home));
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    QGuiApplication app(argc, argv);
    AppEnvironment::instance().setAppDir(OCR_APP_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(QString::fromStdString(home)).removeRecursively();
    QDir(folder()).removeRecursively();
    return 0;
}
