// Children the program starts run in the program's own folder, never in the folder the program
// was started from, attached or detached.
#include "childprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Runs f with the current folder set to folder, then puts the old one back.
template <typename F>
void inFolder(const QString& folder, F f) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    f();
    QDir::setCurrent(previous);
}

QString readWhenWritten(const QString& path) {
    for (int i = 0; i < 200; ++i) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            if (text.endsWith('\n'))
                return QString::fromLocal8Bit(text).trimmed();
        }
        QThread::msleep(50);
    }
    return QString();
}

} // namespace

TEST(ChildProcess, ChildrenRunInTheProgramsFolder) {
    const QString programFolder =
        QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    EXPECT_EQ(QFileInfo(childWorkingFolder()).canonicalFilePath(), programFolder);

    QTemporaryDir startedIn;
    QTemporaryDir out;
    const QString detachedReport = out.filePath("detached");
    QString attached;
    inFolder(startedIn.path(), [&] {
        QProcess process;
        startChild(process, "/bin/sh", {"-c", "pwd -P"});
        ASSERT_TRUE(process.waitForFinished(30000));
        attached = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        ASSERT_TRUE(startDetachedChild("/bin/sh", {"-c", "pwd -P > \"$0\"", detachedReport}));
    });
    EXPECT_EQ(attached, programFolder);
    EXPECT_EQ(readWhenWritten(detachedReport), programFolder);
}
