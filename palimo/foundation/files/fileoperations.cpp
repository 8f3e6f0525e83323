#include "foundation/files/fileoperations.h"
#include "foundation/process/common.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include "savetarget.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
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
// savetarget.h: into an unnamed file in its folder that is forced to disk and then takes the old
// file's place, or straight into a FIFO or device of the user's. False on failure, with the
// reason in words in *error when given; nothing is left behind.
bool writeWhole(const QString& path, const std::function<bool(int fd)>& fill, QString* error) {
    savetarget::Save save;
    if (save.open(QFile::encodeName(path).toStdString()) && fill(save.fd()) && save.commit(true))
        return true;
    if (error)
        *error = saveErrorText(errno);
    return false;
}

} // namespace

bool saveFileWhole(const QString& path, const QByteArray& data, QString* error) {
    const auto fill = [&](int fd) {
        return savetarget::writeAll(fd, data.constData(), size_t(data.size()));
    };
    return writeWhole(path, fill, error);
}

bool savePictureWhole(const QImage& picture, const QString& path, const char* format, int quality,
                      QString* error) {
    QByteArray kind = format ? QByteArray(format) : QFileInfo(path).suffix().toLatin1();
    if (kind.isEmpty())
        kind = "PNG";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, kind.constData(), quality)) {
        if (error)
            *error = QStringLiteral("无法写成 %1 格式的图片").arg(QString::fromLatin1(kind));
        return false;
    }
    return saveFileWhole(path, bytes, error);
}

bool moveFileNoFollow(const QString& from, const QString& to, QString* error) {
    if (savetarget::moveFile(QFile::encodeName(from).toStdString(),
                             QFile::encodeName(to).toStdString()))
        return true;
    if (error)
        *error = saveErrorText(errno);
    return false;
}

QString saveErrorText(int code) {
    switch (code) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限，或该位置的文件属于其他用户");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EROFS:
        return QStringLiteral("该位置只读");
    case EISDIR:
        return QStringLiteral("该位置是一个文件夹");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("所在文件夹不存在");
    case ENAMETOOLONG:
        return QStringLiteral("文件名过长");
    case EEXIST:
        return QStringLiteral("该位置已有一个不能替换的对象");
    case EPIPE:
        return QStringLiteral("读取方已关闭");
    default:
        return QStringLiteral("系统错误：%1").arg(QString::fromLocal8Bit(std::strerror(code)));
    }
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
    if (!overwrite && QFileInfo::exists(target))
        return false;
    // What is there is replaced whole, never removed first nor written through: a FIFO or device
    // is written into, a folder refuses, a link is replaced (saveFileWhole's rules), and a failed
    // copy keeps the old file.
    return saveFileCopyWhole(source, target);
}

bool saveFileCopyWhole(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取") + QDir::toNativeSeparators(source);
        return false;
    }
    const auto fill = [&](int fd) {
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty()) {
                errno = EIO;
                return false;
            }
            if (!savetarget::writeAll(fd, chunk.constData(), size_t(chunk.size())))
                return false;
        }
        return true;
    };
    return writeWhole(target, fill, error);
}

bool copyFileAndTouch(const QString& source, const QString& target) {
    // A file that is there stays (a link that names nothing is replaced, never followed).
    if (QFileInfo::exists(target) || !saveFileCopyWhole(source, target))
        return false;
    // OFD copies keep the source's time (a copy does not carry it over); others get the current
    // time. Set on the name itself, never through a link put there since. Failing to keep an OFD
    // copy's time does not fail the copy.
    const bool keepTime = QFileInfo(source).suffix().toLower() == "ofd";
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    if (keepTime) {
        const qint64 ms = QFileInfo(source).lastModified().toMSecsSinceEpoch();
        times[1] = {time_t(ms / 1000), long(ms % 1000) * 1000000L};
    }
    const bool touched = ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times,
                                     AT_SYMLINK_NOFOLLOW) == 0;
    return touched || keepTime;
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
        const bool copied = saveFileCopyWhole(sourceFolder + sep + name, target);
        qCWarning(commonLogCategory).noquote()
            << QString("Copy TranslateCommonn %1 %2").arg(target, QString::number(copied ? 1 : 0));
    }
}
