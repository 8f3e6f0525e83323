// The processes a running program has started and not yet reaped, read from /proc: a test
// waits on them to know the program's background work has ended.
#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

// Child process ids of pid, from every one of its threads (a child belongs to the thread that
// started it).
inline QStringList childProcesses(qint64 pid) {
    QStringList children;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (QDirIterator it(tasks, QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();) {
        QFile list(it.next() + QStringLiteral("/children"));
        if (list.open(QIODevice::ReadOnly))
            children += QString::fromLatin1(list.readAll())
                            .simplified()
                            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return children;
}

} // namespace testsupport
