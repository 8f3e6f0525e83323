// The memory of a running process and of the processes it started, read from /proc, for the
// benchmarks that start whole programs.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace bench {

// The pids of pid and of every process below it.
inline QList<qint64> processTree(qint64 pid) {
    QList<qint64> tree{pid};
    for (int i = 0; i < tree.size(); ++i) {
        const QString folder = QStringLiteral("/proc/%1/task").arg(tree[i]);
        for (const QString& task : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(folder + QLatin1Char('/') + task + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& child : children.readAll().split(' '))
                if (const qint64 id = child.trimmed().toLongLong(); id > 0 && !tree.contains(id))
                    tree.append(id);
        }
    }
    return tree;
}

// A "Name: value kB" figure of a /proc file of pid (status, smaps_rollup) in KiB; 0 when absent.
inline long procKiB(qint64 pid, const char* file, const QByteArray& name) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The resident size of a process in KiB.
inline long rssKiB(qint64 pid) {
    return procKiB(pid, "status", "VmRSS");
}

// The proportional set size of a process in KiB (its share of pages it shares with others).
inline long pssKiB(qint64 pid) {
    return procKiB(pid, "smaps_rollup", "Pss");
}

// A process's private anonymous memory (heap, arenas, its own buffers) in KiB.
inline long anonymousKiB(qint64 pid) {
    return procKiB(pid, "smaps_rollup", "Anonymous");
}

} // namespace bench
