#pragma once
// A folder shown through the slow file system stand-in (slowfsprogram.cpp): every open and
// every read of a file under the mount point waits as on a share that answers slowly, and each
// request (a read, a look at a file's attributes, an open, a folder's listing, ...) is logged
// with the process and thread that asked. Needs /dev/fuse and the right to mount (root here);
// mounted() says whether it came up, so a test can skip where it cannot.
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
    // One request of the log: which process and thread asked for what (request "read",
    // "getattr", "open", "readdir", ...) of which path under the mount point ("/name.pdf"), and
    // for a read which bytes.
    struct Request {
        qint64 process = 0;
        qint64 thread = 0;
        QString request;
        qint64 offset = 0;
        qint64 size = 0;
        QString path;
    };
    using Read = Request;

    // Shows source at mountPoint (both folders must exist) with the given delays; the requests
    // go to logPath. With oneAtATime the requests are answered one after the other, as by a
    // share behind one connection, and the kernel keeps no file's attributes (each look at a
    // file is a request).
    SlowMount(const QString& source, const QString& mountPoint, const QString& logPath, int openMs,
              int readMsPer64k, bool oneAtATime = false)
        : m_mountPoint(mountPoint), m_log(logPath) {
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments = {source,
                                 mountPoint,
                                 QStringLiteral("--open-ms"),
                                 QString::number(openMs),
                                 QStringLiteral("--read-ms"),
                                 QString::number(readMsPer64k),
                                 QStringLiteral("--log"),
                                 logPath};
        if (oneAtATime)
            arguments << QStringLiteral("--one-at-a-time");
        m_program.start(QStringLiteral(TESTSUPPORT_SLOWFS_PROGRAM), arguments);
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

    // Every request logged so far.
    QList<Request> requests() const {
        QList<Request> all;
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return all;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // The path, last, may hold spaces.
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 6)
                continue;
            all.append({fields[0].toLongLong(), fields[1].toLongLong(),
                        QString::fromUtf8(fields[2]), fields[3].toLongLong(),
                        fields[4].toLongLong(), QString::fromUtf8(fields.mid(5).join(' '))});
        }
        return all;
    }
    // Every request of process's window thread (its main thread) on the mount, as
    // "request /path", a read as "read /path offset+size".
    QStringList windowRequests(qint64 process) const {
        QStringList found;
        for (const Request& request : requests()) {
            if (request.process != process || request.thread != process)
                continue;
            QString text = request.request + QLatin1Char(' ') + request.path;
            if (request.request == QLatin1String("read"))
                text += QStringLiteral(" %1+%2").arg(request.offset).arg(request.size);
            found << text;
        }
        return found;
    }
    // Every read logged so far.
    QList<Read> reads() const {
        QList<Read> all;
        for (const Request& request : requests())
            if (request.request == QLatin1String("read"))
                all.append(request);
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
