// Small helpers the reading-aids tests share: writing a file, polling for a condition while the
// event loop runs, and the MD5 name the analysis gives a document's results.
#pragma once

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <functional>

namespace readingaidstest {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop until done() holds or ms pass; the final answer of done().
inline bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop for ms.
inline void spin(int ms) {
    waitUntil([] { return false; }, ms);
}

inline QString md5Of(const QString& path) {
    return QString::fromLatin1(
        QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5).toHex());
}

} // namespace readingaidstest
