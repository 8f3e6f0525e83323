// From start to the first page on screen for a document on a file system that answers slowly, as
// a network share can (each open and each 64 KiB read waits; the FUSE stand-in of the test
// support, remounted for every start so that no start finds the file in the kernel's cache): the
// built reader in the light and in the dark theme against the minimal program (minimalreader.cpp)
// on the same file, going round at which goes first. The document is a few two-column pages and
// an attachment no page needs, the bulk of the file that only the reader's digest of the whole
// file reads.
//   SlowFileFirstPage: counters, medians over the rounds: reader_ms (light), dark_ms and
//                      minimal_ms (start to first paint), ratio and dark_ratio (each theme's
//                      against the minimal program's), and stall_ms and dark_stall_ms: the
//                      longest the reader's window took to answer its probe (PALIMO_UI_PROBE,
//                      asked over and over from its first answer until kWatchAfterPaintMs after
//                      the first paint, the span in which the digest reads the whole file);
//                      later_stall_ms and dark_later_stall_ms: the same for a second document
//                      opened later, which a second start hands over, watched from that start
//                      until kWatchAfterPaintMs after its page is in front.
// SLOWFS_OPEN_MS and SLOWFS_READ_MS set the delays (300 and 400 by default). Skipped where FUSE
// cannot mount. The reader is the built one, or READER_PROGRAM when set.
#include "median.h"
#include "programrun.h"
#include "twocolumndocument.h"
#include "windowprobe.h"

#include <pdffixture.h>
#include <slowfs.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const QString kFirstPage = QStringLiteral("palimo: first page painted");
const QString kMinimalFirstPage = QStringLiteral("minimal: first page painted");
const QString kDocumentName = QStringLiteral("slow paper.pdf");
const QString kLaterName = QStringLiteral("later paper");
constexpr int kPages = 12;
constexpr int kBulkBytes = 3 * 1024 * 1024;
constexpr int kWatchAfterPaintMs = 15000;

int delayFromEnvironment(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

void writeDocument(const QString& path) {
    testsupport::PdfFixture pdf;
    bench::AddTwoColumnPages(pdf, kPages);
    std::mt19937 random(161);
    std::string bulk(kBulkBytes, '\0');
    for (char& byte : bulk)
        byte = char(random());
    pdf.attach("data.bin", bulk);
    pdf.save(path.toStdString());
}

// The longest answer of the window's probe, asked over and over until stop is set; counted from
// the first answer (the window is not there before it).
class StallWatch {
public:
    explicit StallWatch(const QString& socket)
        : m_thread([this, socket] {
              bool answered = false;
              while (!m_stop) {
                  QElapsedTimer clock;
                  clock.start();
                  const bool answer = !windowprobe::read(socket).isEmpty();
                  const qint64 ms = clock.elapsed();
                  if (answered || answer)
                      m_longestMs = std::max<qint64>(m_longestMs, ms);
                  answered = answered || answer;
                  std::this_thread::sleep_for(std::chrono::milliseconds(answered ? 10 : 50));
              }
          }) {}
    ~StallWatch() { stop(); }
    qint64 stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_longestMs;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_longestMs{0};
    std::thread m_thread;
};

struct Side {
    QString program; // empty: the reader
    QString firstPage;
    int theme = 0; // the reader's stored theme: 1 light, 2 dark; 0 for the minimal program
    std::vector<double> ms, stall, laterStall;

    bool openLater(const QString& root, const QStringList& environment, const QString& reader,
                   const QString& path, const QString& socket, QString& error);

    bool run(const QString& source, QString& error) {
        QTemporaryDir root;
        const QString mount = root.path() + QStringLiteral("/mnt");
        QDir().mkpath(mount);
        testsupport::SlowMount slow(source, mount, root.path() + QStringLiteral("/reads.log"),
                                    delayFromEnvironment("SLOWFS_OPEN_MS", 300),
                                    delayFromEnvironment("SLOWFS_READ_MS", 400));
        if (!slow.mounted()) {
            error = QStringLiteral("no FUSE mount here");
            return false;
        }
        if (theme != 0)
            ProgramRun::storeTheme(root.path(), theme == 2);
        const QString socket = root.path() + QStringLiteral("/probe");
        QStringList environment{QStringLiteral("PALIMO_UI_PROBE=") + socket};
        if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            environment << QStringLiteral("QT_QPA_PLATFORM=") + qEnvironmentVariable("QT_QPA_PLATFORM");
        ProgramRun run(root.path(), environment);
        const QString reader =
            qEnvironmentVariable("READER_PROGRAM", QStringLiteral(PALIMO_PROGRAM));
        QElapsedTimer clock;
        clock.start();
        if (!run.start(program.isEmpty() ? reader : program, {mount + "/" + kDocumentName})) {
            error = QStringLiteral("a program did not start");
            return false;
        }
        std::unique_ptr<StallWatch> watch;
        if (program.isEmpty())
            watch = std::make_unique<StallWatch>(socket);
        if (!run.waitForOutput(firstPage, 120000)) {
            error = QStringLiteral("no first paint from ") +
                    (program.isEmpty() ? QStringLiteral("the reader") : program);
            return false;
        }
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (watch) {
            QThread::msleep(kWatchAfterPaintMs);
            stall.push_back(double(watch->stop()));
            if (!openLater(root.path(), environment, reader, mount + "/" + kLaterName + ".pdf",
                           socket, error))
                return false;
        }
        if (!run.signalAndWait(SIGTERM, 30000)) {
            error = QStringLiteral("a program did not end on SIGTERM");
            return false;
        }
        return true;
    }
};

// The reader's later open: a second start hands over path; the window is watched from then
// until kWatchAfterPaintMs after the document's page is in front.
bool Side::openLater(const QString& root, const QStringList& environment, const QString& reader,
                     const QString& path, const QString& socket, QString& error) {
    StallWatch watch(socket);
    ProgramRun again(root, environment);
    if (!again.start(reader, {path}) || !again.waitForFinished(30000)) {
        error = QStringLiteral("the second start did not hand its document over");
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const auto inFront = [&] {
        const QJsonObject state = windowprobe::read(socket);
        for (const QJsonValue& tab : state.value(QStringLiteral("tabs")).toArray())
            if (tab.toObject().value(QStringLiteral("current")).toBool())
                return tab.toObject().value(QStringLiteral("text")).toString() == kLaterName &&
                       windowprobe::viewPage(state) >= 1;
        return false;
    };
    while (!inFront()) {
        if (clock.elapsed() > 120000) {
            error = QStringLiteral("the later document never came in front");
            return false;
        }
        QThread::msleep(20);
    }
    QThread::msleep(kWatchAfterPaintMs);
    laterStall.push_back(double(watch.stop()));
    return true;
}

std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        r.push_back(a[i] / b[i]);
    return r;
}

void SlowFileFirstPage(benchmark::State& state) {
    QTemporaryDir share;
    writeDocument(share.path() + "/" + kDocumentName);
    writeDocument(share.path() + "/" + kLaterName + ".pdf");
    Side light{QString(), kFirstPage, 1};
    Side dark{QString(), kFirstPage, 2};
    Side minimal{QStringLiteral(MINIMAL_READER_PROGRAM), kMinimalFirstPage, 0};
    QString error;
    std::vector<std::function<bool()>> turns;
    for (Side* side : {&light, &dark, &minimal})
        turns.push_back([side, &share, &error] { return side->run(share.path(), error); });
    size_t first = 0;
    for (auto _ : state) {
        if (!bench::RunAllInTurn(first, turns)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.counters["reader_ms"] = bench::Median(light.ms);
    state.counters["dark_ms"] = bench::Median(dark.ms);
    state.counters["minimal_ms"] = bench::Median(minimal.ms);
    state.counters["ratio"] = bench::Median(ratios(light.ms, minimal.ms));
    state.counters["dark_ratio"] = bench::Median(ratios(dark.ms, minimal.ms));
    state.counters["stall_ms"] = bench::Median(light.stall);
    state.counters["dark_stall_ms"] = bench::Median(dark.stall);
    state.counters["later_stall_ms"] = bench::Median(light.laterStall);
    state.counters["dark_later_stall_ms"] = bench::Median(dark.laterStall);
}

BENCHMARK(SlowFileFirstPage)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
