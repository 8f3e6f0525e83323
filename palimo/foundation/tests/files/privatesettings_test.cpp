// The settings file is kept owner-only: created so when missing, narrowed when wider, kept so
// when QSettings writes it again; its folder and contents are left as they are.
#include "foundation/files/privatesettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Tells whether the file was replaced: QSettings writes an INI file anew and renames it into
// place, which gives another inode even where the contents are equal. 0 means that stat failed.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A failed stat returns 07777, a mode that no test expects, so a missing file fails the
// comparison.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

TEST(PrivateSettings, AMissingFileIsCreatedOwnerOnlyAndStaysSoWhenWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Vosk/palimo.conf");
    // The folder "Vosk" doesn't exist yet, so the call has to create it along with the file.
    ASSERT_TRUE(makeFilePrivate(path));
    EXPECT_EQ(modeOf(path), 0600u);
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("Services/appService", "https://api.example.org");
        // Writes at once, so that status() below reports a failed write instead of leaving it to
        // the destructor.
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    // Checked again because the write may have put a new file in place of the one made private
    // above.
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("Services/appService").toString(),
              "https://api.example.org");
}

TEST(PrivateSettings, AWiderFileIsNarrowedWithItsContentsAndFolderUntouched) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Vosk");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Set explicitly, since the mode mkpath gives depends on the umask and the exact value is
    // compared at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString path = folder + "/palimo.conf";
    const QByteArray contents = "[General]\nIDForUser=abc\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    for (unsigned wide : {0644u, 0666u, 0640u}) {
        // Widened anew in each pass, as the previous one left the file at 0600. chmod is not
        // subject to the umask, so the mode is exactly the listed one.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), wide), 0);
        EXPECT_TRUE(makeFilePrivate(path));
        EXPECT_EQ(modeOf(path), 0600u) << std::oct << wide;
    }
    EXPECT_EQ(modeOf(folder), 0755u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), contents);
}

TEST(PrivateSettings, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.conf");
    // A plain open of a FIFO waits for the other end, and there is none here: a blocking open
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    EXPECT_FALSE(makeFilePrivate(fifo));
    EXPECT_EQ(modeOf(fifo), 0644u);
    EXPECT_FALSE(makeFilePrivate(dir.path()));
}

// A value equal to the stored one, as the file gives it back (numbers as text), leaves the file
// as it is; any other value, or a missing one, is written.
TEST(PrivateSettings, OnlyAChangedValueRewritesTheFile) {
    const struct {
        QVariant stored; // invalid: the key is missing
        QVariant value;
        bool rewritten;
    } cases[] = {
        {QVariant(), 1, true},
        {1, 1, false},
        {9000, 9000, false},
        {9000, 9001, true},
        {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), false},
        {true, true, false},
        {true, false, true},
        {QStringList{"a", "b"}, QStringList{"a", "b"}, false},
        {QStringList{"a", "b"}, QStringList{"c", "d"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.stored.toStringList().join(",") + " -> " + c.value.toStringList().join(",")).toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("palimo.conf");
        {
            QSettings first(path, QSettings::IniFormat);
            // Ensures that a file exists even when "key" is not stored, and shows later that a
            // rewrite keeps the other keys.
            first.setValue("other", "kept");
            if (c.stored.isValid())
                first.setValue("key", c.stored);
        }
        // Taken between the two scopes: the first QSettings has written its values on destruction,
        // and the second has not been opened yet.
        const ino_t before = inodeOf(path);
        ASSERT_NE(before, ino_t(0));
        {
            QSettings settings(path, QSettings::IniFormat);
            writeSettingIfChanged(settings, "key", c.value);
        }
        // For example, storing 9000 over 9000 must keep the inode, while 9001 over 9000 must
        // change it.
        EXPECT_EQ(inodeOf(path) != before, c.rewritten);
        QSettings after(path, QSettings::IniFormat);
        EXPECT_EQ(after.value("key").toStringList(), c.value.toStringList());
        EXPECT_EQ(after.value("other").toString(), "kept");
    }
}

} // namespace
