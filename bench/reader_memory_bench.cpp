// The reader's memory on a display against a MuPDF viewer's (mupdf-gl, from the mupdf package),
// both whole programs showing the same generated 100-page document in a maximised window.
//   OnDisplayPaired: one start of each per round, taking turns at going first, each in a fresh
//                    home and temporary folder. Five seconds after the first page is on screen
//                    (the reader's own report of its first painted page; the viewer's window
//                    shown) the resident memory of each program and every process it started is
//                    read, and its private anonymous memory. Counters, medians over the rounds:
//                    reader_rss_MiB and viewer_rss_MiB, rss_ratio (the rounds' own ratios),
//                    reader_anon_MiB and viewer_anon_MiB, threads (the reader's).
//                    Once with the reader's light theme stored in its home (OnDisplayPaired/light)
//                    and once with its dark theme (OnDisplayPaired/dark); choose one with
//                    --benchmark_filter=light or =dark.
// The display is the benchmark's own: an X server (Xvfb, 1920x1080, 24 bits) with a window
// manager (openbox) that maximises every window as it is mapped, so both programs open
// maximised from their first frame. Needs Xvfb, openbox, xdotool and mupdf-gl on the PATH; the
// reader is the built one, or READER_PROGRAM when set (another build to compare with).
#include "median.h"
#include "processmemory.h"
#include "programrun.h"
#include "twocolumndocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 100;
constexpr unsigned long kSettleSeconds = 5;
constexpr int kShownDeadlineMs = 60000;

const std::string& documentPath() {
    static const std::string path = bench::WriteTwoColumnDocument(kPages, "reader-memory-bench-");
    return path;
}

// An X server of the benchmark's own with a window manager that maximises every window.
class MaximisingDisplay {
public:
    MaximisingDisplay() {
        const QString config = m_folder.filePath(QStringLiteral("rc.xml"));
        QFile rc(config);
        if (!rc.open(QIODevice::WriteOnly))
            return;
        rc.write("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                 "<applications><application class=\"*\" type=\"normal\">"
                 "<maximized>yes</maximized></application></applications></openbox_config>\n");
        rc.close();
        // The server writes its display number to the descriptor when it is ready.
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(kShownDeadlineMs))
            return;
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(kShownDeadlineMs))
            number += m_server.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_manager.setProcessEnvironment(env);
        m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--config-file"), config});
        // Ready once it has claimed the screen.
        for (int i = 0; i < 600 && !managerReady(); ++i)
            QThread::msleep(50);
    }
    ~MaximisingDisplay() {
        for (QProcess* p : {&m_manager, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
            p->waitForFinished(10000);
        }
    }
    QString display() const { return m_display; }

private:
    bool managerReady() const {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        probe.waitForFinished(10000);
        return probe.readAllStandardOutput().contains("window id");
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};

struct Reading {
    double rssMiB = 0;
    double anonMiB = 0;
    int threads = 0;
};

// Whether a window of pid is shown on display, waiting for it up to the deadline.
bool windowShown(const QString& display, qint64 pid) {
    QProcess search;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    search.setProcessEnvironment(env);
    search.start(QStringLiteral("timeout"),
                 {QString::number(kShownDeadlineMs / 1000), QStringLiteral("xdotool"),
                  QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(pid)});
    return search.waitForFinished(kShownDeadlineMs + 10000) && search.exitCode() == 0;
}

// Starts program on the document (the reader when it is empty), reads its memory kSettleSeconds
// after its first page is on screen and ends it; false with error set when it never showed.
// The reader starts in the theme stored for it (dark or light).
bool measure(const QString& display, const QString& program, bool dark, Reading& out,
             QString& error) {
    QTemporaryDir root;
    ProgramRun::storeTheme(root.path(), dark);
    ProgramRun run(root.path(), {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                 QStringLiteral("DISPLAY=") + display});
    const QString document = QString::fromStdString(documentPath());
    const QString reader = qEnvironmentVariable("READER_PROGRAM", QStringLiteral(PALIMO_PROGRAM));
    const bool started = program.isEmpty() ? run.start(reader, {document})
                                           : run.start(program, {document});
    const bool shown = started &&
        (program.isEmpty()
             ? run.waitForOutput(QStringLiteral("palimo: first page painted"), kShownDeadlineMs)
             : windowShown(display, run.process().processId()));
    if (!shown) {
        error = QStringLiteral("no first page from ") + (program.isEmpty() ? reader : program);
        return false;
    }
    QThread::sleep(kSettleSeconds);
    const qint64 pid = run.process().processId();
    long rss = 0, anon = 0;
    for (qint64 p : bench::processTree(pid)) {
        rss += bench::rssKiB(p);
        anon += bench::anonymousKiB(p);
    }
    out.rssMiB = double(rss) / 1024.0;
    out.anonMiB = double(anon) / 1024.0;
    out.threads = QDir(QStringLiteral("/proc/%1/task").arg(pid))
                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                      .size();
    if (!run.signalAndWait(SIGTERM, 30000)) {
        error = QStringLiteral("a program did not end on SIGTERM");
        return false;
    }
    return true;
}

void OnDisplayPaired(benchmark::State& state, bool dark) {
    const QString viewer = QStandardPaths::findExecutable(QStringLiteral("mupdf-gl"));
    if (viewer.isEmpty()) {
        state.SkipWithError("mupdf-gl is not installed (apt-get install mupdf)");
        return;
    }
    MaximisingDisplay display;
    if (display.display().isEmpty()) {
        state.SkipWithError("no X server (Xvfb and openbox are needed)");
        return;
    }
    std::vector<double> readerRss, viewerRss, ratio, readerAnon, viewerAnon, threads;
    bool readerFirst = true;
    for (auto _ : state) {
        Reading reader, other;
        QString error;
        const auto runReader = [&] {
            return measure(display.display(), QString(), dark, reader, error);
        };
        const auto runViewer = [&] {
            return measure(display.display(), viewer, dark, other, error);
        };
        const bool ok = bench::RunBothInTurn(readerFirst, runReader, runViewer);
        if (!ok) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        readerRss.push_back(reader.rssMiB);
        viewerRss.push_back(other.rssMiB);
        ratio.push_back(reader.rssMiB / other.rssMiB);
        readerAnon.push_back(reader.anonMiB);
        viewerAnon.push_back(other.anonMiB);
        threads.push_back(reader.threads);
    }
    state.counters["reader_rss_MiB"] = bench::Median(readerRss);
    state.counters["viewer_rss_MiB"] = bench::Median(viewerRss);
    state.counters["rss_ratio"] = bench::Median(ratio);
    state.counters["reader_anon_MiB"] = bench::Median(readerAnon);
    state.counters["viewer_anon_MiB"] = bench::Median(viewerAnon);
    state.counters["threads"] = bench::Median(threads);
}

BENCHMARK_CAPTURE(OnDisplayPaired, light, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(6);
BENCHMARK_CAPTURE(OnDisplayPaired, dark, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    documentPath(); // written before any measure
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
