#include "foundation/files/fileidentity.h"
#include "foundation/files/documentdigest.h"
#include "foundation/files/notepaths.h"
#include "logcapture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <eventwait.h>
#include <slowfs.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray patternBytes(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QString md5Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}
} // namespace

TEST(FileDigest, SampledDigestCoversHeadAndTail) {
    QTemporaryDir dir;
    struct Case {
        int size;
        QByteArray expectedInput;
    };
    const QByteArray small = patternBytes(5000);
    const QByteArray medium = patternBytes(10000);
    const QByteArray large = patternBytes(100000);
    const Case cases[] = {
        {5000, small},                                  // shorter than the sample: whole file once
        {10000, medium.left(8192) + medium.mid(1808)},  // the two blocks overlap
        {100000, large.left(8192) + large.right(8192)}, // only head and tail are read
        {0, QByteArray()},
    };
    for (const Case& c : cases) {
        const QString path = writeFile(dir, QString("f%1").arg(c.size), patternBytes(c.size));
        QString digest;
        ASSERT_TRUE(calcFileMd5(path, digest, 8192)) << c.size;
        EXPECT_EQ(digest, md5Hex(c.expectedInput)) << c.size;
        ASSERT_TRUE(calcFileMd5(path, digest, -1));
        EXPECT_EQ(digest, md5Hex(patternBytes(c.size))) << c.size;
    }
}

TEST(FileDigest, MissingFileOrFifoFailsAndLeavesDigest) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO nothing writes to is refused at once instead of holding the open.
    for (const QString& path : {QStringLiteral("/nonexistent/file.pdf"), fifo}) {
        QString digest = "unchanged";
        EXPECT_FALSE(calcFileMd5(path, digest, -1));
        EXPECT_FALSE(calcFileMd5(path, digest, 8192));
        EXPECT_EQ(digest, "unchanged");
        EXPECT_TRUE(getFileMd5(path).isEmpty());
    }
}

// An open document's digests are read once, from the descriptor it was opened on, once the
// opener starts the read; who asks before waits, who asks after (by any of the path's functions)
// is answered without another read, while the file at the path is the one that was read.
TEST(DocumentDigest, TakenOnceFromTheDescriptorAndServedToEveryAsker) {
    QTemporaryDir dir;
    const QByteArray content = patternBytes(100000);
    const QString path = writeFile(dir, "open.pdf", content);
    QString sample;
    ASSERT_TRUE(calcFileMd5(path, sample, 8192));
    const int before = documentDigestsTaken();

    holdDocumentDigest(path, openRegularFile(path));
    QObject asker;
    QList<DocumentDigest> answers;
    QStringList heard;
    whenDocumentDigest(&asker, path, [&](const DocumentDigest& d) {
        answers << d;
        heard << "first";
    });
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(documentDigestsTaken(), before) << "read before it was started";
    startDocumentDigest(path);
    // Read, but not yet handed to this thread: who asks now hears after who asked before (what
    // the first set up on hearing is there for the second).
    ASSERT_TRUE(knownDocumentDigest(path, nullptr, true));
    whenDocumentDigest(&asker, path, [&](const DocumentDigest&) { heard << "second"; });
    EXPECT_TRUE(heard.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (QStringList{"first", "second"}));
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].whole, md5Hex(content));
    EXPECT_EQ(answers[0].sample, sample);
    EXPECT_EQ(answers[0].head, content.left(4096));

    whenDocumentDigest(&asker, path, [&](const DocumentDigest& d) { answers << d; });
    ASSERT_EQ(answers.size(), 2); // at once
    EXPECT_EQ(answers[1].whole, md5Hex(content));
    EXPECT_EQ(getFileMd5(path), md5Hex(content));
    EXPECT_EQ(getFileID(path), getFileID(path, md5Hex(content)));
    EXPECT_TRUE(getToUnicodeDir(path).endsWith("/tounicode/" + sample));
    EXPECT_EQ(documentDigestsTaken(), before + 1);

    // Another file at the path is no longer the document that was read; the path keeps the
    // digest last given for it, as a digest read by the path does (the open document's note
    // file stays named by it when its notes are saved into the document).
    writeFile(dir, "open.pdf", "changed");
    EXPECT_FALSE(knownDocumentDigest(path, nullptr));
    EXPECT_EQ(getFileMd5(path), md5Hex(content));
}

// On a share each read is a round trip: the digest asks for the file's bytes and for none past
// its end (a short last piece was followed by two reads at the end, each as slow as a full one).
TEST(DocumentDigest, AsksASlowShareForTheFileAndNothingPastItsEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("share")) && QDir().mkpath(dir.filePath("mnt")));
    // More than one piece of the read, the last one short.
    const QByteArray content = patternBytes(1536 * 1024 + 1000);
    writeFile(dir, "share/paper.pdf", content);
    testsupport::SlowMount share(dir.filePath("share"), dir.filePath("mnt"),
                                 dir.filePath("reads.log"), 0, 1);
    if (!share.mounted())
        GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
    QObject asker;
    QString whole;
    needDocumentDigest(&asker, dir.filePath("mnt/paper.pdf"),
                       [&](const DocumentDigest& d) { whole = d.whole; });
    ASSERT_TRUE(testsupport::waitFor([&] { return !whole.isEmpty(); }));
    EXPECT_EQ(whole, md5Hex(content));
    qint64 asked = 0;
    for (const testsupport::SlowMount::Read& read : share.reads()) {
        EXPECT_LT(read.offset, content.size());
        asked += read.size;
    }
    EXPECT_EQ(asked, content.size());
}

// The digests are those of the file the descriptor is open on, even when another file has taken
// the path since; they are not kept for the path then.
TEST(DocumentDigest, ReadFromTheDescriptorNotThePath) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "moved.pdf", "the opened file");
    const int fd = openRegularFile(path);
    ASSERT_GE(fd, 0);
    holdDocumentDigest(path, fd);
    const QString other = writeFile(dir, "other.pdf", "another file");
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
              0);
    QObject asker;
    QString whole;
    // Who needs them before they are started has them read at once, from the descriptor.
    needDocumentDigest(&asker, path, [&](const DocumentDigest& d) { whole = d.whole; });
    ASSERT_TRUE(testsupport::waitFor([&] { return !whole.isEmpty(); }));
    EXPECT_EQ(whole, md5Hex("the opened file"));
    EXPECT_FALSE(knownDocumentDigest(path, nullptr));
    EXPECT_EQ(getFileMd5(path), md5Hex("another file"));
}

TEST(FileDigest, RepeatedPathIsAnsweredFromTheCache) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "a.pdf", "first");
    const QString other = writeFile(dir, "b.pdf", "other");
    EXPECT_EQ(getFileMd5(path), md5Hex("first"));
    writeFile(dir, "a.pdf", "second");
    EXPECT_EQ(getFileMd5(path), md5Hex("first"));
    EXPECT_EQ(getFileMd5(other), md5Hex("other"));
    EXPECT_EQ(getFileMd5(path), md5Hex("second"));
}

TEST(FileId, DigestOfPathAndContentDigest) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "doc.pdf", "content");
    EXPECT_EQ(getFileID(path), md5Hex((path + md5Hex("content")).toUtf8()));
    // Another text for the same file gives another id.
    const QString detour = dir.path() + "/./doc.pdf";
    EXPECT_NE(getFileID(detour), getFileID(path));
    EXPECT_EQ(getFileID(detour).size(), 32);
}

TEST(FileId, MissingFileOrFolderGivesEmptyTextAndLogs) {
    QTemporaryDir dir;
    LogCapture log("common");
    EXPECT_TRUE(getFileID(dir.path()).isEmpty());
    EXPECT_TRUE(getFileID(dir.filePath("missing.pdf")).isEmpty());
    EXPECT_TRUE(log.contains(dir.filePath("missing.pdf") + " not exists or not a file!"));
}

TEST(FileTypes, SuffixesMimeTypesAndFilters) {
    EXPECT_EQ(normalizeZekSuffix("WEM"), "zek");
    EXPECT_EQ(normalizeZekSuffix("zq"), "zek");
    EXPECT_EQ(normalizeZekSuffix("pdf"), "pdf");

    EXPECT_EQ(getCloudFileType("application/octet-stream", "paper.final.PDF"), "PDF");
    EXPECT_EQ(getCloudFileType("application/pdf", "x.zek"), "pdf");
    EXPECT_EQ(getCloudFileType("text/plain", "README"), "");
    EXPECT_EQ(getCloudFileTypeByMime("application/vnd.vozari-apps.folder"), "folder");
    EXPECT_EQ(getCloudFileTypeByMime("application/octet-stream"), "");

    EXPECT_EQ(getFileFilterForMime(""), "All files (*.*)");
    EXPECT_EQ(getFileFilterForMime("application/vri"), "VRI files (*.vri)");
}

TEST(Identity, UuidComputerNameAndTime) {
    const QString uuid = createUuidString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(uuid)
                    .hasMatch())
        << uuid.toStdString();
    EXPECT_NE(uuid, createUuidString());
    EXPECT_FALSE(getComputerName().isEmpty());
    const qint64 now = currentMSecsSinceEpoch();
    EXPECT_GT(now, qint64(1700000000000));
}
