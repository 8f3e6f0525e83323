// The main window in the test's own process: construction, the deferred initialisation step and
// the ready flag, opens that wait for it, and the stored window geometry.
#include "dialoganswers.h"
#include "document/mdichild.h"
#include "document/walker/dochelperthread.h"
#include "foundation/files/engineopen.h"
#include "foundation/process/processstate.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/widgets/startpolish.h"
#include "foundation/widgets/themehelper.h"
#include "home/hometab.h"
#include "pageview/render/documentrelease.h"
#include "rawhttp.h"
#include "shell/start/readerengine.h"
#include "shell/start/startuparguments.h"
#include "shell/start/winmain.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/window/mainwindow.h"
#include "web/epub/epubhelper.h"
#include "web/showurlform.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QDirIterator>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QTest>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <eventwait.h>
#include <fifoswap.h>
#include <gtest/gtest.h>
#include <pdffixture.h>
#include <slowpaper.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {
QString makeFile(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

// A start with a one-page paper in dir on its command line.
StartupArguments startWithPaper(const QTemporaryDir& dir) {
    const QString document = dir.filePath("paper.pdf");
    testsupport::PdfFixture::savePaper(document.toStdString(), 1);
    StartupArguments arguments;
    arguments.files << document;
    return arguments;
}
} // namespace

TEST(MainWindow, IsTheInstanceFromConstructionToDestructionWithItsDatabase) {
    EXPECT_EQ(MainWindow::instance(), nullptr);
    {
        MainWindow window;
        EXPECT_EQ(MainWindow::instance(), &window);
        EXPECT_NE(MainWindow::getSqliteHelp(MainWindow::instance()), nullptr);
        EXPECT_TRUE(QFile::exists(window.publicDatabase()->path()));
        EXPECT_EQ(window.supportedSuffixes(),
                  QStringList({".zek", ".pdf", ".epub", ".vri", ".zq", ".wem", ".ykt", ".ofd"}));
        EXPECT_FALSE(window.isReady());
    }
    EXPECT_EQ(MainWindow::instance(), nullptr);
    EXPECT_EQ(MainWindow::getSqliteHelp(nullptr), nullptr);
}

TEST(MainWindow, InitialisationStepBuildsTheWindowOnTheFirstLoopTurnAndSetsReady) {
    MainWindow window;
    QSignalSpy initialised(&window, &MainWindow::initialised);
    ASSERT_TRUE(testsupport::waitForSignals(initialised));
    EXPECT_TRUE(window.isReady());
    ASSERT_NE(window.titleBar(), nullptr);
    EXPECT_EQ(window.titleBar()->height(), 35);
    ASSERT_NE(window.pageStack(), nullptr);
    // The home tab first, the document container last; the home tab shows.
    EXPECT_EQ(window.pageStack()->count(), 2);
    EXPECT_NE(window.homeTab(), nullptr);
    EXPECT_EQ(window.pageStack()->currentWidget(), window.homeTab());
    EXPECT_TRUE(window.pageStack()->isAncestorOf(reinterpret_cast<QWidget*>(window.mdiArea())));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // The installation id is made once and kept for the run.
    const QString id = g_installationId;
    EXPECT_FALSE(id.isEmpty());
    window.onInit();
    EXPECT_EQ(g_installationId, id);
    EXPECT_EQ(initialised.count(), 1);
}

namespace {

// Whether this process holds a listening IPv4 socket on port: the inodes of its own open sockets
// looked up in the kernel's table of TCP sockets.
bool thisProcessListensOn(quint16 port) {
    QSet<QByteArray> inodes;
    for (QDirIterator it(QStringLiteral("/proc/self/fd"), QDir::AllEntries | QDir::System);
         it.hasNext();) {
        char target[64] = {};
        if (readlink(QFile::encodeName(it.next()).constData(), target, sizeof target - 1) > 0 &&
            std::strncmp(target, "socket:[", 8) == 0)
            inodes.insert(QByteArray(target + 8).chopped(1));
    }
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    table.readLine(); // the column heads
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 10 || fields[3] != "0A") // 0A: listening
            continue;
        const QByteArray local = fields[1];
        bool ok = false;
        if (local.mid(local.indexOf(':') + 1).toUInt(&ok, 16) == port && ok &&
            inodes.contains(fields[9]))
            return true;
    }
    return false;
}

} // namespace

TEST(MainWindow, TheBookServerRunsFromInitialisationUntilTheWindowGoes) {
    quint16 port = 0;
    {
        MainWindow window;
        EXPECT_EQ(window.epubHelper(), nullptr);
        QSignalSpy initialised(&window, &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
        ASSERT_NE(window.epubHelper(), nullptr);
        const QUrl base(window.epubHelper()->baseUrl);
        EXPECT_EQ(base.host(), "127.0.0.1");
        port = static_cast<quint16>(base.port());
        const QByteArray answer = rawhttp::exchange(
            port, "GET /KEY/nothing.html HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                      "\r\nConnection: close\r\n\r\n");
        // It answers: no book is registered under the key.
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << answer.constData();
        EXPECT_TRUE(thisProcessListensOn(port));
    }
    // The server is gone with the window. Asked of this process's own sockets: test programs
    // running beside this one start book servers on the same ports and may take it at once.
    EXPECT_FALSE(thisProcessListensOn(port));
}

TEST(MainWindow, TheOffScreenPrintFormLivesFromInitialisationUntilTheWindowGoes) {
    {
        MainWindow window;
        EXPECT_EQ(g_offScreenRenderForm, nullptr);
        QSignalSpy initialised(&window, &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
        ShowUrlForm* form = g_offScreenRenderForm;
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->parentWidget(), nullptr);
        EXPECT_TRUE(form->printMode);
        EXPECT_FALSE(form->isVisible());
        // An export cut short by the window's end must not leave later exports refused.
        g_exportingPdf = true;
    }
    EXPECT_EQ(g_offScreenRenderForm, nullptr);
    EXPECT_FALSE(g_exportingPdf);
}

// A start with a document polishes only what its first page shows before the page is up; the
// hidden rest (menus, the pages of other tabs) is polished after it, as Qt polishes every widget.
// The document's walker (every page's text) starts after the page too, and then runs whole. In
// both themes: the dark one builds its window behind the splash and shows it afterwards.
TEST(MainWindow, AStartWithADocumentLeavesNoWidgetUnpolishedOnceThePageIsUp) {
    QTemporaryDir folder;
    const StartupArguments arguments = startWithPaper(folder);
    const auto unpolished = [] {
        QStringList names;
        for (QWidget* widget : startpolish::unpolishedWidgets())
            names << QString::fromLatin1(widget->metaObject()->className()) + "/" +
                         widget->objectName();
        return names;
    };
    for (const int theme : {1, 2}) {
        SCOPED_TRACE(theme == 2 ? "dark" : "light");
        ThemeHelper::resetForTest();
        ThemeHelper::setAppearance(theme);
        ThemeHelper::setStyleSheet();
        QPointer<DocHelperThread> walker;
        bool walkedBeforeThePage = true;
        std::unique_ptr<MainWindow> window = startMainWindow(arguments, [&](MainWindow& made) {
            // Connected before the document's window asks for the same signal.
            QObject::connect(&made, &MainWindow::laterStepsTaken, &made, [&] {
                MdiChild* child = made.currentMdiChild();
                walker = child ? child->docHelperThread() : nullptr;
                walkedBeforeThePage = !walker || walker->isRunning() || walker->isFinished();
            });
        });
        QSignalSpy laterSteps(window.get(), &MainWindow::laterStepsTaken);
        ASSERT_TRUE(testsupport::waitForSignals(laterSteps)); // the first page is painted
        EXPECT_FALSE(walkedBeforeThePage);
        EXPECT_TRUE(testsupport::waitFor([&] { return walker && walker->isFinished(); }));
        EXPECT_TRUE(testsupport::waitFor([&] { return unpolished().isEmpty(); }))
            << unpolished().join(", ").toStdString();
        window.reset();
        joinDocumentCloseThreads(); // the document is released on its thread
    }
    qApp->setStyleSheet(QString());
    ThemeHelper::resetForTest();
    QSettings().remove("APPEARANCE/OVERALL_APPEARANCE");
}

// A close that comes while the home tab is still being built, a step a turn after the first page
// (a terminating signal right after the start): the close takes every web form, the home tab's
// half-built one too, so no later step may run after it. One did, and used the form it had lost.
TEST(MainWindow, ACloseWhileTheHomeTabIsBuiltTakesNoLaterStep) {
    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window =
        startMainWindow(startWithPaper(folder), [](MainWindow&) {});
    QSignalSpy laterSteps(window.get(), &MainWindow::laterStepsTaken);
    // A real event loop throughout, as the program's: the forms the close takes are deleted in it.
    QEventLoop loop;
    // Looked at once a turn, between the steps: closed as soon as the home tab has its own web
    // page's form, some steps before the tab is whole.
    bool closed = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* home = window->findChild<HomeTab*>();
        if (closed || !home || !home->findChild<ShowUrlForm*>(QStringLiteral("showURLForm")))
            return;
        closed = true;
        EXPECT_TRUE(laterSteps.isEmpty()) << "the home tab was built before the watch saw it";
        window->close();
        // The turns the remaining steps would take, and the forms' deletion.
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    });
    watch.start();
    QTimer::singleShot(testsupport::kEventDeadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
    watch.stop();
    ASSERT_TRUE(closed);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(laterSteps.isEmpty());
    window.reset();
    joinDocumentCloseThreads();
    g_mainWindowClosing.store(false);
}

// The dark start shows its window only after the initialisation step: the document waiting
// for the shown window is in it before the event loop turns again, so the window's first paint
// shows it instead of an empty document area.
TEST(MainWindow, ADocumentWaitingForTheShownWindowIsOpenedAsItShows) {
    QTemporaryDir folder;
    const QString document = folder.filePath("paper.pdf");
    testsupport::PdfFixture::savePaper(document.toStdString(), 1);
    MainWindow window;
    QSignalSpy opened(&window, &MainWindow::openRequested);
    window.openFileWhenReady(document);
    ASSERT_TRUE(testsupport::waitFor([&] { return window.isReady(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened.count(), 0); // hidden, it waits
    window.showAndActivate();
    EXPECT_EQ(opened.count(), 1);
    window.close();
    joinDocumentCloseThreads(); // the document is released on its thread
}

TEST(MainWindow, OpensThatArriveBeforeReadyWaitAndFollowInArrivalOrder) {
    QTemporaryDir dir;
    const QString first = makeFile(dir, QStringLiteral("first.pdf"));
    const QString second = makeFile(dir, QStringLiteral("第二.pdf"));
    const QString gone = QFileInfo(makeFile(dir, QStringLiteral("gone.pdf"))).canonicalFilePath();
    ScopedDialogAnswers answers; // the empty files cannot be opened: their error boxes
    MainWindow window;
    QSignalSpy opened(&window, &MainWindow::openRequested);
    // Asked for, then removed before the window could open it.
    window.openFileWhenReady(gone);
    ASSERT_TRUE(QFile::remove(gone));
    // Nothing of this is a file: it only brings the window forward.
    window.openSecondryAppFile(QStringLiteral("activePreApp"));
    window.openSecondryAppFile(dir.path());
    window.openSecondryAppFile(first);
    window.openSecondryAppFile(second);
    window.openFileWhenReady(QString());
    EXPECT_FALSE(window.isReady());
    ASSERT_TRUE(testsupport::waitFor([&] { return opened.count() >= 3; }));
    QTest::qWait(1200); // later polls open nothing twice
    ASSERT_EQ(opened.count(), 3);
    EXPECT_EQ(opened[0][0].toString(), gone);
    EXPECT_EQ(opened[1][0].toString(), first);
    EXPECT_EQ(opened[2][0].toString(), second);
    // The engine opened the first ahead while the window was built; the window's open went no
    // further than finding it gone, and it does not stay open.
    for (const QString& path : {gone, first, second})
        EXPECT_EQ(takeEngineDocumentOpenedAhead(path).context, nullptr) << path.toStdString();
    // No page of them is ever painted; the home tab, left for after the first page, comes all
    // the same.
    EXPECT_TRUE(testsupport::waitFor([&] { return window.homeTab() != nullptr; }));
}

// Second starts' documents open in the order they came, also when where the first leads is
// found after the second's: its share answers one request at a time and is busy reading.
TEST(MainWindow, SecondStartsOpenInArrivalOrderWhicheverLookEndsFirst) {
    QTemporaryDir root;
    testsupport::SlowPaper paper(root.path(), QStringLiteral("慢"), 175, false, true);
    if (!paper.mounted())
        GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
    const QString local = makeFile(root, QStringLiteral("local.pdf"));
    ScopedDialogAnswers answers; // the empty file cannot be opened: its error box
    auto window = std::make_unique<MainWindow>();
    ASSERT_TRUE(testsupport::waitFor([&] { return window->isReady(); }));
    window->showAndActivate();
    QSignalSpy opened(window.get(), &MainWindow::openRequested);
    testsupport::BusyReader reader(paper.path());
    ASSERT_TRUE(testsupport::waitFor([&] { return paper.bulkRead(getpid(), false) > 0; }));
    window->openSecondryAppFile(paper.path());
    window->openSecondryAppFile(local);
    EXPECT_TRUE(testsupport::waitFor([&] { return opened.count() >= 2; }));
    reader.stop();
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened[0][0].toString().toStdString(), paper.path().toStdString());
    EXPECT_EQ(opened[1][0].toString().toStdString(), local.toStdString());
    // The paper's tab comes before the window goes, as a user would see it.
    EXPECT_TRUE(testsupport::waitFor([&] { return window->activeMdiChild() != nullptr; }));
    window.reset();
    joinDocumentCloseThreads(); // the document is released on its thread
}

// The start's document swapped for a FIFO after the open ahead of the window checked it, and
// before the engine opened it, holds nothing: the engine read the file that was checked. The
// window shows that file without looking at the path again (a look there would wait for a file
// system that answers slowly), whether the FIFO is still there as the window opens it or the
// file is back by then.
TEST(MainWindow, AStartDocumentSwappedForAFifoAfterItsCheckHoldsNothing) {
    const struct {
        bool fileBack;
        int tabs;
        QString shown;
    } cases[] = {
        {false, 1, QString()},
        {true, 1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileBack ? "file back" : "FIFO stays");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("换.pdf"));
        testsupport::PdfFixture::savePaper(path.toStdString(), 2);
        QStringList shown;
        ScopedDialogAnswers answers;
        answers.push([&shown](const ModalRequest& r) {
            QStringList texts;
            for (QLabel* label : r.dialog->findChildren<QLabel*>())
                texts << label->text();
            shown << r.dialog->windowTitle() + "/" + texts.join("|");
            r.dialog->reject();
            return QVariant();
        });
        std::unique_ptr<MainWindow> window;
        const bool settled = testsupport::settleWithFifoSwapped(path, [&] {
            window = std::make_unique<MainWindow>();
            window->openFileWhenReady(path);
        });
        EXPECT_EQ(testsupport::fifoSwaps(), 1);
        ASSERT_TRUE(settled) << "the engine opened the FIFO";
        if (c.fileBack)
            ASSERT_TRUE(::rename(QFile::encodeName(path + ".kept").constData(),
                                 QFile::encodeName(path).constData()) == 0);
        ASSERT_TRUE(testsupport::waitFor([&] { return window->isReady(); }));
        QSignalSpy opened(window.get(), &MainWindow::openRequested);
        window->showAndActivate();
        ASSERT_TRUE(testsupport::waitForSignals(opened));
        EXPECT_EQ(window->mdiArea()->subWindowList().size(), c.tabs);
        if (c.shown.isEmpty())
            EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        else
            EXPECT_TRUE(shown.size() == 1 && shown.at(0).contains(c.shown))
                << shown.join('\n').toStdString();
        // The GUI thread goes on: a timer queued now still fires.
        bool turned = false;
        QTimer::singleShot(0, window.get(), [&turned] { turned = true; });
        EXPECT_TRUE(testsupport::waitFor([&] { return turned; }));
        window.reset();
        joinDocumentCloseThreads();
    }
}

TEST(MainWindow, RestoresStoredGeometryPullingBackOnlyTheEdgeThatLeftTheScreen) {
    const struct {
        QVariant stored;
        QSize requested;
        QRect expected;
    } cases[] = {
        {QVariant(), QSize(), QRect(200, 200, 850, 530)},
        {QRect(-50, 30, 600, 400), QSize(), QRect(0, 30, 550, 400)},
        {QRect(10, -20, 600, 400), QSize(), QRect(10, 0, 600, 380)},
        {QRect(100, 120, 600, 400), QSize(800, 600), QRect(100, 120, 800, 600)},
    };
    for (const auto& c : cases) {
        QSettings settings;
        settings.clear();
        if (c.stored.isValid())
            settings.setValue(QStringLiteral("MainWindow-geomery"), c.stored);
        settings.sync();
        MainWindow window;
        window.readSettings(false, c.requested);
        EXPECT_EQ(window.geometry(), c.expected) << c.expected.x() << "," << c.expected.width();
        EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
    }
}

TEST(MainWindow, NewWindowUnderTheCursorStaysOnTheScreen) {
    QSettings settings;
    settings.clear();
    settings.sync();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QCursor::setPos(area.center().x(), area.bottom() - 5);
    if (QCursor::pos() != QPoint(area.center().x(), area.bottom() - 5))
        GTEST_SKIP() << "this platform cannot move the cursor";
    MainWindow window;
    window.readSettings(true, QSize(400, 300));
    EXPECT_EQ(window.geometry().size(), QSize(400, 300));
    EXPECT_LE(window.geometry().bottom(), area.bottom());
    EXPECT_EQ(window.geometry().left(), area.center().x() - 200);
}

TEST(MainWindow, MaximisedStateIsRestoredAndKeepsTheLastNormalGeometry) {
    QSettings settings;
    settings.clear();
    settings.setValue(QStringLiteral("MainWindow-geomery"), QRect(40, 50, 700, 500));
    settings.setValue(QStringLiteral("MainWindow-WindowMaximized"), true);
    settings.sync();
    {
        MainWindow window;
        window.readSettings(true, QSize(300, 300));
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        window.writeSettings();
    }
    QSettings after;
    EXPECT_EQ(after.value(QStringLiteral("MainWindow-geomery")).toRect(), QRect(40, 50, 700, 500));
    EXPECT_TRUE(after.value(QStringLiteral("MainWindow-WindowMaximized")).toBool());
}
