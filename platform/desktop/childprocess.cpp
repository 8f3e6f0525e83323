/*
 * Starts child processes with a prepared environment and working folder, attached through
 * startChild or detached through startDetachedChild. Both run prepareChild before the launch,
 * because QProcess applies these settings as it starts. Away from Windows, openUrlsAsChildren
 * registers a handler that sends addresses down the detached path to xdg-open, and openUrlAsChild
 * takes that path directly once the handler exists.
 */
#include "childprocess.h"

#include "childenv.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QUrl>

namespace {

// Gives process the user's environment (or its own one with the user's values back) and the
// program's folder.
void prepareChild(QProcess& process) {
    const QProcessEnvironment own = process.processEnvironment();
    // An empty environment means the caller set none, and QProcess would then inherit the
    // program's own. A caller with its own values must set them before startChild.
    process.setProcessEnvironment(own.isEmpty() ? childenv::forChildren()
                                                : childenv::forChildren(own));
    process.setWorkingDirectory(childWorkingFolder());
}

bool startDesktopOpener(const QUrl& url) {
    return startDetachedChild(QStringLiteral("xdg-open"), {QString::fromUtf8(url.toEncoded())});
}

// The handler QDesktopServices calls for the schemes given to openUrlsAsChildren().
class ChildUrlOpener : public QObject {
    Q_OBJECT
public slots:
    void openUrl(const QUrl& url) { startDesktopOpener(url); }
};

// The handler, once openUrlsAsChildren() has made it; it lives as long as the process.
ChildUrlOpener*& childUrlOpener() {
    static ChildUrlOpener* opener = nullptr;
    return opener;
}

} // namespace

QString childWorkingFolder() {
    QString folder;
    // applicationDirPath() needs the application object; without one, Linux resolves the
    // executable's link instead.
    if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
    if (folder.isEmpty())
        folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
#endif
    return folder.isEmpty() || !QFileInfo(folder).isDir() ? QStringLiteral("/") : folder;
}

void startChild(QProcess& process, const QString& program, const QStringList& arguments,
                QIODevice::OpenMode mode) {
    prepareChild(process);
    process.start(program, arguments, mode);
}

bool startDetachedChild(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    prepareChild(process);
    return process.startDetached();
}

void openUrlsAsChildren() {
#ifndef Q_OS_WIN
    // Repeated calls reuse the one handler, which QDesktopServices does not own.
    if (!childUrlOpener())
        childUrlOpener() = new ChildUrlOpener;
    for (const char* scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), childUrlOpener(), "openUrl");
#endif
}

bool openUrlAsChild(const QUrl& url) {
    if (childUrlOpener() && !url.scheme().isEmpty())
        return startDesktopOpener(url);
    return QDesktopServices::openUrl(url);
}

#include "childprocess.moc"
