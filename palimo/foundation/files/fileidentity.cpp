#include "foundation/files/fileidentity.h"
#include "foundation/files/documentdigest.h"
#include "foundation/process/common.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kReadChunk = 1 << 20;

bool digestWholeFile(int fd, QCryptographicHash& hash) {
    return readFdWhole(fd, [&hash](const QByteArray& piece) { hash.addData(piece); });
}

bool digestSamples(int fd, QCryptographicHash& hash, qint64 sampleBytes) {
    struct stat info {};
    QByteArray bytes;
    if (::fstat(fd, &info) != 0 || !readFdAt(fd, 0, sampleBytes, bytes))
        return false;
    hash.addData(bytes);
    // A file shorter than the sample has already been read whole; the tail then adds nothing.
    const qint64 tailStart = qint64(info.st_size) - sampleBytes;
    if (tailStart >= 0) {
        if (!readFdAt(fd, tailStart, sampleBytes, bytes))
            return false;
        hash.addData(bytes);
    }
    return true;
}

struct DigestCache {
    QMutex lock;
    QString path;
    QString digest;
};

DigestCache& digestCache() {
    static DigestCache cache;
    return cache;
}

FileStamp stampOf(const struct stat& info) {
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec), long(info.st_mtim.tv_nsec)};
}
} // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
}

bool fileStampOf(int fd, FileStamp* stamp) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    *stamp = stampOf(info);
    return true;
}

bool fileStampOf(const QString& path, FileStamp* stamp) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *stamp = stampOf(info);
    return true;
}

bool readFdAt(int fd, qint64 offset, qint64 size, QByteArray& bytes) {
    bytes.resize(int(size));
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(int(done));
    return true;
}

bool readFdWhole(int fd, const std::function<void(const QByteArray& piece)>& each) {
    // As far as the file's size: on a share each read is a round trip, and asking past the end
    // cost two more (the short last piece's rest, then the next piece), each as dear as a full one.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    const qint64 size = qint64(info.st_size);
    QByteArray piece;
    for (qint64 offset = 0; offset < size; offset += piece.size()) {
        if (!readFdAt(fd, offset, qMin(kReadChunk, size - offset), piece))
            return false;
        if (piece.isEmpty())
            break; // it shrank meanwhile
        each(piece);
    }
    return true;
}

int openRegularFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool calcFdMd5(int fd, QString& digest, int sampleBytes) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    const bool read = sampleBytes == -1 ? digestWholeFile(fd, hash)
                                        : digestSamples(fd, hash, qMax(sampleBytes, 0));
    if (!read)
        return false;
    digest = QString::fromLatin1(hash.result().toHex());
    return true;
}

bool calcFileMd5(const QString& path, QString& digest, int sampleBytes) {
    const int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    const bool done = calcFdMd5(fd, digest, sampleBytes);
    ::close(fd);
    return done;
}

namespace {
// The one-entry cache's answer for path; false when it holds another path.
bool cachedMd5(const QString& path, QString* digest) {
    DigestCache& cache = digestCache();
    QMutexLocker locker(&cache.lock);
    if (cache.path.isNull() || cache.path != path)
        return false;
    *digest = cache.digest;
    return true;
}

void keepMd5(const QString& path, const QString& digest) {
    DigestCache& cache = digestCache();
    QMutexLocker locker(&cache.lock);
    cache.path = path;
    cache.digest = digest;
}

// The document's digests when they are known (waitForRead as knownDocumentDigest), kept as a
// digest read here is: a document changed under its path (its notes saved into it) keeps the
// digest its note file is named by.
bool takenMd5(const QString& path, QString* digest, bool waitForRead) {
    DocumentDigest taken;
    if (!knownDocumentDigest(path, &taken, waitForRead))
        return false;
    keepMd5(path, taken.whole);
    *digest = taken.whole;
    return true;
}
} // namespace

bool knownFileMd5(const QString& path, QString* digest) {
    if (documentDigestUnderWay(path))
        return false;
    return takenMd5(path, digest, false) || cachedMd5(path, digest);
}

void whenFileMd5(QObject* context, const QString& path,
                 std::function<void(const QString&)> done) {
    QString digest;
    // What is no regular file has no digest to read: answered at once, as getFileMd5 does.
    if (knownFileMd5(path, &digest) || !QFileInfo(path).isFile()) {
        done(digest);
        return;
    }
    needDocumentDigest(context, path, [path, done](const DocumentDigest& taken) {
        QString digest;
        done(knownFileMd5(path, &digest) ? digest : taken.whole);
    });
}

void whenFileID(QObject* context, const QString& path,
                std::function<void(const QString&)> done) {
    whenFileMd5(context, path,
                [path, done](const QString& digest) { done(getFileID(path, digest)); });
}

QString getFileMd5(const QString& path) {
    QString digest;
    if (takenMd5(path, &digest, true) || cachedMd5(path, &digest))
        return digest;
    if (!calcFileMd5(path, digest, -1))
        return QString();
    keepMd5(path, digest);
    return digest;
}

bool currentFileMd5(const QString& path, QString* digest, FileStamp* stamp) {
    FileStamp before;
    if (!fileStampOf(path, &before))
        return false;
    QString taken;
    if (!takenMd5(path, &taken, true)) {
        if (!calcFileMd5(path, taken, -1))
            return false;
        keepMd5(path, taken);
    }
    FileStamp after;
    if (!fileStampOf(path, &after) || after != before)
        return false;
    *digest = taken;
    *stamp = before;
    return true;
}

QString getFileID(const QString& path) {
    // Nothing to digest for what is no regular file; getFileID below says so.
    const QFileInfo info(path);
    return getFileID(path, info.exists() && info.isFile() ? getFileMd5(path) : QString());
}

QString getFileID(const QString& path, const QString& fileMd5) {
    // A digest taken says a regular file was there; only without one is the path looked at
    // (which waits for a file system that answers slowly).
    if (fileMd5.isEmpty() && !QFileInfo(path).isFile()) {
        qCInfo(commonLogCategory).noquote() << path + " not exists or not a file!";
        return QString();
    }
    const QByteArray text = (path + fileMd5).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QString normalizeZekSuffix(const QString& suffix) {
    if (suffix.compare("zq", Qt::CaseInsensitive) == 0 ||
        suffix.compare("wem", Qt::CaseInsensitive) == 0)
        return QStringLiteral("zek");
    return suffix;
}

QString getCloudFileTypeByMime(const QString& mimeType) {
    static const QHash<QString, QString> types = {
        {"application/pdf", "pdf"},
        {"application/zek", "zek"},
        {"application/vnd.vozari-apps.folder", "folder"},
        {"application/octet-stream", ""}, // "uncertain": the caller falls back to the suffix
    };
    return types.value(mimeType);
}

QString getCloudFileType(const QString& mimeType, const QString& fileName) {
    const QString type = getCloudFileTypeByMime(mimeType);
    if (!type.isEmpty())
        return type;
    const int dot = fileName.lastIndexOf('.');
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString getFileFilterForMime(const QString& mimeType) {
    static const QHash<QString, QString> filters = {
        {"application/pdf", "PDF files (*.pdf)"}, {"application/zek", "ZEK files (*.zek)"},
        {"application/wem", "WEM files (*.wem)"}, {"application/zq", "ZQ files (*.zq)"},
        {"application/vri", "VRI files (*.vri)"},
    };
    return filters.value(mimeType, QStringLiteral("All files (*.*)"));
}

QString createUuidString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString getComputerName() {
#ifdef Q_OS_UNIX
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) == 0 && name[0] != '\0')
        return QString::fromLocal8Bit(name);
#endif
    return QHostInfo::localHostName();
}

qint64 currentMSecsSinceEpoch() {
    return QDateTime::currentMSecsSinceEpoch();
}
