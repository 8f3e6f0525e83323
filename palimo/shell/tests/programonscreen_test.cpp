// The built program on a real X server under a window manager, as a user starts and uses it:
// whatever way its document came (the command line of a first or a returning start, several
// files, a second start's hand-over), in either theme the user has chosen, the keys reach its
// page at once, the ribbon serves that document, and a real click on its 下一页 and a real key
// turn the page; a start whose document cannot be opened says why over the window and goes on
// to the start page. The window is read through the program's window probe; the clicks and
// keys are X events (xdotool). Runs only on X (the shell_on_screen test).
#include "programrun.h"
#include "screenpointer.h"
#include "windowprobe.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/xml/notexml.h"
#include "foundation/files/fileidentity.h"

#include <epubfixture.h>
#include <pdffixture.h>
#include <slowpaper.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/stat.h>
#include <cstdlib>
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

// How many of every fourth pixel of every fourth screen line show the pure colour (each
// channel 0 or 255) within a small tolerance.
int screenSamplesOf(QRgb colour) {
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    const auto near = [](int channel, int wanted) { return qAbs(channel - wanted) < 30; };
    int count = 0;
    for (int y = 0; y < screen.height(); y += 4) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); x += 4)
            count += near(qRed(line[x]), qRed(colour)) && near(qGreen(line[x]), qGreen(colour)) &&
                     near(qBlue(line[x]), qBlue(colour));
    }
    return count;
}

// Whether the screen shows the last page's magenta block (a good part of it at least).
bool lastPageOnScreen() {
    return screenSamplesOf(qRgb(255, 0, 255)) > 500; // a 100-pixel square at least
}

// A book's chapter fills much of the screen with its ground colour.
bool chapterOnScreen(QRgb ground) {
    return screenSamplesOf(ground) > 2000;
}

// A book whose first chapter stands on green and whose second on blue.
QString writeColouredBook(const QString& path) {
    std::vector<epubfixture::Entry> entries = epubfixture::epub3Entries();
    for (epubfixture::Entry& entry : entries) {
        const char* ground = entry.name == "OEBPS/text/ch1.xhtml"   ? "#00ff00"
                             : entry.name == "OEBPS/text/ch2.xhtml" ? "#0000ff"
                                                                    : nullptr;
        const size_t head = entry.data.find("</head>");
        if (ground && head != std::string::npos)
            entry.data.insert(head, std::string("<style>html, body { background: ") + ground +
                                        " !important; }</style>");
    }
    EXPECT_TRUE(epubfixture::writeArchive(path.toStdString(), entries));
    return path;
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

// Right after the start, before any click: the keys reach the page view, and Page Down moves
// the document on from its first page.
void pageDownAndTheWheelMoveTheFirstPage(const QString& probeSocket, const QString& name) {
    QJsonObject state;
    QString problem;
    // The document is served on the program's side before the window manager has made the
    // window active on a busy machine; a key pressed before that goes to whatever had the focus,
    // as it would for a user, so the key waits for the window and its page view to take keys.
    ASSERT_TRUE(testsupport::waitFor([&] {
        state = windowprobe::read(probeSocket);
        problem = windowprobe::ribbonProblem(state, name, kPages, 1);
        if (problem.isEmpty())
            problem = windowprobe::keyboardProblem(state);
        return problem.isEmpty();
    })) << problem.toStdString();
    const int scrolled = state.value(QStringLiteral("view")).toObject().value("scrollY").toInt();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Next")}));
    EXPECT_TRUE(testsupport::waitFor([&] {
        state = windowprobe::read(probeSocket);
        const QJsonObject view = state.value(QStringLiteral("view")).toObject();
        return view.value("page").toInt() > 1 || view.value("scrollY").toInt() > scrolled;
    })) << "Page Down did not move the page: " << QJsonDocument(state).toJson().toStdString();
    // The wheel, with the pointer only moved over the page, moves it on: still no click.
    const QJsonObject view = state.value(QStringLiteral("view")).toObject();
    const int before = view.value("scrollY").toInt();
    const int page = view.value("page").toInt();
    ASSERT_TRUE(screenpointer::moveTo(screenpointer::centre(view)));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("5")}));
    EXPECT_TRUE(testsupport::waitFor([&] {
        state = windowprobe::read(probeSocket);
        const QJsonObject now = state.value(QStringLiteral("view")).toObject();
        return now.value("page").toInt() > page || now.value("scrollY").toInt() > before;
    })) << "the wheel did not move the page: " << QJsonDocument(state).toJson().toStdString();
}

struct StartKind {
    const char* name;
    bool dark;       // the stored theme
    bool returning;  // a start before this one, in the same home, opened and closed the file
    int files;       // on the command line
    bool handedOver; // the file comes from a second start
    bool book = false; // the one file is a book (EPUB), not a PDF
};

// Right after a book's start, before any click or wheel: Page Down reaches the book's page,
// which turns from the first chapter (on green) to the second (on blue).
void pageDownTurnsTheBook() {
    ASSERT_TRUE(testsupport::waitFor([] { return chapterOnScreen(qRgb(0, 255, 0)); }))
        << "the book's first chapter never showed";
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Next")}));
    EXPECT_TRUE(testsupport::waitFor([] { return chapterOnScreen(qRgb(0, 0, 255)); }))
        << "Page Down did not turn the book";
}

} // namespace

TEST(ProgramOnScreen, EveryKindOfStartServesItsDocumentFromTheRibbon) {
    if (qEnvironmentVariable("PALIMO_TEST_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager (the shell_on_screen test)";
    const StartKind kinds[] = {
        // name, dark, returning, files, handedOver, book
        {"light, fresh home, one file", false, false, 1, false},
        {"light, returning user, one file", false, true, 1, false},
        {"light, two files", false, false, 2, false},
        {"light, no file, then a hand-over", false, false, 0, true},
        {"dark, fresh home, one file", true, false, 1, false},
        {"dark, returning user, one file", true, true, 1, false},
        {"dark, two files", true, false, 2, false},
        {"dark, no file, then a hand-over", true, false, 0, true},
        {"light, fresh home, one book", false, false, 1, false, true},
        {"dark, fresh home, one book", true, false, 1, false, true},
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
        const QString book =
            kind.book ? writeColouredBook(root.path() + QStringLiteral("/书.epub")) : QString();
        const QStringList files = kind.book         ? QStringList{book}
                                  : kind.files == 2 ? QStringList{first, second}
                                  : kind.files == 1 ? QStringList{first}
                                                    : QStringList{};
        ASSERT_TRUE(run.start(files));
        ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: ready")))
            << run.output().toStdString();
        if (kind.book) {
            pageDownTurnsTheBook();
            ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
            continue;
        }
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
            QString problem;
            EXPECT_TRUE(testsupport::waitFor([&] {
                const QJsonObject state = windowprobe::read(socket);
                problem = windowprobe::ribbonProblem(state, front, kPages, kPages);
                if (problem.isEmpty())
                    problem = windowprobe::keyboardProblem(state);
                return problem.isEmpty();
            })) << problem.toStdString();
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home")}));
        }
        pageDownAndTheWheelMoveTheFirstPage(socket, front);
        clickNextAndGoToEnd(socket, front);
        ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
        EXPECT_EQ(run.process().exitCode(), 0);
    }
}

namespace {

// A shown window of the probe's list whose class is one of classes, or an empty object.
QJsonObject shownWindow(const QJsonObject& state, const QStringList& classes) {
    for (const QJsonValue& value : state.value(QStringLiteral("windows")).toArray())
        if (classes.contains(value.toObject().value(QStringLiteral("class")).toString()))
            return value.toObject();
    return {};
}

// The shown button of the main window named name, or an empty object.
QJsonObject shownButtonNamed(const QJsonObject& state, const QString& name) {
    for (const QJsonValue& value : state.value(QStringLiteral("buttons")).toArray())
        if (value.toObject().value(QStringLiteral("name")).toString() == name)
            return value.toObject();
    return {};
}

// The start page is on the screen: its first side button, "my_start", shows.
bool startPageShown(const QJsonObject& state) {
    return !shownButtonNamed(state, QStringLiteral("my_start")).isEmpty() &&
           state.value(QStringLiteral("currentTab")).toInt() == 0;
}

QString textsOf(const QJsonObject& window) {
    QStringList texts;
    for (const QJsonValue& value : window.value(QStringLiteral("texts")).toArray())
        texts << value.toObject().value(QStringLiteral("text")).toString();
    return texts.join(QLatin1Char('\n'));
}

// A note file holding one highlight on page 1.
QByteArray oneNoteXml() {
    NoteObject* note = createNoteObject(XOB_HIGHLIGHT);
    note->page = 1;
    note->rects = {QRect(1000, 1000, 3000, 500)};
    int length = 0;
    char* data = writeNotesXml({note}, &length);
    QByteArray xml(data, length);
    std::free(data);
    delete note;
    return xml;
}

// The document's note file, as the program names it in the home of root: cut off in the middle,
// as a full disk or a killed copy leaves it.
void writeDamagedNoteFile(const QString& root, const QString& document) {
    const QByteArray xml = oneNoteXml();
    const QString folder =
        ProgramRun::homeFolder(root) + QStringLiteral("/Documents/Vosk/palimo/note");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QLatin1Char('/') + getFileMd5(document) + QStringLiteral(".xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.left(xml.lastIndexOf("</NoteItems>")));
}

} // namespace

// A start whose document cannot be (wholly) read says why in a box over the window, with the
// dark theme's splash picture gone, and after 确定 the user is where they can go on: on the start
// page when nothing opened, else in the document.
TEST(ProgramOnScreen, AStartWhoseDocumentCannotBeReadSaysWhyOverTheWindowAndGoesOn) {
    if (qEnvironmentVariable("PALIMO_TEST_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager (the shell_on_screen test)";
    enum Kind { Missing, DamagedPdf, Folder, DamagedNotes, Fifo, TextFile, DamagedBook };
    const struct {
        const char* name;
        Kind kind;
        const char* message;
    } starts[] = {
        {"a file that is gone", Missing, "文件已不存在"},
        {"a damaged PDF", DamagedPdf, "无法读取交叉引用表"},
        {"a folder", Folder, "无法识别的文件类型"},
        {"a document whose note file is damaged", DamagedNotes, "笔记文件已损坏"},
        {"a FIFO nothing writes to", Fifo, "无法识别的文件类型"},
        {"a text file named .pdf", TextFile, "无法识别的文件类型"},
        {"a damaged book", DamagedBook, "打开文件错误"},
    };
    for (const bool dark : {false, true}) {
        for (const auto& start : starts) {
            SCOPED_TRACE(std::string(dark ? "dark, " : "light, ") + start.name);
            QTemporaryDir root;
            ProgramRun::storeTheme(root.path(), dark);
            QString argument = root.path() + QStringLiteral("/论文.pdf");
            if (start.kind == DamagedPdf) {
                QFile file(argument);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R");
            } else if (start.kind == Folder) {
                argument = root.path() + QStringLiteral("/论文");
                ASSERT_TRUE(QDir().mkpath(argument));
            } else if (start.kind == DamagedNotes) {
                writeDocument(argument);
                writeDamagedNoteFile(root.path(), argument);
            } else if (start.kind == Fifo) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(argument).constData(), 0600), 0);
            } else if (start.kind == TextFile || start.kind == DamagedBook) {
                if (start.kind == DamagedBook)
                    argument = root.path() + QStringLiteral("/书.epub");
                QFile file(argument);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("Plain notes, saved under a PDF name.\n");
            }
            const QString socket = root.path() + QStringLiteral("/probe");
            ProgramRun run(root.path(), {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                         QStringLiteral("PALIMO_UI_PROBE=") + socket});
            ASSERT_TRUE(run.start({argument}));
            const QStringList boxClasses = {QStringLiteral("QMessageBox"),
                                            QStringLiteral("OwnMessageBox")};
            // The box, once the window manager has placed and activated it.
            QJsonObject state;
            QJsonObject box;
            ASSERT_TRUE(testsupport::waitFor([&] {
                const QJsonObject before = box;
                state = windowprobe::read(socket);
                box = shownWindow(state, boxClasses);
                return box.value(QStringLiteral("active")).toBool() && box == before;
            })) << "no message: " << run.output().toStdString();
            EXPECT_TRUE(textsOf(box).contains(QString::fromUtf8(start.message)))
                << textsOf(box).toStdString();
            EXPECT_EQ(box.value(QStringLiteral("class")).toString(),
                      QStringLiteral("OwnMessageBox"))
                << "not the themed box";
            EXPECT_NE(box.value(QStringLiteral("title")).toString(), QStringLiteral("Dialog"));
            EXPECT_TRUE(shownWindow(state, {QStringLiteral("QSplashScreen")}).isEmpty())
                << "the splash picture stands behind the message";
            const QJsonObject main = shownWindow(state, {QStringLiteral("MainWindow")});
            const QPoint off = screenpointer::centre(box) - screenpointer::centre(main);
            EXPECT_LE(off.manhattanLength(), 60)
                << "the box opens away from the window: " << QJsonDocument(state).toJson().toStdString();
            const QJsonArray buttons = box.value(QStringLiteral("buttons")).toArray();
            ASSERT_FALSE(buttons.isEmpty());
            ASSERT_TRUE(screenpointer::click(buttons.last().toObject()));
            if (start.kind == DamagedNotes) {
                pageDownAndTheWheelMoveTheFirstPage(socket, QStringLiteral("论文"));
            } else {
                EXPECT_TRUE(testsupport::waitFor([&] {
                    state = windowprobe::read(socket);
                    return state.value(QStringLiteral("view")).isNull() &&
                           shownWindow(state, boxClasses).isEmpty() && startPageShown(state);
                })) << "not on the start page: " << QJsonDocument(state).toJson().toStdString();
            }
            ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
            EXPECT_EQ(run.process().exitCode(), 0);
        }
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
// behind the document until they are looked at, and the home button brings them.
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
            const QString socket = root.path() + QStringLiteral("/probe");
            ProgramRun run(root.path(), environment + QStringList{"PALIMO_UI_PROBE=" + socket});
            ASSERT_TRUE(run.start({document}));
            ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: first page painted")))
                << run.output().toStdString();
            QFile maps(QStringLiteral("/proc/%1/maps").arg(run.process().processId()));
            ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
            const QByteArray loaded = maps.readAll();
            EXPECT_FALSE(loaded.contains("_dri.so")) << "an OpenGL driver is loaded";
            EXPECT_FALSE(loaded.contains("libcefview_engine.so")) << "the browser is loaded";
            QJsonObject state;
            ASSERT_TRUE(testsupport::waitFor([&] {
                state = windowprobe::read(socket);
                return !shownButtonNamed(state, QStringLiteral("btnHome")).isEmpty();
            }));
            ASSERT_TRUE(screenpointer::click(shownButtonNamed(state, QStringLiteral("btnHome"))));
            EXPECT_TRUE(testsupport::waitFor([&] {
                state = windowprobe::read(socket);
                return startPageShown(state);
            })) << "the home button brought no start page";
            ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
        }
        const QString book = writeColouredBook(root.path() + QStringLiteral("/书.epub"));
        ProgramRun run(root.path(), environment);
        ASSERT_TRUE(run.start({book}));
        EXPECT_TRUE(testsupport::waitFor([] { return chapterOnScreen(qRgb(0, 255, 0)); }))
            << "the book's page never showed";
        ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
    }
}

// A document on a share that answers slowly: from the start until after two page turns (one
// while its digest is read, one after), the window's thread makes no request of the share at
// all (no read, no look at a file's attributes, no open; of the document or of any file beside
// it): on a share that answers one request after the other each would wait behind the
// digest's reads. So also when an older version's note file lies beside the document (its
// notes show), and for a book or a package on the share. The keys go to the page view after a
// click into the page.
TEST(ProgramOnScreen, ADocumentOnASlowShareIsNeverAskedForFromTheWindowsThread) {
    if (qEnvironmentVariable("PALIMO_TEST_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager (the shell_on_screen test)";
    enum Kind { Plain, LegacyNotes, Book, Package };
    const struct {
        const char* name;
        bool oneAtATime;
        Kind kind;
    } shares[] = {
        {"a share answering several requests at once", false, Plain},
        {"a share answering one request at a time", true, Plain},
        {"an older version's note file beside the document", true, LegacyNotes},
        {"a book on the share", true, Book},
        {"a package on the share", true, Package},
    };
    for (const auto& share : shares) {
        SCOPED_TRACE(share.name);
        QTemporaryDir root;
        const QString socket = root.path() + QStringLiteral("/probe");
        const QStringList environment = {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                         QStringLiteral("PALIMO_UI_PROBE=") + socket};
        if (share.kind == Book || share.kind == Package) {
            const QString source = root.path() + QStringLiteral("/share-book");
            const QString mount = root.path() + QStringLiteral("/mnt-book");
            QDir().mkpath(source);
            QDir().mkpath(mount);
            QString name = QStringLiteral("书.epub");
            if (share.kind == Book) {
                writeColouredBook(source + QLatin1Char('/') + name);
            } else {
                // A package whose document was fetched before: it opens from the copy.
                name = QStringLiteral("课件.ykt");
                QFile package(source + QLatin1Char('/') + name);
                ASSERT_TRUE(package.open(QIODevice::WriteOnly));
                package.write("E=https://example.invalid/descriptor.xml\n");
                package.close();
                const QString copies = ProgramRun::homeFolder(root.path()) +
                                       QStringLiteral("/Documents/Vosk/palimo/ykt");
                ASSERT_TRUE(QDir().mkpath(copies));
                writeDocument(copies + QStringLiteral("/copy.pdf"));
                QFile mapping(copies + QStringLiteral("/mapping.json"));
                ASSERT_TRUE(mapping.open(QIODevice::WriteOnly));
                mapping.write(QStringLiteral("{\"%1\": \"copy.pdf\"}").arg(name).toUtf8());
            }
            testsupport::SlowMount slow(source, mount, root.path() + QStringLiteral("/book.log"),
                                        150, 200, true);
            if (!slow.mounted())
                GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
            ProgramRun run(root.path(), environment);
            ASSERT_TRUE(run.start({mount + QLatin1Char('/') + name}));
            if (share.kind == Book) {
                EXPECT_TRUE(testsupport::waitFor([] { return chapterOnScreen(qRgb(0, 255, 0)); }))
                    << "the book's page never showed";
            } else {
                QJsonObject state;
                EXPECT_TRUE(testsupport::waitFor([&] {
                    state = windowprobe::read(socket);
                    return windowprobe::viewPage(state) == 1 &&
                           state.value(QStringLiteral("view")).toObject().value("pages") == kPages;
                })) << "the package's document never showed: "
                    << QJsonDocument(state).toJson().toStdString();
                ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: first page painted")));
            }
            EXPECT_TRUE(slow.windowRequests(run.process().processId()).isEmpty())
                << "the window's thread asked the share: "
                << slow.windowRequests(run.process().processId()).join(", ").toStdString();
            ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
            continue;
        }
        // Its pages sit in an object stream, which the engine reads on a page's first use.
        testsupport::SlowPaper paper(root.path(), QStringLiteral("共享论文"), 175, true,
                                     share.oneAtATime, 3);
        if (!paper.mounted())
            GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
        if (share.kind == LegacyNotes) {
            QFile legacy(QFileInfo(paper.sourcePath()).path() + QStringLiteral("/共享论文.xml"));
            ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
            legacy.write(oneNoteXml());
        }
        ProgramRun run(root.path(), environment);
        ASSERT_TRUE(run.start({paper.path()}));
        const qint64 pid = run.process().processId(); // also the window's thread
        ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: first page painted")))
            << run.output().toStdString();
        QJsonObject state;
        QString problem;
        const auto turnTo = [&](int page, const char* key) {
            ASSERT_TRUE(testsupport::waitFor([&] {
                state = windowprobe::read(socket);
                problem = windowprobe::ribbonProblem(state, QStringLiteral("共享论文"), 3,
                                                     windowprobe::viewPage(state));
                if (problem.isEmpty())
                    problem = windowprobe::keyboardProblem(state);
                return problem.isEmpty();
            })) << problem.toStdString();
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QLatin1String(key)}));
            EXPECT_TRUE(testsupport::waitFor([&] {
                state = windowprobe::read(socket);
                return windowprobe::viewPage(state) == page;
            })) << key
                << " did not turn to page " << page << ": "
                << QJsonDocument(state).toJson().toStdString();
        };
        ASSERT_TRUE(testsupport::waitFor([&] {
            state = windowprobe::read(socket);
            return windowprobe::viewPage(state) == 1;
        })) << QJsonDocument(state).toJson().toStdString();
        ASSERT_TRUE(screenpointer::click(state.value(QStringLiteral("view")).toObject()));
        turnTo(2, "ctrl+Right");
        ASSERT_TRUE(testsupport::waitFor([&] {
            return paper.bulkRead(pid, false) >= paper.bulkSize();
        })) << "the digest never read the file";
        turnTo(3, "ctrl+Right");
        if (share.kind == LegacyNotes)
            EXPECT_TRUE(testsupport::waitFor([&] {
                state = windowprobe::read(socket);
                return state.value(QStringLiteral("view")).toObject().value("notes").toInt() == 1;
            })) << "the note file's note never showed: "
                << QJsonDocument(state).toJson().toStdString();
        EXPECT_TRUE(paper.windowRequests(pid).isEmpty())
            << "the window's thread asked the share: "
            << paper.windowRequests(pid).join(", ").toStdString() << "\n"
            << paper.readers(pid);
        ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
        EXPECT_EQ(run.process().exitCode(), 0);
    }
}
