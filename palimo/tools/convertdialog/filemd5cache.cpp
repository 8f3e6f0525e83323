/*
 * Looks a file up by path, compares cheap marks of its content with the cached ones and hashes it
 * whole only on a mismatch. The mutex is not held while hashing, so a large file does not block
 * other threads.
 */
#include "tools/convertdialog/filemd5cache.h"

#include "foundation/files/fileidentity.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Md5Entry {
    QString digest;
    qint64 size = -1;
    QDateTime modified;
    QByteArray headDigest;
};

QMutex& cacheMutex() {
    static QMutex mutex;
    return mutex;
}

QHash<QString, Md5Entry>& cache() {
    static QHash<QString, Md5Entry> entries;
    return entries;
}

} // namespace

QString cachedFileMd5(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QFileInfo info(path);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    // Catches a rewrite that kept size and time but changed the beginning.
    const QByteArray headDigest =
        QCryptographicHash::hash(file.read(1024), QCryptographicHash::Md5);

    {
        QMutexLocker lock(&cacheMutex());
        const auto found = cache().constFind(path);
        if (found != cache().constEnd() && found->size == size && found->modified == modified &&
            found->headDigest == headDigest)
            return found->digest;
    }
    QString digest;
    if (!calcFileMd5(path, digest, -1))
        return QString();
    // The marks were taken before hashing, so a later change to them forces a new hash. Two
    // threads may hash the same file; the later insert wins.
    QMutexLocker lock(&cacheMutex());
    cache().insert(path, {digest, size, modified, headDigest});
    return digest;
}
