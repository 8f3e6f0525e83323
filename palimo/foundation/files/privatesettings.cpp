#include "foundation/files/privatesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool makeFilePrivate(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(path);
    // Without waiting: whatever sits at the path, only a regular file is changed.
    const int fd = ::open(native.constData(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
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
