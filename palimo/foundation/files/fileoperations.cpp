#include "foundation/files/fileoperations.h"
#include "foundation/process/common.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "savetarget.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>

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

namespace {

// Puts what fill writes into a descriptor at path, whole or not at all, by the rules of
// savetarget.h: into a staged file beside it that is forced to disk and then takes the old
// file's place, or straight into a FIFO or device. False with the errno in *code on failure; no
// staged file is left.
bool writeWhole(const QString& path, const std::function<bool(int fd)>& fill, int* code) {
    const std::string target = QFile::encodeName(path).toStdString();
    const savetarget::Plan plan = savetarget::planFor(target.c_str());
    if (plan.way == savetarget::Way::Refuse) {
        *code = plan.error;
        return false;
    }
    const bool into = plan.way == savetarget::Way::WriteInto;
    std::string staged;
    const int fd = into ? savetarget::openInto(target.c_str(), plan)
                        : savetarget::createStaged(target, staged, 0666);
    if (fd < 0) {
        *code = errno;
        return false;
    }
    bool written = fill(fd);
    *code = errno;
    // Some file systems report a lack of room only when the data is forced out.
    if (written && !into && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        written = false;
        *code = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        *code = errno;
    }
    if (written && !into && !savetarget::placeStaged(staged, target)) {
        written = false;
        *code = errno;
    }
    if (!written && !into)
        ::unlink(staged.c_str());
    return written;
}

} // namespace

bool saveFileWhole(const QString& path, const QByteArray& data, QString* error) {
    const auto fill = [&](int fd) {
        return savetarget::writeAll(fd, data.constData(), size_t(data.size()));
    };
    int code = 0;
    if (writeWhole(path, fill, &code))
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(code));
    return false;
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
    if (!overwrite || !QFileInfo::exists(target))
        return QFile::copy(source, target);
    // What is there is replaced whole, never removed first: a FIFO or device is written into, a
    // folder refuses (saveFileWhole's rules), and a failed copy keeps the old file.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const auto fill = [&](int fd) {
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() ||
                !savetarget::writeAll(fd, chunk.constData(), size_t(chunk.size())))
                return false;
        }
        return true;
    };
    int code = 0;
    return writeWhole(target, fill, &code);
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
