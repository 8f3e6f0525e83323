#include "foundation/files/privatesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <QtDebug>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool makeFilePrivate(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(path);
    // Without waiting: whatever sits at the path, only a regular file of the user's is changed.
    // A link is neither followed nor created through; a missing file is made new, 0600.
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(native.constData(), flags);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(native.constData(), flags | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, st.st_mode & 0700) == 0;
    ::close(fd);
    return ok;
}

bool makeSettingsFilePrivate() {
    const QString path = QSettings().fileName();
    const bool ok = makeFilePrivate(path);
    if (!ok)
        qWarning() << "settings file" << path << "could not be made owner-only";
    return ok;
}

namespace {

// Numbers, truth values and texts: the store keeps them all as text.
bool isPlainValue(const QVariant& v) {
    switch (v.userType()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

void writeSettingIfChanged(QSettings& settings, const QString& key, const QVariant& value) {
    const QVariant stored = settings.value(key);
    // Read back from the file, a number is text: 2 and "2" are the same value.
    const bool same = stored.isValid() && (isPlainValue(value) && isPlainValue(stored)
                                               ? stored.toString() == value.toString()
                                               : stored == value);
    if (!same)
        settings.setValue(key, value);
}
