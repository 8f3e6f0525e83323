#include "foundation/files/safepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(PrivateTempDir, IsOursWithModeSevenHundred) {
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                             "/palimo-" + QString::number(::getuid());
    ::chmod(QFile::encodeName(expected).constData(), 0755); // a loosened folder is tightened
    const QString path = getPrivateTempDir();
    ASSERT_EQ(path, QDir::cleanPath(expected));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(getPrivateTempDir(), path);
}

// With "palimo-<uid>" taken and no runtime folder, every start of the user meets in the same
// place: the first "palimo-<uid>-XXXXXX" that is the user's own folder with mode 0700. Entries of
// that pattern that are links, wider folders or another user's are passed over. (Before the
// test below: a process keeps the runtime folder once chosen.)
TEST(PrivateTempDir, ATakenNameFallsBackToTheSameFolderOnEveryStart) {
    QTemporaryDir fakeTemp;
    QTemporaryDir elsewhere;
    const QByteArray previousTemp = qgetenv("TMPDIR");
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(fakeTemp.path()));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString taken = fakeTemp.path() + "/palimo-" + QString::number(::getuid());
    ASSERT_TRUE(QFile::link(elsewhere.path(), taken));
    ASSERT_TRUE(QFile::link(elsewhere.path(), taken + "-000000"));
    const struct {
        const char* suffix;
        unsigned mode;
        bool foreign;
    } folders[] = {{"-111111", 0755, false}, {"-222222", 0700, true}, {"-333333", 0700, false},
                   {"-444444", 0700, false}};
    for (const auto& f : folders) {
        if (f.foreign && ::getuid() != 0)
            continue; // only root can give a folder to someone else
        const QByteArray native = QFile::encodeName(taken + f.suffix);
        ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
        ASSERT_EQ(::chmod(native.constData(), f.mode), 0);
        if (f.foreign)
            ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    }
    const QString path = getPrivateTempDir();
    qputenv("TMPDIR", previousTemp);
    qputenv("XDG_RUNTIME_DIR", previousRuntime);
    EXPECT_EQ(path, QDir::cleanPath(taken + "-333333"));
    EXPECT_EQ(QDir(fakeTemp.path()).entryList({"palimo-*"}, QDir::AllEntries | QDir::System).size(),
              ::getuid() == 0 ? 6 : 5); // nothing new made
}

// Another local user may take "palimo-<uid>" in the shared temporary folder first. The program
// must then use a fresh folder of its own, never the taken one and never the shared folder.
TEST(PrivateTempDir, ATakenNameGivesAFreshPrivateFolder) {
    enum class Plant { Link, ForeignFolder, File };
    struct Case {
        const char* name;
        Plant plant;
        bool runtimeFolder; // XDG_RUNTIME_DIR set (the fallback may live there)
    };
    // Without the runtime folder first: its choice would otherwise be kept for the process.
    const Case cases[] = {
        {"link, no runtime folder", Plant::Link, false},
        {"foreign folder, no runtime folder", Plant::ForeignFolder, false},
        {"file, no runtime folder", Plant::File, false},
        {"link", Plant::Link, true},
        {"foreign folder", Plant::ForeignFolder, true},
    };
    const QByteArray previousTemp = qgetenv("TMPDIR");
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plant == Plant::ForeignFolder && ::getuid() != 0)
            continue; // only root can give a folder to someone else
        QTemporaryDir fakeTemp;
        QTemporaryDir elsewhere;
        qputenv("TMPDIR", QFile::encodeName(fakeTemp.path()));
        if (!c.runtimeFolder)
            qunsetenv("XDG_RUNTIME_DIR");
        const QString taken = fakeTemp.path() + "/palimo-" + QString::number(::getuid());
        const QByteArray native = QFile::encodeName(taken);
        switch (c.plant) {
        case Plant::Link:
            ASSERT_TRUE(QFile::link(elsewhere.path(), taken));
            break;
        case Plant::ForeignFolder:
            ASSERT_EQ(::mkdir(native.constData(), 0777), 0);
            ASSERT_EQ(::chmod(native.constData(), 0777), 0);
            ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
            break;
        case Plant::File:
            ASSERT_TRUE(QFile(taken).open(QIODevice::WriteOnly));
            break;
        }
        const QString path = getPrivateTempDir();
        qputenv("TMPDIR", previousTemp);
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_NE(QDir::cleanPath(path), QDir::cleanPath(taken));
        EXPECT_FALSE(isPathInsideFolder(path, elsewhere.path()));
        EXPECT_NE(QDir::cleanPath(path), QDir::cleanPath(fakeTemp.path()));
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::getuid());
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        // The planted entry is left as it was, and nothing was written through it.
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
        // Every later caller gets the same folder.
        qputenv("TMPDIR", QFile::encodeName(fakeTemp.path()));
        EXPECT_EQ(getPrivateTempDir(), path);
        qputenv("TMPDIR", previousTemp);
    }
}

TEST(SafePaths, OutsideNamesBecomeSafeBaseNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"paper.pdf", "paper.pdf"},  {"../../etc/passwd", "passwd"}, {"..\\..\\boot.ini", "boot.ini"},
        {"/abs/path/x.xml", "x.xml"}, {"dir/", ""},                   {"..", ""},
        {".", ""},                    {"", ""},                       {"a\nb\x01.txt", "ab.txt"},
        {"中文 名.pdf", "中文 名.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toSafeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SafePaths, ConfinementJudgesCanonicalForms) {
    QTemporaryDir dir;
    const QString root = dir.filePath("root");
    QDir().mkpath(root + "/sub");
    QDir().mkpath(dir.filePath("outside"));
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), root + "/escape"));
    QDir().mkpath(dir.filePath("root-sibling"));

    EXPECT_TRUE(isPathInsideFolder(root, root));
    EXPECT_TRUE(isPathInsideFolder(root + "/sub/new/file.txt", root));
    EXPECT_TRUE(isPathInsideFolder(root + "/sub/../file.txt", root));
    EXPECT_FALSE(isPathInsideFolder(root + "/../outside/file.txt", root));
    EXPECT_FALSE(isPathInsideFolder(root + "/escape/file.txt", root));
    EXPECT_FALSE(isPathInsideFolder(dir.filePath("root-sibling/x"), root));
    EXPECT_FALSE(isPathInsideFolder(root + "/x", dir.filePath("missing")));

    EXPECT_EQ(resolvePathInFolder(root, "sub/a.png"), root + "/sub/a.png");
    EXPECT_EQ(resolvePathInFolder(root, "sub\\b.png"), root + "/sub/b.png");
    EXPECT_TRUE(resolvePathInFolder(root, "../outside/a.png").isEmpty());
    EXPECT_TRUE(resolvePathInFolder(root, "sub/../../outside").isEmpty());
    EXPECT_TRUE(resolvePathInFolder(root, "/etc/passwd").isEmpty());
    EXPECT_TRUE(resolvePathInFolder(root, "escape/a.png").isEmpty());
    EXPECT_TRUE(resolvePathInFolder(root, "").isEmpty());
}
