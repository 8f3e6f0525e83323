// The built program started as a user starts it: every document named on its command line opens,
// as every document a second start hands over does, and a first start with no window size of
// the user's yet opens the default window.
#include "programrun.h"
#include "windowprobe.h"

#include <pdffixture.h>
#include <slowpaper.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <csignal>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <eventwait.h>
#include <gtest/gtest.h>

namespace {

const QString kReady = QStringLiteral("palimo: ready");

QString settingsPath(const QString& root) {
    return ProgramRun::homeFolder(root) + QStringLiteral("/.config/Vosk/palimo.conf");
}

// The reader's own opens in the engine's record (their option block starts with its size, 728,
// and flags 0x40101), with the path each opened.
QStringList readerOpens(const QString& trace) {
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList paths;
    static const QRegularExpression open(QStringLiteral("^274 \"([^\"]*)\" .*\\{d802000001010400"));
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QRegularExpressionMatch m = open.match(line);
        if (m.hasMatch())
            paths << m.captured(1);
    }
    return paths;
}

QString writePdf(const QString& path) {
    testsupport::PdfFixture pdf;
    pdf.addPage(300, 300);
    pdf.text(40, 100, 12, "paper");
    pdf.save(path.toStdString());
    return path;
}

// Puts the file at from in path's place with one rename(2) of a fresh link to it, so that path
// is always there: one name of it or the other's.
bool putInPlace(const QByteArray& from, const QByteArray& path) {
    const QByteArray link = path + ".link";
    ::unlink(link.constData());
    return ::link(from.constData(), link.constData()) == 0 &&
           ::rename(link.constData(), path.constData()) == 0;
}

} // namespace

TEST(ProgramStart, EveryDocumentOnTheCommandLineOpensAsFromASecondStart) {
    QTemporaryDir root;
    QDir().mkpath(root.path() + "/docs");
    QStringList first, second;
    for (const char* name : {"一.pdf", "two.pdf", "three 3.pdf"})
        first << writePdf(root.path() + "/docs/" + QString::fromUtf8(name));
    for (const char* name : {"四.pdf", "five.pdf"})
        second << writePdf(root.path() + "/docs/" + QString::fromUtf8(name));
    const QString trace = root.path() + QStringLiteral("/trace.txt");
    ProgramRun run(root.path(), {QStringLiteral("DOCORA_TRACE=") + trace});
    ASSERT_TRUE(run.start(first));
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    EXPECT_TRUE(testsupport::waitFor([&] { return readerOpens(trace).size() >= 3; }))
        << readerOpens(trace).join('\n').toStdString();
    EXPECT_EQ(readerOpens(trace), first);

    ProgramRun again(root.path());
    ASSERT_TRUE(again.start(second));
    ASSERT_TRUE(again.waitForFinished());
    EXPECT_EQ(again.process().exitCode(), 0);
    EXPECT_TRUE(testsupport::waitFor([&] { return readerOpens(trace).size() >= 5; }))
        << readerOpens(trace).join('\n').toStdString();
    EXPECT_EQ(readerOpens(trace), first + second);
    ASSERT_TRUE(run.signalAndWait(SIGTERM));
    EXPECT_EQ(run.process().exitCode(), 0);
}

// A first start has no window of the user's yet: the default size, 850 x 530, placed below the
// cursor, never beyond the screen's top or left edge. The window is stored when the program
// ends.
TEST(ProgramStart, AFirstStartOpensTheDefaultWindow) {
    QTemporaryDir root;
    ProgramRun run(root.path());
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM));
    const QSettings stored(settingsPath(root.path()), QSettings::IniFormat);
    ASSERT_TRUE(stored.contains(QStringLiteral("MainWindow-geomery")));
    const QRect g = stored.value(QStringLiteral("MainWindow-geomery")).toRect();
    EXPECT_EQ(g.size(), QSize(850, 530));
    EXPECT_GE(g.x(), 0);
    EXPECT_GE(g.y(), 0);
}

// A note file that a killed save left under its staged name ("<digest>.xml.<six>") is gone
// after the next start whatever its age (no save holds it); the note files themselves stay.
TEST(ProgramStart, AStartRemovesNoteFilesThatKilledSavesLeftStaged) {
    QTemporaryDir root;
    const QString notes =
        ProgramRun::homeFolder(root.path()) + QStringLiteral("/Documents/Vosk/palimo/note");
    ASSERT_TRUE(QDir().mkpath(notes));
    const auto make = [&](const QString& name, bool old) {
        QFile file(notes + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Notes/>");
        file.flush(); // a later write would make the file new again
        if (old)
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                         QFileDevice::FileModificationTime));
    };
    make(QStringLiteral("0123abcd.xml"), true);
    make(QStringLiteral("0123abcd.xml.k3J4h5"), true);
    make(QStringLiteral("0123abcd.xml.n0W0n0"), false);
    ProgramRun run(root.path());
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM));
    EXPECT_EQ(QDir(notes).entryList(QDir::Files, QDir::Name),
              (QStringList{"0123abcd.xml"}));
}

// A document named on the command line that is not there (moved, or a stale desktop link) is
// said with the reader's missing-file message, not passed over in silence.
TEST(ProgramStart, ADocumentOnTheCommandLineThatIsGoneIsSaid) {
    QTemporaryDir root;
    const QString socket = root.path() + QStringLiteral("/probe");
    ProgramRun run(root.path(), {QStringLiteral("PALIMO_UI_PROBE=") + socket});
    ASSERT_TRUE(run.start({root.path() + QStringLiteral("/不在.pdf")}));
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    QJsonArray dialogs;
    EXPECT_TRUE(testsupport::waitFor([&] {
        dialogs = windowprobe::read(socket).value(QStringLiteral("dialogs")).toArray();
        return !dialogs.isEmpty();
    })) << "no message";
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.at(0).toString().contains(QStringLiteral("文件已不存在")))
        << dialogs.at(0).toString().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
    EXPECT_EQ(run.process().exitCode(), 0);
}

// Started as root without QTWEBENGINE_DISABLE_SANDBOX, as a plain "palimo" from a terminal: the
// browser engine of the start page comes up (it refuses its sandbox to root, and used to end
// the whole program with code 1 and no word), and the program ends normally when asked.
TEST(ProgramStart, AStartAsRootWithoutTheSandboxSwitchComesUp) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root's start lacks the browser's sandbox";
    QTemporaryDir root;
    ProgramRun run(root.path(), {QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")});
    ASSERT_TRUE(run.start());
    // Qt WebEngine's own line when it starts without the sandbox.
    EXPECT_TRUE(run.waitForOutput(QStringLiteral("Sandboxing disabled")))
        << run.output().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
    EXPECT_EQ(run.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process().exitCode(), 0) << run.output().toStdString();
}

// The document's path is swapped between a PDF and a FIFO nothing writes to while the program
// starts and until its window shows the document or a message; then the FIFO is left at the
// path. Whatever the start found there, it reads nothing by the path again (that open would wait
// for a writer): the window answers, and SIGTERM ends the program through its close, code 0.
TEST(ProgramStart, AStartWhosePathIsSwappedForAFifoEndsOnSigterm) {
    constexpr int kStarts = 8;
    std::mt19937 random(20261217);
    for (int n = 0; n < kStarts; ++n) {
        SCOPED_TRACE("start " + std::to_string(n + 1));
        QTemporaryDir root;
        const QByteArray pdf = QFile::encodeName(writePdf(root.path() + QStringLiteral("/real.pdf")));
        const QByteArray fifo = QFile::encodeName(root.path() + QStringLiteral("/fifo"));
        const QString path = root.path() + QStringLiteral("/x swap.pdf");
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
        ASSERT_TRUE(putInPlace(pdf, name));
        std::atomic<bool> stop{false};
        const unsigned seed = random();
        std::thread swapper([&, seed] {
            std::mt19937 pause(seed);
            std::uniform_int_distribution<int> micros(0, 1500);
            while (!stop.load()) {
                putInPlace(pdf, name);
                ::usleep(useconds_t(micros(pause)));
                putInPlace(fifo, name);
                ::usleep(useconds_t(micros(pause)));
            }
        });
        const QString socket = root.path() + QStringLiteral("/probe");
        ProgramRun run(root.path(), {QStringLiteral("PALIMO_UI_PROBE=") + socket});
        const bool started = run.start({path});
        QJsonObject state;
        const bool settled = started && testsupport::waitFor([&] {
            state = windowprobe::read(socket);
            return state.value(QStringLiteral("view")).isObject() ||
                   !state.value(QStringLiteral("dialogs")).toArray().isEmpty();
        });
        stop = true;
        swapper.join(); // the FIFO stays at the path
        ASSERT_TRUE(started);
        EXPECT_TRUE(settled) << "the window never showed the document or a message: "
                             << run.output().toStdString();
        struct stat atPath {};
        ASSERT_EQ(::stat(name.constData(), &atPath), 0);
        EXPECT_TRUE(S_ISFIFO(atPath.st_mode));
        // The window answers with the FIFO at the path (one that waits on the FIFO never does;
        // a busy machine may keep one probe waiting past its own two seconds), and then takes
        // the signal.
        EXPECT_TRUE(testsupport::waitFor([&] { return !windowprobe::read(socket).isEmpty(); }))
            << "the window does not answer";
        ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
        EXPECT_EQ(run.process().exitStatus(), QProcess::NormalExit) << run.output().toStdString();
        EXPECT_EQ(run.process().exitCode(), 0);
    }
}


// A document on a file system that answers slowly (each open and each read waits, as a share's
// can): its whole-file digest, which names its notes and caches, is read once, after the first
// page, by a thread other than the window's; the window's own thread reads none of the file and
// answers meanwhile. So for the document on the command line, for one opened later, which a
// second start hands over as a file manager's double click does, and for both when a restart
// reopens the last session.
TEST(ProgramStart, ASlowFileIsDigestedOnceOffTheWindowsThread) {
    QTemporaryDir root;
    testsupport::SlowPaper paper(root.path(), QStringLiteral("slow paper"), 161);
    ASSERT_GT(paper.bulkSize(), 1024 * 1024);
    if (!paper.mounted())
        GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
    // The user's preference: the next start reopens the documents this one ends with.
    QSettings(settingsPath(root.path()), QSettings::IniFormat)
        .setValue(QStringLiteral("APP/OPEN_LAST_FILE"), true);

    const QString socket = root.path() + QStringLiteral("/probe");
    ProgramRun run(root.path(), {QStringLiteral("PALIMO_UI_PROBE=") + socket});
    ASSERT_TRUE(run.start({paper.path()}));
    const qint64 pid = run.process().processId();
    ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: first page painted")))
        << run.output().toStdString();
    // While the digest reads the bulk, the window answers.
    ASSERT_TRUE(testsupport::waitFor([&] { return paper.bulkRead(pid, false) > 0; }))
        << "the bulk is never read";
    EXPECT_FALSE(windowprobe::read(socket).isEmpty()) << "the window does not answer";
    ASSERT_TRUE(
        testsupport::waitFor([&] { return paper.bulkRead(pid, false) >= paper.bulkSize(); }));
    EXPECT_EQ(paper.bulkRead(pid, true), 0) << "the window's thread read the file's bulk:\n"
                                            << paper.readers(pid);
    // Nor any other part of it: each read of such a file system holds the window as long. The
    // engine's reads of the open and the first page are kept, not made again by the window's
    // calls on the document.
    EXPECT_TRUE(paper.windowReads(pid).isEmpty()) << paper.windowReads(pid).join(", ").toStdString();
    // Once: the next ones ask for the digest (the recent list's row, the notes, the analysis).
    QJsonObject state;
    EXPECT_TRUE(testsupport::waitFor([&] {
        state = windowprobe::read(socket);
        return state.value(QStringLiteral("view")).isObject();
    }));
    EXPECT_EQ(paper.bulkRead(pid, false), paper.bulkSize()) << "the bulk was read more than once:\n"
                                                            << paper.readers(pid);

    // The later document: its tab comes, in front, and its digest is read, all without the
    // window's thread reading any of it.
    testsupport::SlowPaper later(root.path(), QStringLiteral("later paper"), 162);
    ASSERT_TRUE(later.mounted());
    ProgramRun again(root.path());
    ASSERT_TRUE(again.start({later.path()}));
    ASSERT_TRUE(again.waitForFinished());
    EXPECT_TRUE(testsupport::waitFor([&] {
        state = windowprobe::read(socket);
        for (const QJsonValue& tab : state.value(QStringLiteral("tabs")).toArray())
            if (tab.toObject().value(QStringLiteral("current")).toBool())
                return tab.toObject().value(QStringLiteral("text")).toString() ==
                           QStringLiteral("later paper") &&
                       windowprobe::viewPage(state) >= 1;
        return false;
    })) << "the later document's tab never came in front";
    EXPECT_TRUE(
        testsupport::waitFor([&] { return later.bulkRead(pid, false) >= later.bulkSize(); }))
        << "the later document's bulk is never read";
    EXPECT_TRUE(later.windowReads(pid).isEmpty()) << "the window's thread read the later document: "
                                                  << later.windowReads(pid).join(", ").toStdString()
                                                  << "\n" << later.readers(pid);

    ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
    EXPECT_EQ(run.process().exitCode(), 0);
    EXPECT_EQ(paper.bulkRead(pid, false), paper.bulkSize()) << "the bulk was read more than once:\n"
                                                            << paper.readers(pid);

    // The restart reopens both, the first first, and its window's thread reads neither.
    const QString restartSocket = root.path() + QStringLiteral("/probe-restart");
    ProgramRun restart(root.path(), {QStringLiteral("PALIMO_UI_PROBE=") + restartSocket});
    ASSERT_TRUE(restart.start());
    const qint64 restarted = restart.process().processId();
    QStringList reopened;
    EXPECT_TRUE(testsupport::waitFor([&] {
        reopened.clear();
        state = windowprobe::read(restartSocket);
        for (const QJsonValue& tab : state.value(QStringLiteral("tabs")).toArray())
            if (tab.toObject().value(QStringLiteral("text")).toString().endsWith(
                    QStringLiteral(" paper")))
                reopened << tab.toObject().value(QStringLiteral("text")).toString();
        return reopened.size() == 2 && windowprobe::viewPage(state) >= 1;
    })) << "reopened: " << reopened.join(", ").toStdString() << "\n"
        << restart.output().toStdString() << "\nthe run before:\n"
        << run.output().toStdString();
    EXPECT_EQ(reopened, (QStringList{"slow paper", "later paper"}));
    for (const testsupport::SlowPaper* document : {&paper, &later}) {
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return document->bulkRead(restarted, false) >= document->bulkSize(); }))
            << document->path().toStdString() << ": the bulk is never read after the restart";
        EXPECT_TRUE(document->windowReads(restarted).isEmpty())
            << "the window's thread read " << document->path().toStdString() << ": "
            << document->windowReads(restarted).join(", ").toStdString() << "\n"
            << document->readers(restarted);
    }
    ASSERT_TRUE(restart.signalAndWait(SIGTERM)) << restart.output().toStdString();
    EXPECT_EQ(restart.process().exitCode(), 0);
}
