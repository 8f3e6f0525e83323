/*
 * Checks the file helpers against real files in temporary folders: existence, reading text,
 * clearing, copying and saving a file whole. The tests set up a folder, call one helper and then
 * look at the disk itself, because a return value alone does not show what was kept or replaced.
 * Much of the attention goes to paths that hold a FIFO, a folder or a link, where following or
 * replacing the wrong thing would lose data. The saving tests also need a small full file system
 * or planted files, and skip themselves where these cannot be set up.
 */
#include "foundation/files/fileoperations.h"
#include "logcapture.h"
#include "writefile.h"

#include <fullfolder.h>
#include <plantedtargets.h>
#include <specialfiles.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Gives empty bytes for a file that cannot be opened as well as for an empty one, so the tests
// compare its result with text that is not empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the modification time ten days back, far outside the one-minute margins used by the caller.
// Append mode opens the file for writing without cutting its content. A failed ASSERT here leaves
// only this helper, not the test that called it.
void ageFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-10),
                                 QFileDevice::FileModificationTime));
}
} // namespace

TEST(FileOperations, ExistenceTests) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing");
    // With false the folder is only looked for; with true, below, both missing levels are made in
    // one call.
    EXPECT_FALSE(ensureDirExists(missing, false));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(ensureDirExists(missing + "/deeper", true));
    EXPECT_TRUE(QFileInfo(missing + "/deeper").isDir());
    // By now the path exists as a folder, made as the parent of "deeper", and a folder must not
    // count as a file.
    EXPECT_FALSE(isFileExist(missing));
    writeFile(dir.filePath("f.txt"), "x");
    EXPECT_TRUE(isFileExist(dir.filePath("f.txt")));
}

TEST(FileOperations, ReadTextFileHonoursByteOrderMarks) {
    QTemporaryDir dir;
    writeFile(dir.filePath("utf8.txt"), "中文 text");
    // The lengths are given because the text holds zero bytes, at which a plain literal would end.
    // FF FE marks little-endian UTF-16, so 41 00 42 00 reads as "AB".
    writeFile(dir.filePath("utf16.txt"), QByteArray("\xFF\xFE", 2) + QByteArray("A\0B\0", 4));
    EXPECT_EQ(readTextFile(dir.filePath("utf8.txt")), QString("中文 text"));
    EXPECT_EQ(readTextFile(dir.filePath("utf16.txt")), QString("AB"));
    EXPECT_TRUE(readTextFile(dir.filePath("missing.txt")).isEmpty());
}

TEST(FileOperations, ClearDirectoryKeepsHiddenFilesAndWhatLinksPointAt) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("work");
    writeFile(folder + "/a.txt", "a");
    writeFile(folder + "/sub/b.txt", "b");
    writeFile(folder + "/.hidden", "h");
    writeFile(dir.filePath("outside/keep.txt"), "k");
    // A clearing that followed this link would delete keep.txt outside the folder; only the link
    // itself may go.
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), folder + "/link"));

    clearDirectory(folder, true);
    EXPECT_TRUE(QFileInfo::exists(folder + "/.hidden"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/a.txt"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/sub"));
    EXPECT_FALSE(QFileInfo(folder + "/link").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("outside/keep.txt")));

    // The hidden file is what clearDirectory spares, so it is taken away by hand before the whole
    // folder is removed. The new c.txt shows that removeDirectory does not need an empty folder.
    QFile::remove(folder + "/.hidden");
    writeFile(folder + "/c.txt", "c");
    EXPECT_TRUE(removeDirectory(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    clearDirectory(folder, true); // a missing folder is no error
}

TEST(FileOperations, DeleteDirContentsRemovesOnlyMatches) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("tounicode");
    writeFile(folder + "/1.tounicode", "x");
    writeFile(folder + "/keep.txt", "x");
    // The folder's own name matches the pattern too, so it has to go together with the file inside
    // it.
    writeFile(folder + "/deep.tounicode/2.tounicode", "x");
    deleteDirContents(folder, {"*.tounicode"});
    EXPECT_FALSE(QFileInfo::exists(folder + "/1.tounicode"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/deep.tounicode"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/keep.txt"));
}

TEST(FileOperations, CopyFileToPath) {
    QTemporaryDir dir;
    const QString source = dir.filePath("s.txt");
    const QString target = dir.filePath("t.txt");
    writeFile(source, "new");
    writeFile(target, "old");

    QString backslashed = dir.filePath("missing.txt");
    backslashed.replace('/', '\\');
    // The source does not exist, yet this succeeds: with its backslashes turned round the target
    // is the same path, so there is nothing to copy. A missing source with a different target
    // fails in the next call.
    EXPECT_TRUE(copyFileToPath(dir.filePath("missing.txt"), backslashed, false));
    EXPECT_FALSE(copyFileToPath(dir.filePath("absent.txt"), target, true));
    EXPECT_FALSE(copyFileToPath(source, target, false));
    EXPECT_EQ(readFile(target), "old");
    EXPECT_TRUE(copyFileToPath(source, target, true));
    EXPECT_EQ(readFile(target), "new");

    // Overwriting a FIFO writes into it; a folder is not removed to make room.
    const QString fifo = dir.filePath("fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for writing waits until someone reads it, so the reader has to be in place
    // before the copy starts.
    testsupport::FifoReader reader(fifo.toStdString());
    EXPECT_TRUE(copyFileToPath(source, fifo, true));
    EXPECT_EQ(reader.finish(), "new");
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    const QString folder = dir.filePath("folder.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(copyFileToPath(source, folder, true));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(FileOperations, CopyFileAndTouchRenewsTheTimeExceptForOfd) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("x.pdf");
    const QString ofd = dir.filePath("x.OFD");
    writeFile(pdf, "p");
    writeFile(ofd, "o");
    ageFile(pdf);
    ageFile(ofd);
    // Taken before the copies, as the time the OFD copy is expected to keep.
    const QDateTime old = QFileInfo(ofd).lastModified();

    EXPECT_TRUE(copyFileAndTouch(pdf, dir.filePath("copy.pdf")));
    EXPECT_GT(QFileInfo(dir.filePath("copy.pdf")).lastModified(),
              QDateTime::currentDateTime().addSecs(-60));
    EXPECT_TRUE(copyFileAndTouch(ofd, dir.filePath("copy.OFD")));
    // The OFD copy stays within a minute of the ten-day-old time, while the PDF copy above is less
    // than a minute old. The upper-case suffix counts as OFD too.
    EXPECT_LT(QFileInfo(dir.filePath("copy.OFD")).lastModified(), old.addSecs(60));
    EXPECT_FALSE(copyFileAndTouch(pdf, dir.filePath("copy.pdf"))); // target exists
}

TEST(FileOperations, CopyPathReplacesFilesAndLogsEachCopy) {
    QTemporaryDir dir;
    writeFile(dir.filePath("src/a.txt"), "a");
    writeFile(dir.filePath("src/sub/b.txt"), "b");
    writeFile(dir.filePath("dst/a.txt"), "old");
    // Has to exist before the copy, since it collects the lines logged from here on.
    LogCapture log("common");
    copyPath(dir.filePath("src"), dir.filePath("dst"));
    EXPECT_EQ(readFile(dir.filePath("dst/a.txt")), "a");
    EXPECT_EQ(readFile(dir.filePath("dst/sub/b.txt")), "b");
    // One line for each of the two files; making the folder "sub" logs nothing.
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.contains("Copy TranslateCommonn " + dir.filePath("dst") + "/a.txt 1"));
}

// On a full disk the old file stays, no temporary file is left and the failure is reported: a
// write under Qt's 16 KiB buffer (lost before in commit's unreported flush), one over it, and a
// new file.
TEST(FileOperations, SaveFileWholeOnAFullDiskKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/full";
    testsupport::FullFolder full(folder.toStdString());
    if (!full.mounted())
        GTEST_SKIP() << full.why();
    const QString path = folder + "/notes.xml";
    // Unlike readFile above, this tells a file that has vanished from one cut to nothing, the two
    // ways a failed save could lose the notes.
    const auto content = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    // The old version must be on the disk before it is filled, or there would be nothing to keep.
    ASSERT_TRUE(saveFileWhole(path, "old content"));
    full.fill();
    // 100 bytes stay in the 16384-byte buffer until the flush, so the error shows up only there;
    // 20000 and 300000 exceed it and reach the disk earlier.
    for (int size : {100, 20000, 300000}) {
        SCOPED_TRACE(size);
        QString error;
        EXPECT_FALSE(saveFileWhole(path, QByteArray(size, 'x'), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(content(path), "old content");
        // Hidden files are listed as well, so a temporary file left by the failed save would show
        // up as an extra name.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  QStringList({".filler", "notes.xml"}));
    }
    EXPECT_FALSE(saveFileWhole(folder + "/new.xml", "x"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/new.xml"));

    // With room again the same path can be saved, so the failures before left nothing that blocks
    // it.
    full.release();
    EXPECT_TRUE(saveFileWhole(path, "new content"));
    EXPECT_EQ(content(path), "new content");
}

// The note file's path holding something other than a file: a FIFO's reader gets the notes and
// the FIFO stays; a folder refuses and keeps what it holds; a link is replaced by the file, and
// what it named keeps its content and mode, which the new file does not take.
TEST(FileOperations, SaveFileWholeWritesIntoAFifoRefusesAFolderAndReplacesALink) {
    QTemporaryDir dir;
    // More than a Linux pipe holds by default (65536 bytes), so the save can finish only while the
    // reader drains it.
    const QByteArray data(100000, 'n');
    // lstat looks at the path itself and not at what a link names, so a link that was kept would
    // not pass for a file. A missing path gives 0.
    const auto kind = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };

    const QString fifo = dir.filePath("fifo.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    testsupport::FifoReader reader(fifo.toStdString());
    EXPECT_TRUE(saveFileWhole(fifo, data));
    EXPECT_EQ(QByteArray::fromStdString(reader.finish()), data);
    EXPECT_EQ(kind(fifo), mode_t(S_IFIFO));

    const QString folder = dir.filePath("folder.xml");
    ASSERT_TRUE(QDir().mkdir(folder));
    writeFile(folder + "/inside", "kept");
    QString error;
    EXPECT_FALSE(saveFileWhole(folder, data, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(kind(folder), mode_t(S_IFDIR));
    EXPECT_EQ(readFile(folder + "/inside"), "kept");

    const QString named = dir.filePath("named.txt");
    const QString link = dir.filePath("link.xml");
    writeFile(named, "named");
    // The execute bit is a marker: if the new file took over the mode of what the link named, the
    // check of ExeOwner below would find it.
    ASSERT_EQ(::chmod(QFile::encodeName(named).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(named, link));
    EXPECT_TRUE(saveFileWhole(link, data));
    EXPECT_EQ(kind(link), mode_t(S_IFREG));
    EXPECT_EQ(readFile(link), data);
    EXPECT_EQ(readFile(named), "named");
    EXPECT_EQ(QFileInfo(link).permissions() & QFile::ExeOwner, QFile::Permissions());

    // Nothing is left beside them.
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDir::Name),
              QStringList({"fifo.xml", "folder.xml", "link.xml", "named.txt"}));
}

namespace {

// Every whole-file writer (the page text, the translation's text, the full text, attachments)
// saves through saveFileWhole: what another user planted at the name gets nothing. A link is
// replaced, never written through; their FIFO is refused with a reason in words for the user.
class SaveFileWholePlanted : public ::testing::TestWithParam<testsupport::Plant> {};

TEST_P(SaveFileWholePlanted, NothingIsWrittenThroughWhatWasPlanted) {
    QTemporaryDir dir;
    const QString target = dir.filePath("saved.txt");
    testsupport::Planted planted(GetParam(), QFile::encodeName(target).toStdString(),
                                 QFile::encodeName(dir.filePath("victim")).toStdString());
    if (!planted.ready())
        GTEST_SKIP() << planted.why();
    QString error;
    const bool saved = saveFileWhole(target, "the user's text", &error);
    EXPECT_EQ(planted.harm(), "");
    // The user's own FIFO is written into, as the test above shows; one that belongs to somebody
    // else is refused and left where it is.
    if (GetParam() == testsupport::Plant::ForeignFifo) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, QStringLiteral("没有写入权限，或该位置的文件属于其他用户"));
        EXPECT_EQ(planted.atPath(), "fifo");
    } else {
        EXPECT_TRUE(saved) << error.toStdString();
        EXPECT_EQ(planted.atPath(), "file");
        EXPECT_EQ(readFile(target), "the user's text");
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, SaveFileWholePlanted, testsupport::everyPlant(),
                         testsupport::plantTestName);

} // namespace
