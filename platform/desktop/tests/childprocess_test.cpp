// Children the program starts run in the program's own folder, never in the folder the program
// was started from, attached or detached, and with the user's environment, never the switches
// the program set for itself.
#include "childenv.h"
#include "childprocess.h"
#include "eventwait.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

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
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < testsupport::kEventDeadlineMs) {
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

// What the program set for itself (the browser engine's switches) is not passed on: a name the
// user had set keeps the user's value, one they had not is unset. So for a child started
// attached, one detached, one given an environment of its own, and the desktop's opener behind
// QDesktopServices::openUrl.
TEST(ChildProcess, ChildrenGetTheUsersEnvironmentWithoutTheProgramsOwnSwitches) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--user-flag");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    childenv::setOwn("QTWEBENGINE_CHROMIUM_FLAGS", "--user-flag --renderer-process-limit=1");
    childenv::setOwn("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ASSERT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1"); // the program's own still hold
    const QString seen =
        "flags=$QTWEBENGINE_CHROMIUM_FLAGS sandbox=${QTWEBENGINE_DISABLE_SANDBOX-unset}";
    const QString users = "flags=--user-flag sandbox=unset";

    QProcess attached;
    startChild(attached, "/bin/sh", {"-c", "echo " + seen});
    ASSERT_TRUE(attached.waitForFinished(testsupport::kEventDeadlineMs));
    EXPECT_EQ(QString::fromLocal8Bit(attached.readAllStandardOutput()).trimmed(), users);

    QProcess ownEnvironment;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CHILD_ONLY", "1");
    ownEnvironment.setProcessEnvironment(env);
    startChild(ownEnvironment, "/bin/sh", {"-c", "echo $CHILD_ONLY " + seen});
    ASSERT_TRUE(ownEnvironment.waitForFinished(testsupport::kEventDeadlineMs));
    EXPECT_EQ(QString::fromLocal8Bit(ownEnvironment.readAllStandardOutput()).trimmed(),
              "1 " + users);

    QTemporaryDir out;
    const QString detached = out.filePath("detached");
    ASSERT_TRUE(startDetachedChild("/bin/sh", {"-c", "echo " + seen + " > \"$0\"", detached}));
    EXPECT_EQ(readWhenWritten(detached), users);

    // The desktop's opener, found on the path as xdg-open is.
    const QString opened = out.filePath("opened");
    QFile opener(out.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(("#!/bin/sh\necho \"$1 " + seen + "\" > '" + opened + "'\n").toLocal8Bit());
    opener.close();
    ASSERT_TRUE(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(out.path()) + ":" + path);
    openUrlsAsChildren();
    EXPECT_TRUE(QDesktopServices::openUrl(QUrl("https://example.invalid/page")));
    EXPECT_EQ(readWhenWritten(opened), "https://example.invalid/page " + users);
    qputenv("PATH", path);
    for (const char* scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(scheme);
}
