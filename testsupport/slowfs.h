#pragma once
// A folder shown through the slow file system stand-in (slowfsprogram.cpp): every open and
// every read of a file under the mount point waits as on a share that answers slowly, and each
// read is logged with the process and thread that asked. Needs /dev/fuse and the right to
// mount (root here); mounted() says whether it came up, so a test can skip where it cannot.
#include "eventwait.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace testsupport {

class SlowMount {
public:
    // One read of the log: which process and thread asked for which bytes.
    struct Read {
        qint64 process = 0;
        qint64 thread = 0;
        qint64 offset = 0;
        qint64 size = 0;
    };

    // Shows source at mountPoint (both folders must exist) with the given delays; the reads go
    // to logPath.
    SlowMount(const QString& source, const QString& mountPoint, const QString& logPath,
              int openMs, int readMsPer64k)
        : m_mountPoint(mountPoint), m_log(logPath) {
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(QStringLiteral(TESTSUPPORT_SLOWFS_PROGRAM),
                        {source, mountPoint, QStringLiteral("--open-ms"), QString::number(openMs),
                         QStringLiteral("--read-ms"), QString::number(readMsPer64k),
                         QStringLiteral("--log"), logPath});
        m_mounted = m_program.waitForStarted() && waitFor([this] {
                        return isMountPoint() || m_program.state() == QProcess::NotRunning;
                    }) && isMountPoint();
    }
    ~SlowMount() {
        if (m_program.state() == QProcess::NotRunning)
            return;
        QProcess::execute(QStringLiteral("fusermount3"),
                          {QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint});
        if (!m_program.waitForFinished(kEventDeadlineMs)) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }
    SlowMount(const SlowMount&) = delete;
    SlowMount& operator=(const SlowMount&) = delete;

    bool mounted() const { return m_mounted; }

    // Every read logged so far.
    QList<Read> reads() const {
        QList<Read> all;
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return all;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 4)
                all.append({fields[0].toLongLong(), fields[1].toLongLong(),
                            fields[2].toLongLong(), fields[3].toLongLong()});
        }
        return all;
    }

private:
    bool isMountPoint() const {
        struct stat here {}, parent {};
        return ::stat(QFile::encodeName(m_mountPoint).constData(), &here) == 0 &&
               ::stat(QFile::encodeName(m_mountPoint + QStringLiteral("/..")).constData(),
                      &parent) == 0 &&
               here.st_dev != parent.st_dev;
    }

    QString m_mountPoint;
    QString m_log;
    QProcess m_program;
    bool m_mounted = false;
};

} // namespace testsupport
