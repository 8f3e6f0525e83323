#include "foundation/files/safepaths.h"
#include "foundation/process/common.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_UNIX
// Creates or checks the folder: it must be a real folder (no link) owned by us, mode 0700.
bool makePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

// True when path is a real folder (no link) owned by us with mode 0700; nothing is created.
bool isOurPrivateFolder(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 07777) == 0700;
}

// A folder only we can enter: the session's runtime folder qualifies, the shared temporary
// folder does not.
bool isOwnerOnlyParent(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The first (by name) of the folders "<taken>-XXXXXX" that are ours alone; empty when none is.
// Only this user can have made such a folder, and only this user can enter it.
QString firstOwnFallback(const QString& taken) {
    const QFileInfo info(taken);
    const QStringList names = QDir(info.absolutePath())
                                  .entryList({info.fileName() + QStringLiteral("-??????")},
                                             QDir::Dirs | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir::cleanPath(info.absolutePath() + QLatin1Char('/') + name);
        if (isOurPrivateFolder(path))
            return path;
    }
    return QString();
}

// The folder used when "palimo-<uid>" is taken by someone else. Never the shared temporary folder
// itself: "palimo" in the user's runtime folder when that is ours alone, else the first folder
// "palimo-<uid>-XXXXXX" of ours (so every start of the user meets in the same place, as the
// single-instance guard needs, and none leaves a folder behind), else a new one made with
// mkdtemp (created 0700 in one step); two starts that make one each at once both take the
// first. Kept for the rest of the process so every part of the program writes to the same place.
QString fallbackPrivateFolder(const QString& taken) {
    static QMutex mutex;
    static QString chosen;
    QMutexLocker lock(&mutex);
    if (isOurPrivateFolder(chosen))
        return chosen;
    chosen.clear();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isOwnerOnlyParent(runtime) && makePrivateFolder(QDir::cleanPath(runtime + "/palimo")))
        chosen = QDir::cleanPath(runtime + "/palimo");
    if (chosen.isEmpty())
        chosen = firstOwnFallback(taken);
    if (chosen.isEmpty()) {
        QByteArray pattern = QFile::encodeName(taken) + "-XXXXXX";
        if (::mkdtemp(pattern.data()))
            chosen = firstOwnFallback(taken);
    }
    if (chosen.isEmpty())
        qCWarning(commonLogCategory) << "the private temporary folder" << taken
                                     << "is not a folder of ours with mode 0700, and no other "
                                        "private folder could be made";
    else
        qCWarning(commonLogCategory) << "the private temporary folder" << taken
                                     << "is not a folder of ours with mode 0700; using" << chosen
                                     << "instead";
    return chosen;
}
#endif

// The canonical form of a path that may not exist yet: its deepest existing ancestor resolved,
// the rest appended. Empty when no ancestor exists or the rest climbs out with "..".
QString canonicalOrPending(const QString& path) {
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList pending;
    while (!QFileInfo::exists(current)) {
        const QFileInfo info(current);
        const QString name = info.fileName();
        if (name.isEmpty() || name == "..")
            return QString();
        pending.prepend(name);
        const QString parent = info.path();
        if (parent == current)
            return QString();
        current = parent;
    }
    QString canonical = QFileInfo(current).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    for (const QString& name : pending)
        canonical += "/" + name;
    return canonical;
}
} // namespace

QString getPrivateTempDir() {
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
#ifdef Q_OS_UNIX
    const QString path = QDir::cleanPath(temp + "/palimo-" + QString::number(::getuid()));
    return makePrivateFolder(path) ? path : fallbackPrivateFolder(path);
#else
    const QString path = QDir::cleanPath(temp + "/palimo");
    return QDir().mkpath(path) ? path : QString();
#endif
}

QString zekCacheDir() {
    const QString temp = getPrivateTempDir();
    if (temp.isEmpty())
        return QString();
    const QString path = temp + QStringLiteral("/ZekCache");
    return QDir().mkpath(path) ? path : QString();
}

QString toSafeFileName(const QString& name) {
    QString base = name.mid(qMax(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    base.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    if (base.trimmed().isEmpty() || base == "." || base == "..")
        return QString();
    return base;
}

bool isPathInsideFolder(const QString& path, const QString& folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString target = canonicalOrPending(path);
    if (target.isEmpty())
        return false;
    if (target == root)
        return true;
    return target.startsWith(root.endsWith('/') ? root : root + "/");
}

bool isPathInsideAnyFolder(const QString& path, std::initializer_list<QString> folders) {
    for (const QString& folder : folders)
        if (!folder.isEmpty() && isPathInsideFolder(path, folder))
            return true;
    return false;
}

bool removeIfInside(const QString& path, std::initializer_list<QString> folders) {
    if (!isPathInsideAnyFolder(path, folders))
        return false;
    QFile::remove(path);
    return true;
}

QString resolvePathInFolder(const QString& folder, const QString& relativeName) {
    QString name = relativeName;
    name.replace('\\', '/');
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith('/') ||
        name.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]"))))
        return QString();
    const QString joined = QDir::cleanPath(folder + "/" + name);
    return isPathInsideFolder(joined, folder) ? joined : QString();
}

bool makeOwnerOnlyFolder(const QString& path) {
    if (path.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    const QString clean = QDir::cleanPath(path);
    return QDir().mkpath(QFileInfo(clean).path()) && makePrivateFolder(clean);
#else
    return QDir().mkpath(path);
#endif
}

void keepFileOwnerOnly(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    ::close(fd);
#else
    Q_UNUSED(path);
#endif
}
