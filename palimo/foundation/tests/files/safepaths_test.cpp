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

TEST(PrivateTempDir, RefusesALinkInItsPlace) {
    QTemporaryDir fakeTemp;
    QTemporaryDir elsewhere;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(fakeTemp.path()));
    ASSERT_TRUE(QFile::link(elsewhere.path(),
                            fakeTemp.path() + "/palimo-" + QString::number(::getuid())));
    EXPECT_TRUE(getPrivateTempDir().isEmpty());
    qputenv("TMPDIR", previous);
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
