#include "childprocess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

QString childWorkingFolder() {
    QString folder;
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
    process.setWorkingDirectory(childWorkingFolder());
    process.start(program, arguments, mode);
}

bool startDetachedChild(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments, childWorkingFolder());
}
