// Starts the built reader again and again with one document while every processor is kept busy,
// and counts the starts that did not come whole: the first page painted, and the ribbon serving
// the document (the page box and zoom box saying the view's page and zoom, the status bar naming
// it, 下一页 enabled). Runs on an X server with a window manager, as a user's desktop:
//   cmake/with-x-server.sh 1600x900x24 cmake/with-window-manager.sh \
//       build/bin/startup_stress [STARTS] [light|dark|both]
// Half the starts are a new user's (a fresh home), half a returning user's (the home of the
// start before). The theme is the one stored in the home's settings, as a user's choice: light,
// dark, or (both, the default) light and dark by turns from one home to the next. Prints one
// line per start that failed, and a closing count per theme; exits 1 when any start failed.
// Not a test: it takes minutes.
#include "programrun.h"
#include "windowprobe.h"

#include <pdffixture.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kPages = 20;
// Far above what any start takes on a loaded machine; a start that has not come by then never
// comes (the ones seen hanging stayed so for minutes).
constexpr int kStartDeadlineMs = 60000;

class BusyProcessors {
public:
    BusyProcessors() {
        const unsigned count = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    ++spin;
            });
    }
    ~BusyProcessors() {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Empty when the start came whole, else what was missing.
QString startOnce(const QString& root, const QString& document) {
    const QString socket = root + QStringLiteral("/probe");
    ProgramRun run(
        root, {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("PALIMO_UI_PROBE=") + socket});
    if (!run.start({document}))
        return QStringLiteral("the program did not start");
    QString problem;
    if (!run.waitForOutput(QStringLiteral("palimo: first page painted"), kStartDeadlineMs))
        problem = QStringLiteral("no first page");
    else if (!testsupport::waitFor(
                 [&] {
                     problem = windowprobe::ribbonProblem(windowprobe::read(socket),
                                                          QStringLiteral("paper"), kPages);
                     return problem.isEmpty();
                 },
                 kStartDeadlineMs))
        problem = QStringLiteral("the ribbon: ") + problem;
    if (!run.signalAndWait(SIGTERM) && problem.isEmpty())
        problem = QStringLiteral("did not end on SIGTERM");
    return problem;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const QString themes = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("both");
    if (themes != QLatin1String("light") && themes != QLatin1String("dark") &&
        themes != QLatin1String("both")) {
        std::fprintf(stderr, "usage: startup_stress [STARTS] [light|dark|both]\n");
        return 2;
    }
    QTemporaryDir folder;
    testsupport::PdfFixture pdf;
    for (int page = 1; page <= kPages; ++page) {
        pdf.addPage(595, 842);
        pdf.text(60, 100, 14, "page " + std::to_string(page));
    }
    const QString document = folder.path() + QStringLiteral("/paper.pdf");
    pdf.save(document.toStdString());

    BusyProcessors busy;
    std::unique_ptr<QTemporaryDir> home;
    int runs[2] = {0, 0}; // light, dark
    int failed[2] = {0, 0};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < starts; ++i) {
        const bool returning = i % 2 == 1;
        const bool dark =
            themes == QLatin1String("both") ? (i / 2) % 2 == 1 : themes == QLatin1String("dark");
        if (!returning) {
            home = std::make_unique<QTemporaryDir>();
            ProgramRun::storeTheme(home->path(), dark);
        }
        const QString problem = startOnce(home->path(), document);
        ++runs[dark];
        if (!problem.isEmpty()) {
            ++failed[dark];
            std::printf("start %d (%s, %s): %s\n", i + 1, dark ? "dark" : "light",
                        returning ? "returning user" : "new user", problem.toUtf8().constData());
            std::fflush(stdout);
        }
    }
    for (const bool dark : {false, true})
        if (runs[dark] > 0)
            std::printf("%s theme: %d starts with every processor busy, %d without their first "
                        "page and ribbon\n",
                        dark ? "dark" : "light", runs[dark], failed[dark]);
    std::printf("(%.0f s)\n", clock.elapsed() / 1000.0);
    return failed[0] + failed[1] == 0 ? 0 : 1;
}
