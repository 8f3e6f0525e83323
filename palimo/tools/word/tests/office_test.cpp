// QWord driving the real Writer: a new document from nothing, then the running one's documents.
// The tests run in order and share one Writer, started by the first.
#include "tools/word/qword.h"

#include "automationbackend.h"
#include "eventwait.h"
#include "foundation/tests/logcapture.h"
#include "writerbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtGui/private/qzipreader_p.h>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The pictures placed in a .docx: its drawings, when it carries picture data at all (the same
// picture twice is stored once under "word/media/").
int picturesIn(const QString& docx) {
    QZipReader zip(docx);
    bool media = false;
    for (const QZipReader::FileInfo& entry : zip.fileInfoList())
        media = media || (entry.filePath.startsWith(QLatin1String("word/media/")) && entry.size > 0);
    const QByteArray body = zip.fileData(QStringLiteral("word/document.xml"));
    return media ? body.count("<w:drawing>") : 0;
}

QStringList docxIn(const QString& folder) {
    return QDir(folder).entryList({"*.docx"}, QDir::Files, QDir::Name);
}

// The folder Writer's pipe lies in, and its socket (LibreOffice's place for a named pipe, with
// the name "<pipe>/s").
QString pipeFolder(const QString& pipeName) {
    const QString folder = ::access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
    return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(folder).arg(::getuid()).arg(pipeName);
}
QString pipeSocket(const QString& pipeName) { return pipeFolder(pipeName) + "/s"; }

// The process whose command line names the pipe (the Writer listening on it), or 0.
int writerProcess(const QString& pipeName) {
    const QByteArray needle = ("pipe,name=" + pipeName + "/").toUtf8();
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            return pid.toInt();
    }
    return 0;
}
bool writerListensOn(const QString& pipeName) { return writerProcess(pipeName) != 0; }

// The umask a process runs with ("Umask:" of its status), or -1.
int umaskOf(int pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Umask:"))
            return line.mid(6).trimmed().toInt(nullptr, 8);
    return -1;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class WriterOffice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir(QDir::homePath() + "/office-XXXXXX");
        dir->setAutoRemove(false); // Writer's profile holds read-only files; the home goes anyway
        WriterBackend::Options options;
        options.headless = true;
        options.profileDir = dir->filePath("profile");
        options.pipeName = "palimo-test-" + QUuid::createUuid().toString(QUuid::Id128);
        backend = std::make_shared<WriterBackend>(options);
        setAutomationBackend(backend);
        QDir().mkpath(dir->filePath("docs"));
        picture = dir->filePath("p.png");
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(picture);
    }
    static void TearDownTestSuite() {
        backend->terminateOffice();
        setAutomationBackend(nullptr);
        backend.reset();
        delete dir;
    }
    static QString docs() { return dir->filePath("docs"); }

    static QTemporaryDir* dir;
    static std::shared_ptr<WriterBackend> backend;
    static QString picture;
    QWord word;
};
QTemporaryDir* WriterOffice::dir = nullptr;
std::shared_ptr<WriterBackend> WriterOffice::backend;
QString WriterOffice::picture;
} // namespace

TEST_F(WriterOffice, NewDocumentFromNothingHoldsThePicture) {
    ASSERT_FALSE(word.isWordRunning());
    ASSERT_TRUE(word.createNewWord(docs() + "/文档_20250302140509"));
    ASSERT_TRUE(word.save(2, 3, picture));
    const QStringList saved = docxIn(docs());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(picturesIn(docs() + '/' + saved[0]), 1);
    EXPECT_TRUE(word.isWordRunning());
}

TEST_F(WriterOffice, RunningDocumentsAreListedOpenedAndAppendedTo) {
    const QString first = docs() + '/' + docxIn(docs()).value(0);
    const QString second = docs() + "/second.docx";
    ASSERT_TRUE(QFile::copy(first, second));
    ASSERT_TRUE(word.openWord_E(second)); // not open yet: opened
    const QStringList open = word.getOpenDocuments();
    ASSERT_EQ(open, QStringList({first, second}));

    ASSERT_TRUE(word.openWord_E(first)); // listed: activated
    EXPECT_EQ(word.getOpenDocuments().size(), 2);
    ASSERT_TRUE(word.save(1, 3, picture));
    EXPECT_EQ(picturesIn(first), 2);
    EXPECT_EQ(picturesIn(second), 1);
}

TEST_F(WriterOffice, TakenNameIsLeftAlone) {
    ASSERT_TRUE(word.createNewWord_E(docs() + "/文档_20250302140510"));
    const QString title = word.getOpenDocuments().value(2);
    ASSERT_FALSE(title.isEmpty());
    const QString taken = docs() + '/' + title + ".docx";
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("put here first");
    file.close();

    ASSERT_TRUE(word.save(2, 1, picture));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "put here first");
    EXPECT_EQ(picturesIn(docs() + '/' + title + "(1).docx"), 1);
}

// Writer's pipe lies in a folder of the shared temporary folder that only its user can enter,
// while Writer keeps the user's umask: the documents it saves get the user's usual modes.
TEST_F(WriterOffice, PipeIsPrivateWhileWriterKeepsTheUsersModes) {
    ASSERT_TRUE(word.isWordRunning());
    const QString pipe = backend->pipeName();
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipeFolder(pipe)).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::lstat(QFile::encodeName(pipeSocket(pipe)).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    // Nobody can create the default name first: it is not known in advance.
    EXPECT_NE(WriterBackend().options().pipeName, WriterBackend().options().pipeName);

    const mode_t mask = currentUmask();
    EXPECT_EQ(umaskOf(writerProcess(pipe)), int(mask));
    const QString saved = docs() + '/' + docxIn(docs()).value(0);
    ASSERT_EQ(::stat(QFile::encodeName(saved).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask) << saved.toStdString();
}

// Runs last: the program's end takes the Writer it started with it.
TEST_F(WriterOffice, TheProgramsEndEndsTheWriterItStarted) {
    const QString pipe = backend->pipeName();
    ASSERT_TRUE(writerListensOn(pipe));
    shutdownAutomationBackend();
    QElapsedTimer clock;
    clock.start();
    while (writerListensOn(pipe) && clock.elapsed() < testsupport::kEventDeadlineMs)
        QThread::msleep(200);
    EXPECT_FALSE(writerListensOn(pipe));
    EXPECT_FALSE(word.isWordRunning());
    EXPECT_FALSE(QFileInfo::exists(pipeFolder(pipe)));
}

// Someone else's folder with a listening socket, or a link to one, in the pipe's place: it is
// never connected to, neither to ask whether Writer runs nor to start it, and the start takes a
// fresh name instead of failing.
TEST(WriterPipe, ATakenPipeGivesWayToAFreshName) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        bool link;
    } cases[] = {{"another user's folder", false}, {"a link to a folder", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.link && ::getuid() != 0)
            continue; // only root can give a folder to someone else
        WriterBackend::Options options;
        options.headless = true;
        options.profileDir = dir.filePath("profile");
        options.pipeName = "palimo-test-" + QUuid::createUuid().toString(QUuid::Id128);
        const QString taken = pipeFolder(options.pipeName);
        const QString folder = c.link ? dir.filePath("elsewhere") : taken;
        ASSERT_TRUE(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(folder + "/s");
        ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 8), 0);
        ::chmod(native.constData(), 0777);
        if (c.link)
            ASSERT_TRUE(QFile::link(folder, taken));
        else
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        {
            WriterBackend writer(options);
            EXPECT_FALSE(writer.isRunning());
            EXPECT_NE(writer.start("word.Application"), 0);
            EXPECT_NE(writer.pipeName(), options.pipeName);
            EXPECT_TRUE(writerListensOn(writer.pipeName()));
            writer.terminateOffice();
            EXPECT_FALSE(writerListensOn(writer.pipeName()));
            EXPECT_FALSE(QFileInfo::exists(pipeFolder(writer.pipeName())));
        }
        EXPECT_LT(::accept(listener, nullptr, nullptr), 0); // nobody came
        EXPECT_FALSE(writerListensOn(options.pipeName));
        ::close(listener);
        QFile::remove(native);
        QFile::remove(taken);
        QDir().rmdir(folder);
    }
}

// A module planted in the folder the program runs in is never imported by the companion: it
// runs isolated and in a folder of its own.
TEST(WriterCompanion, IgnoresModulesInTheCurrentFolder) {
    QTemporaryDir planted;
    const QString marker = planted.filePath("imported");
    QFile module(planted.filePath("json.py"));
    ASSERT_TRUE(module.open(QIODevice::WriteOnly));
    module.write(("open(" + QByteArray("'") + QFile::encodeName(marker) + "', 'w').close()\n" +
                  "from json import *\n")
                     .constData());
    module.close();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(planted.path()));
    {
        WriterBackend::Options options;
        options.headless = true;
        options.pipeName = "palimo-test-" + QUuid::createUuid().toString(QUuid::Id128);
        LogCapture log("desktop.writer");
        WriterBackend writer(options);
        EXPECT_FALSE(writer.isRunning());
        EXPECT_FALSE(log.contains("did not")) << log.lines().join('\n').toStdString();
    }
    QDir::setCurrent(previous);
    EXPECT_FALSE(QFile::exists(marker));
}
