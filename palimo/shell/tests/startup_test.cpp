// The built program, run headless: start-up to the ready flag, the engine's start and stop
// through its recording mode, the link-scheme entry, clean ends, and the single-instance guard.
#include "programrun.h"

#include <childprocesses.h>
#include <fakeservices.h>
#include <pdffixture.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <eventwait.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const QString kReady = QStringLiteral("palimo: ready");

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// Runs a second instance in root and returns its exit code (-1 when it hangs or crashes).
int runSecondInstance(const QString& root, const QStringList& arguments) {
    ProgramRun second(root);
    if (!second.start(arguments) || !second.waitForFinished()) {
        ADD_FAILURE() << "the second instance did not end: " << second.output().toStdString();
        return -1;
    }
    return second.process().exitStatus() == QProcess::NormalExit ? second.process().exitCode() : -1;
}
// Takes the single-instance guard as a first instance would, without listening behind it: an
// exclusive lock on the guard file in the private folder, held while the returned descriptor
// stays open (-1 when it could not be taken).
int holdGuardLock(const QString& privateFolder) {
    QDir().mkpath(privateFolder);
    ::chmod(QFile::encodeName(privateFolder).constData(), 0700);
    const QByteArray path =
        QFile::encodeName(privateFolder + QStringLiteral("/singlePalimo-") +
                          QString::number(::getuid()) + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

QString privateFolderOf(const QString& root) {
    return ProgramRun::tempFolder(root) + QStringLiteral("/palimo-") + QString::number(::getuid());
}

// Takes the System V semaphore that a QSharedMemory keyed "singlePalimo-<uid>" in root's temporary
// folder locks with, as another user could: its key file made, the semaphore open to all at
// zero, and a process of that user waiting to take it without giving it back. A start that sets
// the semaphore up and waits on it then waits for ever. Returns the semaphore's id (-1 on
// failure) and the waiting process in waiter; the caller removes the semaphore and reaps it.
int holdSharedMemorySemaphore(const QString& root, pid_t* waiter) {
    const QByteArray key = "singlePalimo-" + QByteArray::number(::getuid());
    const QString file =
        ProgramRun::tempFolder(root) + QStringLiteral("/qipc_systemsem_singlePalimo") +
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    QFile made(file);
    if (!made.open(QIODevice::WriteOnly))
        return -1;
    made.close();
    const bool root_ = ::getuid() == 0;
    if (root_ && ::chown(QFile::encodeName(file).constData(), 65534, 65534) != 0)
        return -1;
    const int id = ::semget(::ftok(QFile::encodeName(file).constData(), 'Q'), 1, IPC_CREAT | 0666);
    if (id < 0 || ::semctl(id, 0, SETVAL, 0) != 0)
        return -1;
    *waiter = ::fork();
    if (*waiter == 0) {
        // Only system calls here: the parent has threads.
        if (root_ && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        sembuf take{0, -1, 0};
        ::semop(id, &take, 1);
        ::_exit(0);
    }
    return *waiter > 0 ? id : -1;
}
} // namespace

TEST(Startup, ReachesReadyStartsEngineInOrderAndStopsItLastOnSigterm) {
    QTemporaryDir root;
    const QString trace = root.path() + QStringLiteral("/trace.txt");
    ProgramRun run(root.path(), {QStringLiteral("DOCORA_TRACE=") + trace});
    const QString schemeEntry =
        ProgramRun::homeFolder(root.path()) +
        QStringLiteral("/.local/share/applications/palimo9-handler.desktop");
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    // The link scheme is registered among the start's later steps, which a close cuts short.
    ASSERT_TRUE(testsupport::waitFor([&] { return QFile::exists(schemeEntry); }))
        << run.output().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
    EXPECT_EQ(run.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process().exitCode(), 0);

    const QStringList lines = readLines(trace);
    const QString privateTemp =
        QRegularExpression::escape(ProgramRun::tempFolder(root.path()) +
                                   QStringLiteral("/palimo-") + QString::number(::getuid()));
    const QStringList expected = {
        QStringLiteral("344 \"%1/zek\\.log\" 5 -> void").arg(privateTemp),
        QStringLiteral("204 -> void"),
        QStringLiteral("81 \"SetClientAllocFun\" [1-9][0-9]* -> 0"),
        QStringLiteral("81 \"EnableFontDarken\" 1 -> 0"),
        QStringLiteral("81 \"MaxPredrawThread\" 5 -> 0"),
        QStringLiteral("81 \"SetMaxPageImageCacheObj\" 0 -> 0"),
        QStringLiteral("81 \"ForceBackground\" 1 -> 0"),
        QStringLiteral("81 \"ForceBackgroundMinValue\" 200 -> 0"),
        QStringLiteral("81 \"SetMemFontFileMaxSize\" 1048576 -> 0"),
        QStringLiteral("336 524288000 1000 \"%1/[^\"]+\" 1 536870912 2000 -> void")
            .arg(privateTemp),
        QStringLiteral("342 0x[0-9a-f]*[1-9a-f][0-9a-f]* -> void"),
        QStringLiteral("366 0x[0-9a-f]*[1-9a-f][0-9a-f]* -> void"),
    };
    ASSERT_GT(lines.size(), expected.size()) << lines.join('\n').toStdString();
    for (int i = 0; i < expected.size(); ++i) {
        const QRegularExpression re(QLatin1Char('^') + expected[i] + QLatin1Char('$'));
        EXPECT_TRUE(re.match(lines[i]).hasMatch())
            << "line " << i << ": " << lines[i].toStdString();
    }
    EXPECT_EQ(lines.last(), QStringLiteral("125 -> void"));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^125 "))).size(), 1);

    // The terminating signal went through the window's close: its geometry is stored.
    QSettings stored(ProgramRun::homeFolder(root.path()) +
                         QStringLiteral("/.config/Vosk/palimo.conf"),
                     QSettings::IniFormat);
    EXPECT_TRUE(stored.contains(QStringLiteral("MainWindow-geomery")));
    EXPECT_FALSE(stored.value(QStringLiteral("IDForUser")).toString().isEmpty());
    EXPECT_EQ(modeOf(stored.fileName()), 0600u); // it holds service settings
    // The link scheme is registered for this user.
    const QStringList entry = readLines(schemeEntry);
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=x-scheme-handler/palimo9;")));
    EXPECT_TRUE(
        entry.contains(QStringLiteral("Exec=\"%1\" %u").arg(QStringLiteral(PALIMO_PROGRAM))));
}

TEST(Startup, SecondInstanceHandsItsArgumentToTheFirstAndExitsZero) {
    QTemporaryDir root;
    ProgramRun first(root.path());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForOutput(kReady)) << first.output().toStdString();

    // The guard's socket and lock sit in the private folder, where no other user can take
    // their names first, and the socket admits only its own user.
    const QString uid = QString::number(::getuid());
    const QString privateFolder =
        ProgramRun::tempFolder(root.path()) + QStringLiteral("/palimo-") + uid;
    const QString socket = privateFolder + QStringLiteral("/singlePalimo-") + uid;
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(socket).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(modeOf(privateFolder), 0700u);
    EXPECT_TRUE(QDir(ProgramRun::tempFolder(root.path()))
                    .entryList({QStringLiteral("singlePalimo*"), QStringLiteral("singleLock*"),
                                QStringLiteral("qipc_*")},
                               QDir::AllEntries | QDir::System)
                    .isEmpty());

    const QString file = root.path() + QStringLiteral("/论文 a.pdf");
    QFile(file).open(QIODevice::WriteOnly);
    const struct {
        QStringList arguments;
        QString received;
    } cases[] = {
        {{}, QStringLiteral("activePreApp")},
        {{file}, file},
        {{QStringLiteral("pw=800,ph=600,filePath=/x.pdf")},
         QStringLiteral("pw=800,ph=600,filePath=/x.pdf")},
        {{QString()}, QString()}, // an empty argument still brings the first to the front
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runSecondInstance(root.path(), c.arguments), 0);
        EXPECT_TRUE(first.waitForOutput(QStringLiteral("openSecondryAppFile: ") + c.received +
                                        QLatin1Char('\n')))
            << c.received.toStdString() << first.output().toStdString();
    }
    EXPECT_EQ(first.output().count(kReady), 1);
    EXPECT_TRUE(first.signalAndWait(SIGTERM));
}

TEST(Startup, ASettingsFileReadableByOthersIsNarrowedToItsOwner) {
    QTemporaryDir root;
    const QString folder = ProgramRun::homeFolder(root.path()) + QStringLiteral("/.config/Vosk");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString path = folder + QStringLiteral("/palimo.conf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nIDForUser=user-from-before\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ProgramRun run(root.path());
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(folder), 0755u);
    const QSettings stored(path, QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("IDForUser")).toString(),
              QStringLiteral("user-from-before"));
    EXPECT_TRUE(stored.contains(QStringLiteral("MainWindow-geomery")));
}

// A run that dies of a fatal signal leaves its dump in the private temporary folder; the next
// start sends it to the application service and, once the service took it, deletes it. That
// start is a dark one without a document, whose later steps (the upload, the link scheme) come
// in the turn of the event loop its splash takes as it shows.
TEST(Startup, TheDumpOfACrashedRunIsSentByTheNextStart) {
    FakeServices services;
    services.route("POST", "/vozod/app/appcrash", FakeReply::text("ok"));
    QTemporaryDir root;
    const QString folder = ProgramRun::homeFolder(root.path()) + QStringLiteral("/.config/Vosk");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QSettings stored(folder + QStringLiteral("/palimo.conf"), QSettings::IniFormat);
        stored.setValue(QStringLiteral("Services/appService"), services.baseUrl());
        stored.setValue(QStringLiteral("Services/crashUploadToken"), QStringLiteral("token-7"));
    }
    const QDir privateFolder(privateFolderOf(root.path()));
    {
        ProgramRun crashed(root.path());
        ASSERT_TRUE(crashed.start());
        ASSERT_TRUE(crashed.waitForOutput(kReady)) << crashed.output().toStdString();
        ASSERT_TRUE(crashed.signalAndWait(SIGSEGV));
        EXPECT_EQ(crashed.process().exitStatus(), QProcess::CrashExit);
    }
    const QStringList dumps = privateFolder.entryList({QStringLiteral("*.dmp")}, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);

    ProgramRun::storeTheme(root.path(), true);
    const QString schemeEntry = ProgramRun::homeFolder(root.path()) +
                                QStringLiteral("/.local/share/applications/palimo9-handler.desktop");
    ASSERT_TRUE(QFile::remove(schemeEntry)); // the crashed run's
    ProgramRun next(root.path());
    ASSERT_TRUE(next.start());
    // The start asks the service other things too (its time, its configuration).
    const auto crashReports = [&] {
        QList<FakeRequest> reports;
        for (const FakeRequest& r : services.requests())
            if (r.path == QStringLiteral("/vozod/app/appcrash"))
                reports << r;
        return reports;
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return !crashReports().isEmpty(); }))
        << next.output().toStdString();
    const FakeRequest sent = crashReports().first();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_TRUE(sent.query.contains(QStringLiteral("CloudAuth=token-7")));
    EXPECT_TRUE(sent.body.contains("name=\"upload_file_minidump\""));
    EXPECT_TRUE(sent.body.contains("SIGSEGV"));
    EXPECT_TRUE(testsupport::waitFor([&] { return !privateFolder.exists(dumps.first()); }))
        << "the dump stays after the service took it";
    ASSERT_TRUE(next.waitForOutput(kReady)) << next.output().toStdString();
    EXPECT_TRUE(next.signalAndWait(SIGTERM));
    EXPECT_EQ(next.process().exitCode(), 0);
    EXPECT_EQ(crashReports().size(), 1);
    EXPECT_TRUE(QFile::exists(schemeEntry));
}

TEST(Startup, GuardLeftByAKilledInstanceIsTakenOver) {
    QTemporaryDir root;
    {
        ProgramRun crashed(root.path());
        ASSERT_TRUE(crashed.start());
        ASSERT_TRUE(crashed.waitForOutput(kReady));
        ASSERT_TRUE(crashed.signalAndWait(SIGKILL));
    }
    ProgramRun next(root.path());
    ASSERT_TRUE(next.start());
    ASSERT_TRUE(next.waitForOutput(kReady)) << next.output().toStdString();
    EXPECT_EQ(runSecondInstance(root.path(), {}), 0);
    EXPECT_TRUE(next.waitForOutput(QStringLiteral("openSecondryAppFile: activePreApp")));
    EXPECT_TRUE(next.signalAndWait(SIGTERM));
    EXPECT_EQ(next.process().exitCode(), 0);
}

// A segment can be taken without an instance behind it (a killed instance's for a moment, or a
// key shared with another temporary folder): the program must still start, not exit unseen.
TEST(Startup, GuardTakenWithoutAListeningInstanceIsTakenOver) {
    QTemporaryDir root;
    ProgramRun run(root.path());
    const int held = holdGuardLock(privateFolderOf(root.path()));
    ASSERT_GE(held, 0);

    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    EXPECT_EQ(runSecondInstance(root.path(), {}), 0);
    EXPECT_TRUE(run.waitForOutput(QStringLiteral("openSecondryAppFile: activePreApp")));
    EXPECT_TRUE(run.signalAndWait(SIGTERM));
    ::close(held);
}

TEST(Startup, BrowserEngineIsSetUpBeforeTheApplicationObject) {
    QTemporaryDir root;
    ProgramRun run(root.path());
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM));
    EXPECT_FALSE(run.output().contains(QStringLiteral("QtWebEngine::initialize()")))
        << run.output().toStdString();
}

// Another user's process listening at the guard's socket (its peer credentials name that user)
// must not receive the paths a later launch hands over: the launch takes over instead.
TEST(Startup, ALaunchHandsNothingToAnotherUsersListener) {
    if (::getuid() != 0)
        GTEST_SKIP() << "listening as another user needs root";
    QTemporaryDir root;
    ProgramRun run(root.path());
    const QString uid = QString::number(::getuid());
    const QString folder = ProgramRun::tempFolder(root.path()) + QStringLiteral("/palimo-") + uid;
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    const QByteArray socketPath =
        QFile::encodeName(folder + QStringLiteral("/singlePalimo-") + uid);
    const int held = holdGuardLock(folder);
    ASSERT_GE(held, 0);

    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls here: the parent has threads.
        ::close(report[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::listen(listener, 8) != 0)
            ::_exit(2);
        const char ready = 'L';
        if (::write(report[1], &ready, 1) != 1)
            ::_exit(2);
        for (;;) {
            const int peer = ::accept(listener, nullptr, nullptr);
            if (peer < 0)
                ::_exit(0);
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(peer, buffer, sizeof buffer)) > 0)
                if (::write(report[1], buffer, size_t(n)) != n)
                    ::_exit(2);
            ::close(peer);
        }
    }
    ::close(listener);
    ::close(report[1]);
    char ready = 0;
    ASSERT_EQ(::read(report[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'L');

    const QString document = root.path() + QStringLiteral("/secret.pdf");
    QFile(document).open(QIODevice::WriteOnly);
    ASSERT_TRUE(run.start({document}));
    EXPECT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    EXPECT_TRUE(run.signalAndWait(SIGTERM));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QByteArray received;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(report[0], buffer, sizeof buffer)) > 0)
        received.append(buffer, int(n));
    ::close(report[0]);
    ::close(held);
    EXPECT_TRUE(received.isEmpty()) << received.toStdString();
}

// SIGTERM with two documents open (the second handed over by a second instance): no
// close-tabs question holds it, the program ends and both documents are listed to reopen. How
// long the end takes is measured by bench/sigterm_exit_bench.
TEST(Startup, SigtermWithTwoDocumentsEndsWithoutAQuestionAndListsBothToReopen) {
    QTemporaryDir root;
    const QString docs = root.path() + QStringLiteral("/docs");
    QDir().mkpath(docs);
    QStringList paths;
    for (const char* name : {"a.pdf", "b.pdf"}) {
        paths << docs + QLatin1Char('/') + QLatin1String(name);
        QFile pdf(paths.last());
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                  "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                  "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
                  "trailer<</Root 1 0 R>>\n%%EOF\n");
    }
    {
        QSettings settings(ProgramRun::homeFolder(root.path()) +
                               QStringLiteral("/.config/Vosk/palimo.conf"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("APP/OPEN_LAST_FILE"), true);
    }
    // The engine's record shows when each document is open: the reader's own opens carry the
    // option block that starts with its size (728) and flags (0x40101).
    const QString trace = root.path() + QStringLiteral("/trace.txt");
    const auto readerOpens = [&trace] {
        return readLines(trace)
            .filter(QRegularExpression(QStringLiteral("^274 .*\\{d802000001010400")))
            .size();
    };
    ProgramRun run(root.path(), {QStringLiteral("DOCORA_TRACE=") + trace});
    ASSERT_TRUE(run.start({paths.at(0)}));
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    EXPECT_EQ(runSecondInstance(root.path(), {paths.at(1)}), 0);
    ASSERT_TRUE(run.waitForOutput(QStringLiteral("openSecondryAppFile: ") + paths.at(1)));
    // An open runs whole within one turn of the event loop, so the signal, handled in a later
    // turn, finds both tabs.
    testsupport::waitFor(
        [&] { return readerOpens() >= 2 || run.process().state() != QProcess::Running; });
    ASSERT_EQ(readerOpens(), 2) << run.output().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM)) << run.output().toStdString();
    EXPECT_EQ(run.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process().exitCode(), 0);
    const QSettings stored(ProgramRun::homeFolder(root.path()) +
                               QStringLiteral("/.config/Vosk/palimo.conf"),
                           QSettings::IniFormat);
    const QString reopen = stored.value(QStringLiteral("APP/OPEN_LAST_FILE_PATH")).toString();
    for (const QString& path : paths)
        EXPECT_TRUE(reopen.contains(path)) << reopen.toStdString();
}

namespace {
// A three-page document at path, each page saying its number; the path.
QString writeThreePages(const QString& path) {
    testsupport::PdfFixture pdf;
    for (int page = 1; page <= 3; ++page) {
        pdf.addPage(595, 842);
        pdf.text(72, 72, 14, "Page " + std::to_string(page));
    }
    pdf.save(path.toStdString());
    return path;
}
} // namespace

// Started with a document, as from a file manager: the document's first page is painted without
// the web engine, whose processes would start only with a web page shown.
TEST(Startup, DocumentOnTheCommandLineIsPaintedWithoutStartingTheWebEngine) {
    QTemporaryDir root;
    const QString document = writeThreePages(root.path() + QStringLiteral("/论文.pdf"));
    ProgramRun run(root.path());
    ASSERT_TRUE(run.start({document}));
    ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: first page painted")))
        << run.output().toStdString();
    const QStringList children = testsupport::childProcesses(run.process().processId());
    EXPECT_TRUE(children.isEmpty()) << children.join(' ').toStdString();
    // Nor are the browser's or the sound player's libraries loaded: they come with the first
    // web view and the first read-aloud bar.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(run.process().processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("libQt5WebEngineCore")) << "the browser engine was loaded";
    EXPECT_FALSE(mapped.contains("libcefview_engine")) << "the browser engine was loaded";
    EXPECT_FALSE(mapped.contains("libQt5Multimedia")) << "the sound player was loaded";
    EXPECT_TRUE(run.output().contains(kReady));
    // What start-up leaves until the first page is painted still comes after it: the
    // translation pages' resources reach the user's documents.
    const QString resources = ProgramRun::homeFolder(root.path()) +
                              QStringLiteral("/Documents/Vosk/TranslateFile/TranslateCommon/"
                                             "translateVersion");
    EXPECT_TRUE(testsupport::waitFor([&] { return QFile::exists(resources); }))
        << run.output().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM));
    EXPECT_EQ(run.process().exitCode(), 0);
}

// The program leaves the folder it was started from for the user's home, so what it starts
// without a folder of its own (the desktop's opener for a link or a folder) starts there too;
// a document named relative to the start folder still opens.
TEST(Startup, TheProgramWorksInTheHomeFolderAndStillOpensADocumentNamedFromWhereItStarted) {
    QTemporaryDir root;
    writeThreePages(root.path() + QStringLiteral("/paper.pdf"));
    ProgramRun run(root.path());
    ASSERT_TRUE(run.start({QStringLiteral("paper.pdf")}));
    ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: first page painted")))
        << run.output().toStdString();
    const QString folder =
        QFileInfo(QStringLiteral("/proc/%1/cwd").arg(run.process().processId())).symLinkTarget();
    EXPECT_EQ(folder, QFileInfo(ProgramRun::homeFolder(root.path())).canonicalFilePath());
    ASSERT_TRUE(run.signalAndWait(SIGTERM));
}

// The page view asks for the first page while its window is still being built; that picture is
// the one painted, not thrown away and rendered again once the window stands.
TEST(Startup, TheFirstPageIsRenderedOnceForItsFirstPaint) {
    QTemporaryDir root;
    const QString document = writeThreePages(root.path() + QStringLiteral("/paper.pdf"));
    const QString trace = root.path() + QStringLiteral("/trace.txt");
    ProgramRun run(root.path(), {QStringLiteral("DOCORA_TRACE=") + trace});
    ASSERT_TRUE(run.start({document}));
    ASSERT_TRUE(run.waitForOutput(QStringLiteral("palimo: first page painted")))
        << run.output().toStdString();
    // Render requests (entry 363, mode 1) of page 1 as a page the screen waits for (0x30000).
    const QStringList requests =
        readLines(trace).filter(QRegularExpression(QStringLiteral("^363 ")));
    int firstPageRenders = 0;
    for (const QString& line : requests) {
        const QStringList f = line.split(QLatin1Char(' '));
        const int pageAndFlag = f.value(2).toInt();
        if ((pageAndFlag & 0xFFFF) == 1 && (pageAndFlag & 0xF0000) == 0x30000 &&
            f.value(6) == QLatin1String("1"))
            ++firstPageRenders;
    }
    EXPECT_EQ(firstPageRenders, 1) << requests.join('\n').toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM));
}

// Nothing is read from the folder the program is started in: pictures planted there under the
// names of the home page's folder icons, or under the names Qt tries for a high-resolution form
// of a picture without a name ("@2x"), are never opened, on a screen of twice the density too.
TEST(Startup, NoPictureIsReadFromTheFolderItStartsIn) {
    QTemporaryDir root;
    const QStringList planted = {
        "@2x",     "@3x",           "my_desktop",     "my_download",    "my_document",
        "general", "my_desktop@2x", "my_desktop.png", "my_download.svg"};
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (const QString& name : planted)
        ASSERT_TRUE(picture.save(root.filePath(name), "PNG")) << name.toStdString();
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(
        ::inotify_add_watch(watch, QFile::encodeName(root.path()).constData(), IN_OPEN | IN_ACCESS),
        0);

    ProgramRun run(root.path(), {QStringLiteral("QT_SCALE_FACTOR=2")});
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    ASSERT_TRUE(run.signalAndWait(SIGTERM));

    QStringList opened;
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t length;
    while ((length = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            if (planted.contains(name) && !opened.contains(name))
                opened << name;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
}

// Another user cannot make a start hang or go unseen: with the semaphore of a shared-memory guard
// in the shared temporary folder held, or the guard's lock held by a process that answers
// nothing, the program still opens its window in time and says why in its log.
TEST(Startup, AHeldGuardNeverKeepsTheWindowAway) {
    QTemporaryDir root;
    ProgramRun run(root.path());
    pid_t waiter = 0;
    const int semaphore = holdSharedMemorySemaphore(root.path(), &waiter);
    ASSERT_GE(semaphore, 0);
    const int held = holdGuardLock(privateFolderOf(root.path()));
    ASSERT_GE(held, 0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.start());
    EXPECT_TRUE(run.waitForOutput(kReady)) << run.output().toStdString();
    EXPECT_TRUE(run.output().contains(QStringLiteral("no instance answers")))
        << run.output().toStdString();
    EXPECT_TRUE(run.signalAndWait(SIGTERM));
    ::close(held);
    ::semctl(semaphore, 0, IPC_RMID);
    ::waitpid(waiter, nullptr, 0);
}

// Without a runtime folder and with "palimo-<uid>" taken by someone else, every start of the
// user finds the same private folder: a later start still hands its document to the first, and
// no folder is left behind per start.
TEST(Startup, ATakenPrivateFolderStillHandsOverToTheFirstInstance) {
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    const QString taken = privateFolderOf(root.path());
    QDir().mkpath(ProgramRun::tempFolder(root.path()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), taken));
    const QStringList noRuntime = {QStringLiteral("XDG_RUNTIME_DIR=")};
    ProgramRun first(root.path(), noRuntime);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForOutput(kReady)) << first.output().toStdString();

    const QString file = root.path() + QStringLiteral("/b.pdf");
    QFile(file).open(QIODevice::WriteOnly);
    for (int i = 0; i < 2; ++i) {
        ProgramRun second(root.path(), noRuntime);
        ASSERT_TRUE(second.start({file}));
        ASSERT_TRUE(second.waitForFinished(testsupport::kEventDeadlineMs))
            << second.output().toStdString();
        EXPECT_EQ(second.process().exitCode(), 0);
    }
    EXPECT_TRUE(first.waitForOutput(QStringLiteral("openSecondryAppFile: ") + file))
        << first.output().toStdString();
    EXPECT_EQ(first.output().count(kReady), 1);
    EXPECT_TRUE(first.signalAndWait(SIGTERM));
    const QStringList folders =
        QDir(ProgramRun::tempFolder(root.path()))
            .entryList({QStringLiteral("palimo-*")}, QDir::AllEntries | QDir::System);
    EXPECT_EQ(folders.size(), 2) << folders.join(' ').toStdString(); // the taken name and one more
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}
