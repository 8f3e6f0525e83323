// Loading a library that the build puts beside another one, for layers that keep a heavy half
// apart and load it only when it is first needed. Header-only: each layer compiles it in, so the
// anchor is a function of that layer's own library.
#pragma once

#include <QFileInfo>
#include <QLibrary>
#include <QString>

#include <dlfcn.h>

namespace siblinglib {

// Resolves symbol in fileName, which sits in the folder of the library that holds anchor; null
// when it cannot be loaded or lacks the symbol, with the reason in error. The library stays
// loaded for the rest of the process.
inline QFunctionPointer resolve(const void* anchor, const QString& fileName, const char* symbol,
                                QString* error) {
    Dl_info info{};
    QString path = fileName;
    if (::dladdr(anchor, &info) && info.dli_fname)
        path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() +
               QLatin1Char('/') + fileName;
    QLibrary library(path);
    const QFunctionPointer found = library.resolve(symbol);
    if (!found && error)
        *error = library.errorString();
    return found;
}

} // namespace siblinglib
