// Small helpers the reading-aids tests share: writing a file, polling for a condition while the
// event loop runs, and the MD5 name the analysis gives a document's results.
#pragma once

#include "eventwait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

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

// Runs the event loop until done() holds; false when the shared deadline passes first.
inline bool waitUntil(const std::function<bool()>& done) {
    return testsupport::waitFor(done);
}

// Runs the event loop for ms: a lower bound, or room for an event that must not come.
inline void spin(int ms) {
    testsupport::waitFor([] { return false; }, ms);
    // A busy machine may have held the last pass past the end: what fell due gets its turn.
    QCoreApplication::processEvents();
}

inline QString md5Of(const QString& path) {
    return QString::fromLatin1(
        QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5).toHex());
}

} // namespace readingaidstest
