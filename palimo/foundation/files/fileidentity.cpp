#include "foundation/files/fileidentity.h"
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

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
constexpr qint64 kReadChunk = 1 << 20;

bool digestWholeFile(QFile& file, QCryptographicHash& hash) {
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kReadChunk);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return false;
        hash.addData(chunk);
    }
    return true;
}

void digestSamples(QFile& file, QCryptographicHash& hash, qint64 sampleBytes) {
    hash.addData(file.read(sampleBytes));
    // A file shorter than the sample has already been read whole; the tail then adds nothing.
    const qint64 tailStart = file.size() - sampleBytes;
    if (tailStart >= 0)
        file.seek(tailStart);
    hash.addData(file.read(sampleBytes));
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
} // namespace

bool calcFileMd5(const QString& path, QString& digest, int sampleBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (sampleBytes == -1) {
        if (!digestWholeFile(file, hash))
            return false;
    } else {
        digestSamples(file, hash, qMax(sampleBytes, 0));
    }
    digest = QString::fromLatin1(hash.result().toHex());
    return true;
}

QString getFileMd5(const QString& path) {
    DigestCache& cache = digestCache();
    {
        QMutexLocker locker(&cache.lock);
        if (!cache.path.isNull() && cache.path == path)
            return cache.digest;
    }
    QString digest;
    if (!calcFileMd5(path, digest, -1))
        return QString();
    QMutexLocker locker(&cache.lock);
    cache.path = path;
    cache.digest = digest;
    return digest;
}

QString getFileID(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        qCInfo(commonLogCategory).noquote() << path + " not exists or not a file!";
        return QString();
    }
    const QByteArray text = (path + getFileMd5(path)).toUtf8();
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
