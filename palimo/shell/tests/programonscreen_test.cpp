// The built program on a real X server under a window manager, as a user starts and uses it:
// whatever way its document came (the command line of a first or a returning start, several
// files, a second start's hand-over), in either theme the user has chosen, the ribbon serves
// that document, and a real click on its 下一页 and a real key turn the page. The window is read
// through the program's window probe; the clicks and keys are X events (xdotool). Runs only on X
// (the shell_on_screen test).
#include "programrun.h"
#include "screenpointer.h"
#include "windowprobe.h"

#include <epubfixture.h>
#include <pdffixture.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <eventwait.h>
#include <gtest/gtest.h>

namespace {

constexpr int kPages = 6;

QString writeDocument(const QString& path) {
    testsupport::PdfFixture pdf;
    for (int page = 1; page <= kPages; ++page) {
        pdf.addPage(400, 500);
        pdf.text(40, 100, 14, "page " + std::to_string(page));
        // The last page shows a block of its own: the screen proves the page was rendered.
        if (page == kPages)
            pdf.rect(50, 150, 300, 300, true, 0xFF00FF);
    }
    pdf.save(path.toStdString());
    return path;
}

using screenpointer::xdotool;

// Whether the screen shows the last page's magenta block (a good part of it at least).
bool lastPageOnScreen() {
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    int magenta = 0;
    for (int y = 0; y < screen.height(); y += 4) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); x += 4)
            magenta += qRed(line[x]) > 230 && qGreen(line[x]) < 30 && qBlue(line[x]) > 230;
    }
    return magenta > 500; // a 100-pixel square at least
}

// Waits until the window serves the document name (on page, or any page when 0), then turns
// the page with a click on 下一页 and goes to the end with Ctrl+End, where the last page must be
// painted.
void clickNextAndGoToEnd(const QString& probeSocket, const QString& name, int page = 0) {
    QJsonObject state;
    QString problem;
    const bool bound = testsupport::waitFor([&] {
        state = windowprobe::read(probeSocket);
        problem = windowprobe::ribbonProblem(state, name, kPages, page);
        return problem.isEmpty();
    });
    ASSERT_TRUE(bound) << problem.toStdString();
    const int before = windowprobe::viewPage(state);
    ASSERT_LT(before, kPages);
    ASSERT_TRUE(screenpointer::click(windowprobe::button(state, QStringLiteral("下一页"))));
    EXPECT_TRUE(testsupport::waitFor([&] {
        state = windowprobe::read(probeSocket);
        problem = windowprobe::ribbonProblem(state, name, kPages, before + 1);
        return problem.isEmpty();
    })) << problem.toStdString();
    // The keys reach the page view the click left the focus in.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")}));
    EXPECT_TRUE(testsupport::waitFor([&] {
        state = windowprobe::read(probeSocket);
        return windowprobe::viewPage(state) == kPages;
    })) << QJsonDocument(state).toJson().toStdString();
    EXPECT_TRUE(testsupport::waitFor(lastPageOnScreen)) << "the last page was never painted";
}

struct StartKind {
    const char* name;
    bool dark;       // the stored theme
    bool returning;  // a start before this one, in the same home, opened and closed the file
    int files;       // on the command line
    bool handedOver; // the file comes from a second start
};

} // namespace

TEST(ProgramOnScreen, EveryKindOfStartServesItsDocumentFromTheRibbon) {
    if (qEnvironmentVariable("PALIMO_TEST_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager (the shell_on_screen test)";
    const StartKind kinds[] = {
        // name, dark, returning, files, handedOver
        {"light, fresh home, one file", false, false, 1, false},
        {"light, returning user, one file", false, true, 1, false},
        {"light, two files", false, false, 2, false},
        {"light, no file, then a hand-over", false, false, 0, true},
        {"dark, fresh home, one file", true, false, 1, false},
        {"dark, returning user, one file", true, true, 1, false},
        {"dark, two files", true, false, 2, false},
        {"dark, no file, then a hand-over", true, false, 0, true},
    };
    for (const StartKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir root;
        const QString first = writeDocument(root.path() + QStringLiteral("/第一篇.pdf"));
        const QString second = writeDocument(root.path() + QStringLiteral("/second.pdf"));
        const QString socket = root.path() + QStringLiteral("/probe");
        const QStringList environment = {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                         QStringLiteral("PALIMO_UI_PROBE=") + socket};
        ProgramRun::storeTheme(root.path(), kind.dark);
        if (kind.returning) {
            ProgramRun before(root.path(), environment);
            ASSERT_TRUE(before.start({first}));
            clickNextAndGoToEnd(socket, QStringLiteral("第一篇"));
            ASSERT_TRUE(before.signalAndWait(SIGTERM));
        }
        ProgramRun run(root.path(), environment);
        const QStringList files = kind.files == 2   ? QStringList{first, second}
                                  : kind.files == 1 ? QStringList{first}
                                                    : QStringList{};
        ASSERT_TRUE(run.start(files));
        ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: ready")))
            << run.output().toStdString();
        if (kind.handedOver) {
            ProgramRun again(root.path(), environment);
            ASSERT_TRUE(again.start({second}));
            ASSERT_TRUE(again.waitForFinished());
        }
        // The document in front: the last one named, or the one handed over. A returning user
        // comes back to the last page, where the first start ended; the test starts it there
        // from page 1 again with Ctrl+Home.
        const QString front = kind.files == 1 ? QStringLiteral("第一篇") : QStringLiteral("second");
        if (kind.returning) {
            EXPECT_TRUE(testsupport::waitFor([&] {
                return windowprobe::ribbonProblem(windowprobe::read(socket), front, kPages, kPages)
                    .isEmpty();
            })) << windowprobe::ribbonProblem(windowprobe::read(socket), front, kPages, kPages)
                       .toStdString();
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home")}));
            clickNextAndGoToEnd(socket, front, 1);
        } else {
            clickNextAndGoToEnd(socket, front, 1);
        }
        ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
        EXPECT_EQ(run.process().exitCode(), 0);
    }
}

// Ctrl+Q pressed in the page, after a click into it, runs the window's close sequence: with
// nothing unsaved the program ends at once, with code 0.
TEST(ProgramOnScreen, CtrlQInThePageEndsTheProgram) {
    if (qEnvironmentVariable("PALIMO_TEST_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager (the shell_on_screen test)";
    QTemporaryDir root;
    const QString document = writeDocument(root.path() + QStringLiteral("/论文.pdf"));
    const QString socket = root.path() + QStringLiteral("/probe");
    ProgramRun run(root.path(), {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                 QStringLiteral("PALIMO_UI_PROBE=") + socket});
    ASSERT_TRUE(run.start({document}));
    QJsonObject state;
    ASSERT_TRUE(testsupport::waitFor([&] {
        state = windowprobe::read(socket);
        return windowprobe::ribbonProblem(state, QStringLiteral("论文"), kPages).isEmpty();
    })) << windowprobe::ribbonProblem(state, QStringLiteral("论文"), kPages).toStdString();
    ASSERT_TRUE(screenpointer::click(state.value(QStringLiteral("view")).toObject()));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    EXPECT_TRUE(run.waitForFinished()) << "Ctrl+Q left the program running";
    EXPECT_EQ(run.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process().exitCode(), 0);
}

// The windows are plain raster windows: a start with a document loads no OpenGL driver, and a
// book, whose pages the embedded browser draws, still shows in the main window, in either theme.
// Nor does a start with a document load the browser: the home page and its web pages wait
// behind the document until they are looked at.
TEST(ProgramOnScreen, ThePagesShowWithoutAnOpenGLDriverOrBrowserAndABookShowsInTheWindow) {
    if (qEnvironmentVariable("PALIMO_TEST_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager (the shell_on_screen test)";
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QTemporaryDir root;
        ProgramRun::storeTheme(root.path(), dark);
        const QStringList environment = {QStringLiteral("QT_QPA_PLATFORM=xcb")};
        {
            const QString document = writeDocument(root.path() + QStringLiteral("/论文.pdf"));
            ProgramRun run(root.path(), environment);
            ASSERT_TRUE(run.start({document}));
            ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: first page painted")))
                << run.output().toStdString();
            QFile maps(QStringLiteral("/proc/%1/maps").arg(run.process().processId()));
            ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
            const QByteArray loaded = maps.readAll();
            EXPECT_FALSE(loaded.contains("_dri.so")) << "an OpenGL driver is loaded";
            EXPECT_FALSE(loaded.contains("libcefview_engine.so")) << "the browser is loaded";
            ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
        }
        std::vector<epubfixture::Entry> entries = epubfixture::epub3Entries();
        for (epubfixture::Entry& entry : entries)
            if (entry.name == "OEBPS/styles/book.css")
                entry.data += "\nhtml, body { background: #00ff00 !important; }\n";
        const QString book = root.path() + QStringLiteral("/书.epub");
        ASSERT_TRUE(epubfixture::writeArchive(book.toStdString(), entries));
        ProgramRun run(root.path(), environment);
        ASSERT_TRUE(run.start({book}));
        const auto bookOnScreen = [] {
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage()
                                      .convertToFormat(QImage::Format_RGB32);
            int green = 0;
            for (int y = 0; y < screen.height(); y += 4) {
                const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
                for (int x = 0; x < screen.width(); x += 4)
                    green += qRed(line[x]) < 30 && qGreen(line[x]) > 230 && qBlue(line[x]) < 30;
            }
            return green > 2000;
        };
        EXPECT_TRUE(testsupport::waitFor(bookOnScreen)) << "the book's page never showed";
        ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
    }
}
