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

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

TEST(PrivateSettings, AMissingFileIsCreatedOwnerOnlyAndStaysSoWhenWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Vosk/palimo.conf");
    ASSERT_TRUE(makeFilePrivate(path));
    EXPECT_EQ(modeOf(path), 0600u);
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("Services/appService", "https://api.example.org");
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("Services/appService").toString(),
              "https://api.example.org");
}

TEST(PrivateSettings, AWiderFileIsNarrowedWithItsContentsAndFolderUntouched) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Vosk");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString path = folder + "/palimo.conf";
    const QByteArray contents = "[General]\nIDForUser=abc\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    for (unsigned wide : {0644u, 0666u, 0640u}) {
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
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    EXPECT_FALSE(makeFilePrivate(fifo));
    EXPECT_EQ(modeOf(fifo), 0644u);
    EXPECT_FALSE(makeFilePrivate(dir.path()));
}

} // namespace
