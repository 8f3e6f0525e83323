#include "foundation/files/fileoperations.h"
#include "foundation/process/common.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

bool ensureDirExists(const QString& path, bool create) {
    if (QFileInfo(path).isDir())
        return true;
    return create && QDir().mkpath(path);
}

bool isFileExist(const QString& path) {
    return QFileInfo(path).isFile();
}

QString readTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream stream(&file);
    stream.setCodec("UTF-8"); // the locale codec start-up sets; a byte-order mark still wins
    stream.setAutoDetectUnicode(true);
    return stream.readAll();
}

bool saveFileWhole(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        file.cancelWriting(); // the destructor then removes the temporary file
        return false;
    };
    // Unbuffered: with Qt's write buffer a small file only reaches the disk in the flush that
    // commit() makes, and commit() does not report that flush failing. On a full disk the
    // target was replaced by an empty file and the save passed for done.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(data) != data.size())
        return fail(file.errorString());
#ifdef Q_OS_UNIX
    // Some file systems report a lack of room only when the data is forced out.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void clearDirectory(const QString& path, bool removeSelf) {
    QDir dir(path);
    if (!dir.exists())
        return;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files))
        QFile::remove(entry.absoluteFilePath());
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A link to a folder goes as a link: what it points at is not ours to empty.
        if (entry.isSymLink())
            QFile::remove(entry.absoluteFilePath());
        else
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
    if (removeSelf)
        QDir().rmdir(path);
}

bool removeDirectory(const QString& path) {
    clearDirectory(path, false);
    return QDir().rmdir(path);
}

void deleteDirContents(const QString& path, const QStringList& nameFilters) {
    QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(nameFilters, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            deleteDirContents(entry.absoluteFilePath(), nameFilters);
            QDir().rmdir(entry.absoluteFilePath());
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

bool copyFileToPath(const QString& source, QString target, bool overwrite) {
    target.replace('\\', '/');
    if (source == target)
        return true;
    if (!QFile::exists(source))
        return false;
    if (overwrite && QFileInfo::exists(target))
        QFile::remove(target);
    return QFile::copy(source, target);
}

bool copyFileAndTouch(const QString& source, const QString& target) {
    if (!QFile::copy(source, target))
        return false;
    QFile copy(target);
    if (QFileInfo(source).suffix().toLower() == "ofd") {
        // OFD copies keep the source's time. A plain file copy on Linux does not carry it over,
        // so it is set here; failing to do so does not fail the copy.
        if (copy.open(QIODevice::Append))
            copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
        return true;
    }
    if (!copy.open(QIODevice::Append))
        return false;
    return copy.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

void copyPath(const QString& sourceFolder, const QString& targetFolder) {
    QDir source(sourceFolder);
    if (!source.exists())
        return;
    const QString sep = QDir::separator();
    for (const QString& sub : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = targetFolder + sep + sub;
        QDir().mkpath(target);
        copyPath(sourceFolder + sep + sub, target);
    }
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString target = targetFolder + sep + name;
        if (QFileInfo::exists(target))
            QFile::remove(target);
        const bool copied = QFile::copy(sourceFolder + sep + name, target);
        qCWarning(commonLogCategory).noquote()
            << QString("Copy TranslateCommonn %1 %2").arg(target).arg(copied ? 1 : 0);
    }
}
